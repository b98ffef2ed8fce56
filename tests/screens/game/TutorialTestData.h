// The tutorial window's pictures and a small tutorial file, written into a test data root so that
// the page can be built there.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/graphic/GraphicTestData.h"
#include "platform/Text.h"
#include "screens/game/TutorialPage.h"
#include "support/TempDir.h"

namespace screentest {

// Three groups: two steps that wait for triggers, a group without steps, one with a picture.
inline constexpr std::u16string_view kSmallTutorial =
    u"<tutorial>\r\n"
    u"<group>Start\r\n"
    u"<p><pos_x>300<pos_y>200<skip_id>END_TURN<point_x>600<point_y>705<point_ctrl>end_turn<text>s1</text>\r\n"
    u"<p><skip_id>open_inventory<text>s2</text>\r\n"
    u"<group>Nothing\r\n"
    u"<group>Pictures\r\n"
    u"<p><pos_x>100<pos_y>50<img>menu\\step.pic<img_x>150<img_y>90<text>p1</text>\r\n"
    u"<p><img>menu\\missing.pic<text>p2</text>\r\n"
    u"<end>\r\n";

inline void WriteTutorialData(const std::filesystem::path& root,
                              std::u16string_view tutorial = kSmallTutorial)
{
    for (std::u16string_view picture : TutorialPage::kPictures) {
        std::string path = platform::Utf16ToUtf8(picture);
        std::replace(path.begin(), path.end(), '\\', '/');
        // The pointer's four frames side by side.
        const bool pointer = path.find("pointer") != std::string::npos;
        testdata::WritePicture(root / path, pointer ? 64 : 32, 16, 0xFF000000);
    }
    testdata::WritePicture(root / "menu/step.pic", 40, 30, 0xFF000000);
    const std::string bytes = Utf16LeBytes(tutorial);
    std::ofstream(root / "tutorial_eng.txt", std::ios::binary)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace screentest
