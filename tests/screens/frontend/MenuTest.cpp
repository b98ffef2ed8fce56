// The menu manager's slides, the main page's buttons and credits, and the loading screen.
#include <gtest/gtest.h>

#include "FrontEndTestData.h"
#include "framework/ui/Button.h"
#include "framework/ui/Panel.h"
#include "framework/ui/StatusBar.h"
#include "screens/frontend/LoadingScreen.h"

namespace {

using namespace fetest;

class MenuTest : public FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        BuildMenu();
    }
    Panel* PanelOf(int index) const { return menu->Page(index)->GetPanel(); }
    std::pair<int, int> Pos(int index) const { return {PanelOf(index)->Left(), PanelOf(index)->Top()}; }
    // Frames until sliding ends (at most limit).
    int FramesUntilStill(int limit = 100)
    {
        int frames = 0;
        while (menu->IsSliding() && frames < limit) {
            menu->Update();
            ++frames;
        }
        return frames;
    }
};

TEST_F(MenuTest, BuildShowsTheMainPageOverTheBackground)
{
    for (int i = 0; i < MainMenuManager::kPageCount; ++i)
        ASSERT_NE(menu->Page(i), nullptr) << i;
    EXPECT_EQ(manager->VisiblePanels(),
              (std::vector<Panel*>{PanelOf(MainMenuManager::kBackground), PanelOf(MainMenuManager::kMain)}));
    EXPECT_EQ(menu->Entering(), -1);
    EXPECT_EQ(menu->Leaving(), -1);
    // The background page builds last, so its smoke is the one the pages start and stop.
    EXPECT_EQ(CurrentSmoke(), PanelOf(MainMenuManager::kBackground)->FindControl(u"smoke1"));
    EXPECT_EQ(particles->Count(), 4);
}

TEST_F(MenuTest, ASubPageSlidesInFiftyPixelsPerFrameAndBackUnderTheMainPage)
{
    // A real click on the main page's "new game" button.
    auto* main = menu->PageAs<MainPage>(MainMenuManager::kMain);
    const Control* newGame = main->GetPanel()->Controls()[2].get();
    const auto [x, y] = Centre(*newGame);
    Click(x, y);
    EXPECT_EQ(menu->Entering(), MainMenuManager::kNewGame1);
    EXPECT_EQ(Pos(MainMenuManager::kNewGame1), (std::pair{1025, 70}));
    EXPECT_EQ(manager->VisiblePanels().back(), PanelOf(MainMenuManager::kMain)); // on top of the slide
    EXPECT_TRUE(particles->Get(CurrentSmoke()->Emitters()[0])->paused);

    menu->Update();
    EXPECT_EQ(Pos(MainMenuManager::kNewGame1), (std::pair{975, 70}));
    EXPECT_EQ(Pos(MainMenuManager::kMain), (std::pair{-50, 0}));
    // Clicking again while it slides restarts nothing.
    Press(*main, u"new");
    EXPECT_EQ(Pos(MainMenuManager::kNewGame1), (std::pair{975, 70}));
    EXPECT_EQ(FramesUntilStill(), 19); // 20 frames in all
    EXPECT_EQ(Pos(MainMenuManager::kNewGame1), (std::pair{70, 70}));
    EXPECT_EQ(Pos(MainMenuManager::kMain), (std::pair{-1024, 0}));

    Press(*menu->Page(MainMenuManager::kNewGame1), u"cmdBack");
    EXPECT_EQ(menu->Leaving(), MainMenuManager::kNewGame1);
    EXPECT_FALSE(particles->Get(CurrentSmoke()->Emitters()[0])->paused);
    int frames = 0;
    while (Pos(MainMenuManager::kMain).first != 0 && frames < 100) {
        menu->Update();
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_FALSE(menu->Page(MainMenuManager::kNewGame1)->IsShown());
    EXPECT_EQ(menu->Leaving(), -1);
    menu->Update(); // sliding stays on and only keeps the main page in place
    EXPECT_EQ(Pos(MainMenuManager::kMain), (std::pair{0, 0}));
}

// The background page's smoke is left undrawn only while the main page's picture hides it whole.
TEST_F(MenuTest, MainPageHidesTheBackgroundOnlyWhenItsOpaquePictureCoversTheScreen)
{
    testdata::WritePicture(root / "menu" / "cover.png", 1024, 768, 0xFF102030);
    testdata::WritePicture(root / "menu" / "veil.png", 1024, 768, 0xFE102030);
    graphic::Engine& engine = *graphic::Engine::Instance();
    const int cover = engine.LoadImage(u"menu\\cover.png", true);
    const int veil = engine.LoadImage(u"menu\\veil.png", true);
    Panel* main = PanelOf(MainMenuManager::kMain);
    EXPECT_FALSE(menu->MainPageHidesBackground()) << "the sample picture is smaller than the screen";
    main->SetBackground(cover, false);
    EXPECT_TRUE(menu->MainPageHidesBackground());
    main->SetPos(-50, 0); // sliding away
    EXPECT_FALSE(menu->MainPageHidesBackground());
    main->SetPos(0, 0);
    main->SetBackground(veil, false); // a picture just short of opaque lets the smoke show through
    EXPECT_FALSE(menu->MainPageHidesBackground());
    main->SetBackground(cover, false);
    menu->Page(MainMenuManager::kBackground)->Show(false);
    menu->Page(MainMenuManager::kBackground)->Show(true); // now above the main page
    EXPECT_FALSE(menu->MainPageHidesBackground());
    menu->RaiseMainPage();
    EXPECT_TRUE(menu->MainPageHidesBackground());

    // The screen's background is left undrawn while hidden, and given back once it could show.
    manager->SetBackground(veil, 0);
    menu->Update();
    EXPECT_EQ(manager->Background(), -1);
    main->SetPos(-50, 0);
    menu->Update();
    EXPECT_EQ(manager->Background(), veil);
    main->SetPos(0, 0);
    menu->Update();
    EXPECT_EQ(manager->Background(), -1);
    menu->Show(false); // the application sets the background of what comes next
    menu->Update();
    EXPECT_EQ(manager->Background(), -1);
}

TEST_F(MenuTest, AnotherSubPageWaitsUntilTheFirstHasSlidOut)
{
    menu->SlideTo(MainMenuManager::kOptions);
    for (int i = 0; i < 5; ++i)
        menu->Update();
    EXPECT_EQ(Pos(MainMenuManager::kOptions).first, 1025 - 250);
    menu->SlideTo(MainMenuManager::kLoad);
    EXPECT_EQ(menu->Leaving(), MainMenuManager::kOptions);
    EXPECT_EQ(menu->Entering(), MainMenuManager::kLoad);
    int frames = 0;
    while (menu->Leaving() != -1 && frames < 100) {
        EXPECT_EQ(Pos(MainMenuManager::kLoad).first, 1025);
        menu->Update();
        ++frames;
    }
    EXPECT_EQ(frames, 5); // 775 -> 1025, past the right edge
    EXPECT_FALSE(menu->Page(MainMenuManager::kOptions)->IsShown());
    FramesUntilStill();
    EXPECT_EQ(Pos(MainMenuManager::kLoad), (std::pair{70, 70}));
}

TEST_F(MenuTest, ShowFalseHidesEveryPageAndShowTrueBringsTheMainPageBack)
{
    menu->SlideTo(MainMenuManager::kOptions);
    menu->Update();
    menu->Show(false);
    EXPECT_TRUE(manager->VisiblePanels().empty());
    EXPECT_EQ(menu->Entering(), -1);
    EXPECT_EQ(engine->GetImage(menu->SubPageBackground())->texture, nullptr);
    menu->Show(true);
    EXPECT_EQ(Pos(MainMenuManager::kMain), (std::pair{0, 0}));
    EXPECT_FALSE(menu->Page(MainMenuManager::kOptions)->IsShown());
}

TEST_F(MenuTest, ResumeAndSaveAreGreyUntilAGameRuns)
{
    auto* main = menu->PageAs<MainPage>(MainMenuManager::kMain);
    for (CmdButton* button : {main->ResumeButton(), main->SaveButton()}) {
        EXPECT_FALSE(button->IsEnabled());
        EXPECT_EQ(button->Color(), 0xFF787878u);
    }
    Press(*main, u"new"); // every main-page button is named "new"; the first is "new game"
    app.SetGameRunning(true);
    menu->Show(false);
    menu->Show(true);
    for (CmdButton* button : {main->ResumeButton(), main->SaveButton()}) {
        EXPECT_TRUE(button->IsEnabled());
        EXPECT_EQ(button->Color(), 0xFF000000u);
    }
    main->ResumeButton()->FireEvent(kEventClick, EventArgs{});
    EXPECT_EQ(app.entered, 1);
}

TEST_F(MenuTest, CreditsRiseAndRestartBelowTheClippedArea)
{
    auto* main = menu->PageAs<MainPage>(MainMenuManager::kMain);
    CreditCtrl* credits = main->Credits();
    ASSERT_EQ(credits->Lines().size(), 32u);
    EXPECT_FALSE(credits->IsVisible());
    EXPECT_EQ(credits->ScrollPosition(), 775);
    EXPECT_EQ(credits->Lines()[0].font, 3);
    EXPECT_EQ(credits->Lines()[0].colour, 0xFFFF0000u);
    EXPECT_EQ(credits->Lines()[1].font, 8);
    EXPECT_TRUE(credits->Lines()[2].blank);

    // Credits shown while a sub-page slides in: the sub-page slides back out.
    menu->SlideTo(MainMenuManager::kLoad);
    main->Credits()->FireEvent(kEventClick, EventArgs{}); // no handler: nothing happens
    // After the smoke and the credits come the seven buttons, all named "new"; credits is the sixth.
    main->GetPanel()->Controls()[7]->FireEvent(kEventClick, EventArgs{});
    EXPECT_TRUE(credits->IsVisible());
    EXPECT_EQ(menu->Entering(), -1);
    EXPECT_EQ(menu->Leaving(), MainMenuManager::kLoad);

    for (int frame = 0; frame < 775 + 690; ++frame)
        credits->Update();
    EXPECT_EQ(credits->ScrollPosition(), -690);
    credits->Draw(0, 0, 0);
    EXPECT_EQ(credits->ScrollPosition(), -690); // the line after the last is at -50: not yet
    credits->Update();
    credits->Draw(0, 0, 0);
    EXPECT_EQ(credits->ScrollPosition(), 775);
}

TEST_F(MenuTest, CreditLineMarksChooseFontColourAndCentring)
{
    CreditCtrl credits(u"c");
    credits.SetSize(200, 100);
    const std::u16string_view lines[] = {u"#AB", u"*C", u"|ignored", u"plain", u"#"};
    credits.SetLines(lines, 5);
    ASSERT_EQ(credits.Lines().size(), 5u);
    EXPECT_EQ(credits.Lines()[3].text, u"lain");
    EXPECT_EQ(credits.Lines()[3].font, 0);
    EXPECT_EQ(credits.Lines()[3].offsetX, (200 - Measure(u"lain").width) / 2);
    EXPECT_TRUE(credits.Lines()[2].text.empty());
    EXPECT_EQ(credits.Lines()[4].text, u""); // a mark alone draws an empty text
}

TEST_F(MenuTest, LoadingScreenDrawsOneFramePerProgressStep)
{
    LoadingScreen loading;
    loading.Build();
    manager->SetBackground(engine->LoadImage(u"menu\\background1.pic", true), 0);
    loading.Open();
    EXPECT_EQ(manager->Background(), -1);
    EXPECT_TRUE(loading.IsShown());
    for (int percent : {0, 25, 60}) {
        loading.SetProgress(percent);
        EXPECT_EQ(loading.ProgressBar()->GetValue(), percent);
    }
    EXPECT_EQ(app.updates, 3);
    EXPECT_EQ(app.renders, 3);
    EXPECT_EQ(loading.ProgressBar()->GetMax(), 100);
    loading.Show(false);
    EXPECT_EQ(engine->GetImage(loading.GetPanel()->Background())->texture, nullptr);
}

} // namespace
