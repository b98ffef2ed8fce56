// Every file the program loads by name exists in the sample data root: one missing picture is
// fatal at run time.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine3d/Renderer.h"
#include "framework/app/Korv.h"
#include "framework/graphic/PostProcess.h"
#include "framework/ui/MsgBox.h"
#include "framework/ui/UISound.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "screens/cards/CardGamePanel.h"
#include "screens/game/ActivityPanel.h"
#include "screens/game/AvatarPage.h"
#include "screens/game/CityMap.h"
#include "screens/game/GameToolbar.h"
#include "screens/game/MapPage.h"
#include "screens/game/NewspaperPanel.h"
#include "screens/game/PagePictures.h"
#include "screens/game/PlayerInfoPages.h"
#include "screens/game/TalkPagePictures.h"
#include "screens/game/TaskListPanel.h"

namespace {

// The built data, against which names are checked; the tests that read the scenario take its JSON
// from the source tree instead.
const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";

// The files the application, the front end and the engines ask for by fixed name, as the code
// names them, so that a file renamed in the code and not in the data fails here.
std::vector<std::u16string> FixedNames()
{
    // The scenario constant carries no extension, so its two files are listed by adding ".act" and
    // ".city" to the same name.
    std::vector<std::u16string> names = {
        std::u16string(Korv::kLanguageFile),
        std::u16string(Korv::kLanguageFile) + u".code", // the language's character set beside it
        std::u16string(Korv::kCursorFile),
        std::u16string(Korv::kSplashPicture),
        std::u16string(Korv::kConsolePicture),
        std::u16string(Korv::kMenuBackground),
        std::u16string(Korv::kMenuMusic),
        std::u16string(Korv::kNewGameScenario) + u".act",
        std::u16string(Korv::kNewGameScenario) + u".city",
        CityMap::ScenePath(Korv::kFirstCity),
        std::u16string(ui::kPressSound),
        std::u16string(ActivityPanel::kClickSound),
        std::u16string(CardGamePanel::kVideoFile),
        std::u16string(CRenderer::kFogTexture),
        std::u16string(CRenderer::kShadowTexture),
        u"sound\\paper.wav",
        u"sound\\hover.wav",
        u"sound\\click.wav",
    };
    for (const Korv::FontFile& font : Korv::kFonts)
        names.push_back(Korv::FontPath(font.name, Korv::kLanguageFile));
    for (std::u16string_view picture : MsgBox::kPictures)
        names.emplace_back(picture);
    // The effect names are narrow strings without a folder, so each is converted to UTF-16 and put
    // under "system" to match the rest of the list.
    for (const char* effect : graphic::kPostEffectFiles)
        names.push_back(u"system\\" + platform::Utf8ToUtf16(effect));
    return names;
}

// The companion files the sample city's scene file names: its terrain map, particles and lights.
const char* const kSampleCityFiles[] = {
    "GameData\\Cities\\Korv1\\Terrain\\Korv1.map",
    "GameData\\Cities\\Korv1\\Korv1.par",
    "GameData\\Cities\\Korv1\\Korv1.lgt",
};

// The data root is shared by the whole process, so it is set before the first ResolvePath and put
// back at the end. The checks are EXPECT and not ASSERT: one run reports every missing file, and a
// failure still reaches the line that restores the root. The other tests here follow the same
// pattern.
TEST(SampleDataManifest, FixedNamesExist)
{
    platform::SetDataRoot(kGameData);
    for (const std::u16string& name : FixedNames())
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    for (const char* name : kSampleCityFiles)
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(std::string_view(name)))) << name;
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, InGameFramePicturesExist)
{
    platform::SetDataRoot(kGameData);
    for (std::u16string_view name : kFramePagePictures)
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, NewspaperPicturesExist)
{
    platform::SetDataRoot(kGameData);
    for (std::u16string_view name : NewspaperPanel::kPictures)
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, LedgerAndTaskListPicturesExist)
{
    platform::SetDataRoot(kGameData);
    // The spans give both lists one type whatever their lengths, which the braced list needs for
    // its element type to be deduced.
    for (const auto& list : {std::span<const std::u16string_view>(kLedgerPagePictures),
                             std::span<const std::u16string_view>(TaskListPanel::kPictures)})
        for (std::u16string_view name : list)
            EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, ListGangWarAndCardTablePicturesExist)
{
    platform::SetDataRoot(kGameData);
    for (const auto& list : {std::span<const std::u16string_view>(kDirectoryPictures),
                             std::span<const std::u16string_view>(kGangWarPictures),
                             std::span<const std::u16string_view>(CardGamePanel::kPictures)})
        for (std::u16string_view name : list)
            EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

// The citizen directory loads one emblem per category: every citizen type of the sample scenario.
TEST(SampleDataManifest, CategoryPicturesExistForEverySampleCitizenType)
{
    std::ifstream source(std::filesystem::path(KORV_TEST_SOURCE_DIR) / "data" / "scenario" / "Tutorial.json");
    // An absent or malformed scenario makes parse throw, which fails the test before the data root
    // has been changed.
    const nlohmann::json scenario = nlohmann::json::parse(source);
    platform::SetDataRoot(kGameData);
    // The parsed object is const, so [] cannot add a missing key: "act" and "citizenTypes" must be
    // in the file.
    for (const auto& type : scenario["act"]["citizenTypes"]) {
        std::string key = type["CitTypeID"];
        // One leading star is not part of the picture's name: "*Baker" and "Baker" both lead to
        // "menu\Baker_avt.pic". The empty test comes first because front() needs at least one
        // character.
        if (!key.empty() && key.front() == '*')
            key.erase(0, 1);
        const std::string name = "menu\\" + key + "_avt.pic";
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(std::string_view(name)))) << name;
    }
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, CityMapAndMapPageFilesExist)
{
    platform::SetDataRoot(kGameData);
    for (std::u16string_view name : {CityMap::kBalloonPicture, CityMap::kFlippedBalloonPicture,
                                     AvatarPage::kBackground, AvatarPage::kHoverPicture, MapPage::kDoorSound})
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

// The pictures the sample scenario names for its citizens (large, and small beside it under
// "GameData\\AvatarSmall"), items, business types and wealth items.
TEST(SampleDataManifest, ScenarioPicturesExist)
{
    // The scenario is searched as plain text and not parsed, so a picture is found under whatever
    // key it stands.
    std::ifstream in(std::filesystem::path(KORV_TEST_SOURCE_DIR) / "data" / "scenario" / "Tutorial.json");
    std::ostringstream json;
    json << in.rdbuf();
    // Kept in a named string because the regex iterators below point into it for the whole loop.
    const std::string text = json.str();
    platform::SetDataRoot(kGameData);
    // In the JSON text a backslash is written twice, so the pattern asks for two after "GameData".
    // [^"]+ keeps a match within one quoted string. The "re" delimiter is needed because the
    // pattern itself holds a bracket followed by a quote, which would end a plain raw string.
    const std::regex picture(R"re("(GameData\\\\[^"]+\.pic)")re");
    int count = 0;
    for (std::sregex_iterator m(text.begin(), text.end(), picture), end; m != end; ++m, ++count) {
        // Undoes the JSON escape: each pair of backslashes becomes one, so that the name has the
        // form the program uses.
        std::string name = std::regex_replace((*m)[1].str(), std::regex(R"(\\\\)"), "\\");
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(std::string_view(name)))) << name;
        // True only when the name starts with this folder. The backslash after "Avatar" keeps
        // names already under "AvatarSmall" out.
        if (name.rfind("GameData\\Avatar\\", 0) == 0) {
            // Only the part after the last backslash is kept: "GameData\Avatar\Men\a.pic" would be
            // looked for as "GameData\AvatarSmall\a.pic", without the subfolder.
            const std::string small = "GameData\\AvatarSmall\\" + name.substr(name.rfind('\\') + 1);
            EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(std::string_view(small)))) << small;
        }
    }
    // Counts matches, with a picture named twice counted twice. At least 21 are needed, so a
    // pattern that no longer fits the file fails here and does not pass with nothing checked.
    EXPECT_GT(count, 20) << "the scenario names its pictures";
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, TalkPagePicturesExist)
{
    platform::SetDataRoot(kGameData);
    // This list comes from a function and not a constant; the loop calls it once and holds the
    // result until it ends.
    for (std::u16string_view name : TalkPagePictures())
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

} // namespace
