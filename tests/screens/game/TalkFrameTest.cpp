// One reference frame of each talk page in a game of the sample scenario, drawn by the real GL
// code on a headless EGL context and written to the build tree for anyone to look at: a talk with
// a gang member (the citizen page, the talk screen and a job's transaction table with a crew and
// gear), and a talk with a business owner (the business page).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "TalkFrameGame.h"
#include "core/StringTable.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/gfx/GlDevice.h"
#include "screens/game/ActLabelList.h"
#include "screens/game/ActivityPanel.h"
#include "screens/game/GameToolbar.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/LabelList.h"
#include "screens/game/TalkScreen.h"
#include "screens/game/TransTablePage.h"

namespace screentest {
namespace {

const std::filesystem::path kBuild = KORV_TEST_BINARY_DIR;
const std::filesystem::path kGameData = kBuild / "gamedata";

class TalkFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kGameData / "GameData/Cities/Tutorial.act") ||
            !std::filesystem::exists(kGameData / "menu/TalkScreenBk.pic"))
            GTEST_SKIP() << "the sample data is not built (target gamedata)";
        std::string why;
        auto device = platform::gfx::CreateHeadlessDevice(&why);
        if (!device)
            GTEST_SKIP() << "no headless OpenGL 3.3 context (EGL surfaceless): " << why;
        platform::SetDataRoot(kGameData);
        // A clock of its own, so that the lists unfold and the chat types as in the game.
        platform::SetTickSource([this] { return ticks; });
        StringTable::Instance().Clear();
        StringTable::Instance().Load(platform::ResolvePath("eng.lang"));
        engine = std::make_unique<graphic::Engine>();
        engine->UseDevice(std::move(device));
        for (const char16_t* font :
             {u"Font\\hard_eng.font", u"Font\\hard_eng.font", u"Font\\normal_eng.font",
              u"Font\\Writing_eng.font", u"Font\\Clock_eng.font", u"Font\\stroke_eng.font"})
            engine->LoadFont(font, 10, 1);
        ui = std::make_unique<UIManager>();
        ui->SetBackground(engine->LoadImage(u"menu\\Back.pic", true), 0);
        pages = std::make_unique<GameUIManager>();
        game = std::make_unique<TalkFrameGame>(*pages);
        pages->CreatePages();
        // The 3D city is not part of these frames.
        pages->Page(kMapPage)->Show(false);
        pages->Page(kToolbar)->Show(false);
    }

    void TearDown() override
    {
        game.reset();
        pages.reset();
        ui.reset();
        engine.reset();
        platform::SetTickSource({});
        platform::SetDataRoot(".");
    }

    void OpenTalk(std::u16string_view name)
    {
        pages->Talk()->SetCitizen(game->Citizen(name));
        pages->OpenPage(kTalkScreen, kOverlaySlot, false);
        pages->OpenPage(kActivityPanel, kOverlaySlot, false);
        pages->Page(kToolbar)->Show(false);
    }
    // Frames until the slides have stopped, the chat has typed its words and titles have settled.
    void Settle()
    {
        for (int i = 0; i < 300; ++i) {
            ticks += 20;
            pages->Update();
            ui->Update();
        }
    }
    void WriteFrame(const char* file)
    {
        ASSERT_TRUE(engine->BeginFrame());
        ui->Draw();
        engine->EndFrame();
        const std::filesystem::path out = kBuild / file;
        ASSERT_TRUE(engine->SaveScreenshot(out.string()));
        EXPECT_TRUE(std::filesystem::exists(out));
    }

    std::unique_ptr<graphic::Engine> engine;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<GameUIManager> pages;
    std::unique_ptr<TalkFrameGame> game;
    std::uint32_t ticks = 0;
};

TEST_F(TalkFrameTest, AGangMembersTalkWithAJobsCrewAndGear)
{
    OpenTalk(u"Nico Brandt");
    auto& panel = static_cast<ActivityPanel&>(*pages->Page(kActivityPanel));
    Settle();
    WriteFrame("talk-frame-citizen.png");

    // The job: its group row, then a crew member and two revolvers in the table.
    for (int row = 0; row < panel.List()->RowCount(); ++row)
        if (std::u16string(panel.List()->RowControl(row)->GetText()) == u"Plan a job") {
            EventArgs args;
            args.value = row;
            panel.List()->FireEvent(kEventClick, args);
        }
    Settle();
    ASSERT_TRUE(pages->IsPageShown(kTransTablePage));
    auto& table = static_cast<TransTablePage&>(*pages->Page(kTransTablePage));
    table.AddItem(u"Lena Ward", u"Lena Ward", 0, 1);
    table.AddItem(u"Revolver", u"Revolver", 0, 2);
    Settle();
    WriteFrame("talk-frame-table.png");
}

TEST_F(TalkFrameTest, ABusinessOwnersTalk)
{
    OpenTalk(u"Marta Quill");
    Settle();
    ASSERT_EQ(pages->Current(kLeftSlot), kBusinessDetail);
    WriteFrame("talk-frame-business.png");
}

// The toolbar's words in the sample language, measured in the game's fonts: each description
// stays on its plate, and each tooltip on the tooltip's picture.
TEST_F(TalkFrameTest, ToolbarTextsFitTheirPictures)
{
    auto& toolbar = static_cast<GameToolbar&>(*pages->Page(kToolbar));
    toolbar.Show(true); // names its tooltip label as the tooltip display
    constexpr int kShownTips = 16;
    for (int i = 0; i < kShownTips; ++i) {
        Label* tip = toolbar.Tip(i);
        tip->Layout();
        const int plate = ui::ImageSize(tip->Image()).width;
        ASSERT_GT(plate, 0);
        EXPECT_LE(static_cast<int>(tip->textOffsetX) + tip->Width(), plate - 8)
            << "description " << i << ": " << platform::Utf16ToUtf8(tip->GetText());
    }
    // A category's description comes up beside its button when the pointer rests on it; the
    // panel hits the description first, so one that reached the button would take its click.
    for (int i = 0; i < GameToolbar::kCategoryCount; ++i) {
        Label* tip = toolbar.Tip(i);
        const Control* button = toolbar.GetPanel()->FindControl(platform::FormatWide("cit_%d", i));
        ASSERT_NE(button, nullptr);
        EXPECT_LE(tip->Right(), button->Left())
            << "description " << i << ": " << platform::Utf16ToUtf8(tip->GetText());
    }
    Label* tooltip = ui->tooltipLabel;
    ASSERT_NE(tooltip, nullptr);
    const int pictureHeight = ui::ImageSize(tooltip->Image()).height;
    ASSERT_GT(pictureHeight, 0);
    int tooltips = 0;
    for (const auto& control : toolbar.GetPanel()->Controls()) {
        const char16_t* text = control->GetTooltip();
        if (!text || !*text)
            continue;
        ++tooltips;
        tooltip->SetText(text);
        tooltip->Layout();
        EXPECT_LE(static_cast<int>(tooltip->textOffsetY) + tooltip->TextHeight(), pictureHeight - 6)
            << platform::Utf16ToUtf8(control->Name()) << ": " << platform::Utf16ToUtf8(text);
    }
    EXPECT_GE(tooltips, 10);
}

} // namespace
} // namespace screentest
