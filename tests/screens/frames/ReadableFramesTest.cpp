// One frame of every front-end page, drawn by the program itself on a headless OpenGL device from
// the sample data, written to the build tree for anyone to look at, and read back: every text of
// the page must stand out from what is drawn behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/Korv.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/MessageQueue.h"
#include "screens/GameScreenFactory.h"
#include "screens/frontend/MainMenu.h"
#include "support/TempDir.h"

namespace {

namespace gfx = platform::gfx;

// The sample data is looked for in the build tree; without it the test is skipped and does not
// fail.
const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";

// Brightness from 0 for black to 1 for white, using the Rec. 709 weights directly on the stored
// channel values. Alpha is ignored. For example 0xFF806040 gives (0.2126 * 128 + 0.7152 * 96 +
// 0.0722 * 64) / 255, about 0.39.
double Luminance(std::uint32_t argb)
{
    const double r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255.0;
}

class ReadableFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One font file stands for the whole data set. A skip leaves SetUp at once, but TearDown
        // still runs, so it has to cope with an application that was not created.
        if (!std::filesystem::exists(kGameData / "Font" / "normal_eng.font"))
            GTEST_SKIP() << "the sample data is not built (target gamedata)";
        std::string why;
        if (!gfx::CreateHeadlessDevice(&why))
            GTEST_SKIP() << "no headless OpenGL 3.3 context (EGL surfaceless): " << why;
        // Set before the application exists, so that its settings and saves go to the temporary
        // folders and not to the user's own.
        setenv("KORV_CONFIG_DIR", config.Path().c_str(), 1);
        setenv("KORV_SAVE_DIR", saves.Path().c_str(), 1);
        platform::SetDataRoot(kGameData);
        gfx::ClearMessages();
        app = std::make_unique<Korv>(KorvOptions::OnHeadlessDevice(parts, false));
        GameApp::SetMode(kModeMenu);
        ASSERT_TRUE(app->Init());
        app->OnKeyDown(gfx::kVkSpace); // past the intro
    }
    void TearDown() override
    {
        // The application goes first, while its data root and folders are still in force.
        app.reset();
        gfx::ClearMessages();
        GameApp::SetMode(kModeNone);
        platform::SetDataRoot(".");
        unsetenv("KORV_CONFIG_DIR");
        unsetenv("KORV_SAVE_DIR");
    }

    // Shows the page alone at its resting place and draws frames until its fades have settled.
    std::vector<std::uint32_t> Frame(int index, const std::string& name)
    {
        MainMenuManager& menu = *MainMenuManager::Instance();
        // Everything but the background is hidden, so that no text of another page lies under the
        // one being measured. Slots without a page are passed over.
        for (int i = 0; i < MainMenuManager::kPageCount; ++i)
            if (i != MainMenuManager::kBackground && menu.Page(i))
                menu.Page(i)->Show(false);
        MainMenuPage* page = menu.Page(index);
        page->Show(true);
        // Sub-pages are put straight at their resting position; the main page keeps the place it
        // has.
        if (index != MainMenuManager::kMain)
            page->GetPanel()->SetPos(MainMenuManager::kSubPageX, MainMenuManager::kSubPageY);
        for (int i = 0; i < 12; ++i)
            app->Render();
        const auto out = std::filesystem::path(KORV_TEST_BINARY_DIR) / ("frontend-" + name + ".png");
        app->Engine()->SaveScreenshot(out.string());
        // The pixels are read after the last render with nothing drawn in between, so they match
        // the saved picture.
        return app->Engine()->GetDevice()->ReadBackBuffer();
    }

    // The page's texts that do not stand out: the median of what lies under a text is its ground.
    std::vector<std::string> UnreadableTexts(int index, const std::vector<std::uint32_t>& pixels)
    {
        std::vector<std::string> faults;
        const Panel& panel = *MainMenuManager::Instance()->Page(index)->GetPanel();
        for (const auto& control : panel.Controls()) {
            // The cast gives null for controls that are not labels, and these are skipped, as are
            // hidden, disabled and empty labels.
            const auto* label = dynamic_cast<const Label*>(control.get());
            if (!label || !label->IsVisible() || !label->IsEnabled() || !label->GetText() ||
                !*label->GetText())
                continue;
            // Labels are placed relative to their panel, so its corner is added to get back buffer
            // coordinates.
            const int left = panel.Left() + label->Left(), top = panel.Top() + label->Top();
            const int right = std::min(left + label->Width(), gfx::kBackBufferWidth);
            // At least 12 rows are sampled, so a label with height 0 at y 100 still covers rows
            // 100 to 111. The area is cut at the right and bottom edges, while a label starting
            // left of or above the screen is left out.
            const int bottom = std::min(top + std::max(label->Height(), 12), gfx::kBackBufferHeight);
            if (left < 0 || top < 0 || right <= left || bottom <= top)
                continue;
            std::vector<double> ground;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    ground.push_back(
                        Luminance(pixels[std::size_t(y) * gfx::kBackBufferWidth + std::size_t(x)]));
            // Letters usually cover less than half of their box, so the middle value is the
            // background. nth_element finds it without a full sort and needs at least one sample,
            // which the bounds check above ensures.
            std::nth_element(ground.begin(), ground.begin() + ground.size() / 2, ground.end());
            // The absolute difference treats light text on dark and dark text on light alike.
            // White text on a ground of 0.7 has a contrast of 0.3 and is reported.
            const double contrast = std::abs(Luminance(label->Color()) - ground[ground.size() / 2]);
            if (contrast < 0.35)
                faults.push_back(platform::Utf16ToUtf8(label->Name()) + " \"" +
                                 platform::Utf16ToUtf8(label->GetText()) + "\" (contrast " +
                                 std::to_string(contrast) + ")");
        }
        return faults;
    }

    // The folders and the factory are declared before the application and so outlive it, because
    // members are destroyed in reverse order.
    TempDir config, saves;
    GameScreenFactory parts;
    std::unique_ptr<Korv> app;
};

TEST_F(ReadableFrames, EveryFrontEndPageReadsAtAGlance)
{
    const struct
    {
        int index;
        const char* name;
    } pages[] = {
        {MainMenuManager::kMain, "main"},       {MainMenuManager::kNewGame1, "new-game"},
        {MainMenuManager::kNewGame2, "rules"},  {MainMenuManager::kNewGame3, "customise"},
        {MainMenuManager::kOptions, "options"}, {MainMenuManager::kLoad, "load"},
        {MainMenuManager::kSave, "save"},
    };
    for (const auto& page : pages) {
        const auto pixels = Frame(page.index, page.name);
        // Must hold before the texts are checked, because the pixel lookup there trusts the full
        // size. A failure stops the whole test.
        ASSERT_EQ(pixels.size(), std::size_t(gfx::kBackBufferWidth) * gfx::kBackBufferHeight);
        // Comparing with an empty list makes a failure print each unreadable text with its
        // contrast, and the loop goes on to the next page.
        EXPECT_EQ(UnreadableTexts(page.index, pixels), std::vector<std::string>{}) << page.name;
    }
}

} // namespace
