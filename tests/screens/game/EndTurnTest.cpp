// The end-of-turn sequence, the end-of-game page, and (with a game) the turn, the resource bar and
// the typed commands.
#include "PagesFixture.h"

#include "framework/graphic/Engine.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "screens/cards/CardTable.h"
#include "screens/game/EndGamePanel.h"
#include "screens/game/EndTurnScr.h"
#include "screens/game/GangWarView.h"
#include "screens/game/ResourceBar.h"

namespace screentest {
namespace {

// Steps the end-of-turn sequence frame by frame and checks what the pages, the map and the dark
// screen do in each phase. The page manager's phase number is the shared state: BeginEndTurn or
// the E key sets it going, each Frame may move it on, and 0 means idle. RunSequence records the
// phases as they pass. Modal pages would block a test, so those tests install a message loop that
// looks at the page and closes it. The derived fixture further down repeats the approach with a
// running game.
class EndTurnTest : public PagesFixture
{
protected:
    // Frames of 100 ms until the sequence is idle again; the phases seen after each frame.
    std::vector<int> RunSequence()
    {
        std::vector<int> seen;
        // The limit of 500 frames keeps a stuck sequence from hanging the test; the list then does
        // not end in 0 and the comparison fails. The check for an empty list comes first because
        // back() needs an element.
        for (int i = 0; i < 500 && (seen.empty() || seen.back() != 0); ++i) {
            Frame(100);
            // Only changes are recorded, so a phase lasting many frames appears once, and one that
            // starts and ends within a single frame does not appear at all.
            if (seen.empty() || seen.back() != pages->Phase())
                seen.push_back(pages->Phase());
        }
        return seen;
    }
};

TEST_F(EndTurnTest, PhasesRunInOrderAcrossFramesAndEndIdle)
{
    pages->OpenPage(kTaskList, kLeftSlot, false);
    // The key starts the sequence at once: phase 1 is set before any frame has run.
    EXPECT_TRUE(pages->HandleKey('E'));
    EXPECT_EQ(pages->Phase(), 1);
    EXPECT_TRUE(pages->IsEndOfTurnBusy());
    EXPECT_EQ(pages->Current(kLeftSlot), -1) << "every page closes";
    // The first frame already leaves phase 1, so the list starts at 2. Phase 5 is never the
    // current one at the end of a frame here.
    EXPECT_EQ(RunSequence(), (std::vector<int>{2, 3, 4, 6, 7, 8, 9, 0}));
    EXPECT_FALSE(pages->IsEndOfTurnBusy());
    EXPECT_FALSE(pages->EndTurnScreen()->IsShown());
    EXPECT_TRUE(pages->KeysEnabled());
    EXPECT_TRUE(pages->Page(kToolbar)->GetPanel()->IsEnabled());
}

TEST_F(EndTurnTest, SecondEndTurnKeyAndOtherKeysDoNothingDuringTheSequence)
{
    pages->HandleKey('E');
    Frame();
    // Taken after a frame, with the sequence under way, so that a restart by the second key or by
    // BeginEndTurn would show as a changed phase.
    const int phase = pages->Phase();
    EXPECT_FALSE(pages->HandleKey('E'));
    EXPECT_FALSE(pages->HandleKey('T'));
    pages->BeginEndTurn();
    EXPECT_EQ(pages->Phase(), phase);
    EXPECT_FALSE(Shown(kTaskList));
    for (int i = 0; i < kPageCount; ++i)
        EXPECT_FALSE(pages->Page(i)->GetPanel()->IsEnabled()) << i;
}

// The quest page a script asks for during the end of the turn: shown while the pages are still
// disabled, its close label would miss the player's clicks until the sequence ended.
TEST_F(EndTurnTest, PageAskedForDuringTheSequenceIsShownOnceThePagesTakeInputAgain)
{
    pages->BeginEndTurn();
    Frame(100);
    pages->RequestPanel(kQuestPanel);
    // The -1 means that the page was never shown, which keeps it apart from the expected phase 0.
    int loops = 0, phaseShown = -1;
    bool enabledShown = false;
    // Runs in place of the real modal loop. It reads the phase and the panel's state while the
    // page is still modal, then ends both the modal state and the request, so that the page is
    // shown once and nothing stays pending.
    manager->SetMessageLoop([&] {
        ++loops;
        phaseShown = pages->Phase();
        enabledShown = manager->Modal()->IsEnabled();
        manager->EndModal(0);
        pages->EndRequest();
        return true;
    });
    while (pages->Phase() != 0) {
        EXPECT_EQ(loops, 0) << "shown during phase " << pages->Phase();
        Frame(100);
    }
    // Gives the request one more frame after the sequence has gone idle, so it may be served
    // either on reaching phase 0 or just after.
    Frame();
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(phaseShown, 0);
    EXPECT_TRUE(enabledShown);
    EXPECT_EQ(pages->PendingRequest(), -1);
}

TEST_F(EndTurnTest, ScreenDarkensShowsTheDayTextsAndFadesBack)
{
    pages->BeginEndTurn();
    EndTurnScr& screen = *pages->EndTurnScreen();
    Frame(100);
    EXPECT_TRUE(screen.IsShown());
    EXPECT_EQ(screen.Fade(), 255);
    Frame(100);
    // The fade runs down from 255 as the screen darkens, here by 15 in one frame. At that rate 17
    // steps reach 0.
    EXPECT_EQ(screen.Fade(), 240);
    // Waits for the phase to change instead of counting frames, so the test does not depend on how
    // long the darkening takes.
    while (pages->Phase() == 2)
        Frame(100);
    EXPECT_EQ(screen.Fade(), 0);
    EXPECT_EQ(std::u16string(screen.Text()->GetText()), u"End of day 0");
    // Stops at the first frame that ends in phase 6, when the new text has just been set and its
    // tick count must still be 0.
    while (pages->Phase() != 6)
        Frame(100);
    EXPECT_EQ(std::u16string(screen.Text()->GetText()), u"Day 0 begins");
    EXPECT_EQ(screen.tickCount, 0) << "a new text counts its ticks afresh";
}

TEST_F(EndTurnTest, StartOfGamePhasesCentreTheMapAndFreeIt)
{
    // Taken before the camera is moved, as the point both centrings must return to.
    const D3DXVECTOR3 home = LookAt();
    Map().MoveCamera(2.0f, 3.0f);
    pages->SetPhase(GameUIManager::kStartOfGamePhase);
    Frame();
    EXPECT_FALSE(Map().scrollingEnabled);
    EXPECT_FALSE(Map().IsEnabled());
    EXPECT_EQ(LookAt(), home);
    // Pushes the camera again while the map is held, so that the next frame's centring is tested
    // as well as the first one.
    Map().MoveCamera(2.0f, 3.0f);
    Frame();
    EXPECT_TRUE(Map().scrollingEnabled);
    EXPECT_TRUE(Map().IsEnabled());
    EXPECT_EQ(LookAt(), home) << "centred again as the map is freed";
    // The third frame ends the start of the game: the first centres and holds the map, the second
    // centres and frees it, and this one returns to idle.
    Frame();
    EXPECT_EQ(pages->Phase(), 0);
}

TEST_F(EndTurnTest, EndGamePageShowsThePictureOfEachOutcomeCentred)
{
    struct Case
    {
        int code;
        std::u16string_view picture;
    };
    // Code 9 stands for any code without a picture of its own and gets the same one as code 4.
    const Case cases[] = {{1, u"menu\\EndGame_KillKV.pic"},    {2, u"menu\\EndGame_BuyBusiness.pic"},
                          {3, u"menu\\EndGame_MaxWealth.pic"}, {4, u"menu\\EndGame_Dead.pic"},
                          {5, u"menu\\EndGame_Capture.pic"},   {9, u"menu\\EndGame_Dead.pic"}};
    auto& page = PageAs<EndGamePanel>(kEndGame);
    for (const Case& c : cases) {
        // Starts below zero so that the assertion after ShowResult stops the test if the loop
        // never ran, before the number is used to look up an image.
        int background = -2;
        // Set again for each case, since it writes to this round's variable. The background must
        // be read before EndModal, while the page is still the modal one.
        manager->SetMessageLoop([&] {
            background = manager->Modal()->Background();
            manager->EndModal(0);
            return true;
        });
        page.ShowResult(c.code);
        ASSERT_GE(background, 0);
        const graphic::ImageRecord* image = engine->GetImage(background);
        EXPECT_EQ(image->path, c.picture) << c.code;
        const Panel& panel = *page.GetPanel();
        // The position follows from the picture's own size on a 1024 by 768 screen: a picture 400
        // wide would start at (1024 - 400) / 2 = 312.
        EXPECT_EQ(panel.Left(), (1024 - image->width) / 2);
        EXPECT_EQ(panel.Top(), (768 - image->height) / 2);
    }
}

TEST_F(EndTurnTest, TypedCameraLineGoesToTheVisibleMap)
{
    const CCamera& camera = Map().Scene()->Camera();
    pages->ExecCommand(u"CHASECAM TOP");
    EXPECT_EQ(camera.GetViewMode(), CCamera::kTop);
    pages->ExecCommand(u"chasecam front");
    EXPECT_EQ(camera.GetViewMode(), CCamera::kTop) << "the camera's commands are exact";
    // A command that is not the camera's must leave the view mode as it was.
    pages->ExecCommand(u"TRACE ON");
    EXPECT_EQ(camera.GetViewMode(), CCamera::kTop);
    Map().Show(false);
    pages->ExecCommand(u"CHASECAM FRONT");
    EXPECT_EQ(camera.GetViewMode(), CCamera::kTop) << "a hidden map takes no camera command";
    // This line is not for the camera, so it reaches the card table even though the map is still
    // hidden.
    pages->ExecCommand(u"moonwalkertwist");
    EXPECT_TRUE(pages->CardGame()->Table()->Model().dealer.peek);
}

// ---- With a running game ----
// These start the small game, which a program linking both the world and the interface toolkit
// cannot do until their two global Picture types are told apart; enable them then.

class GameTurnTest : public EndTurnTest
{
protected:
    // Switches the fixture to a running game, which the tests below need because they use the game
    // object directly.
    bool WithGame() const override { return true; }
};

TEST_F(GameTurnTest, GangWarRunsInsideItsOwnLoopWithThePhaseSetAside)
{
    GangWarView& war = *pages->GangWarController();
    int loops = 0;
    // OpenGangWar returns only after this loop has closed the view with Open(false). Meanwhile the
    // phase reads 0 and the dark screen is gone, so the end of the turn does not go on behind the
    // war.
    war.SetLoop([&] {
        ++loops;
        EXPECT_EQ(pages->Phase(), 0);
        EXPECT_FALSE(pages->EndTurnScreen()->IsShown());
        war.Open(false);
        return true;
    });
    pages->BeginEndTurn();
    while (pages->Phase() != 4)
        Frame(100);
    pages->OpenGangWar();
    EXPECT_EQ(loops, 1);
    // The phase set aside before the loop is put back, so the sequence can continue where it
    // stopped.
    EXPECT_EQ(pages->Phase(), 4);
    EXPECT_TRUE(pages->EndTurnScreen()->IsShown());
}

TEST_F(GameTurnTest, EndOfTurnPlaysOneTurn)
{
    const int day = game->Day();
    pages->HandleKey('E');
    // The second key comes while the sequence is running and must not count, so the day moves by
    // one and not by two.
    pages->HandleKey('E');
    RunSequence();
    EXPECT_EQ(game->Day(), day + 1);
}

TEST_F(GameTurnTest, SkipTurnMovesTheDayByTenWithoutPlayingATurn)
{
    const int day = game->Day();
    int turns = 0;
    // Counts the turns actually played, which tells a jump in the date from ten real turns.
    game->OnTurn([&turns] { ++turns; });
    pages->ExecCommand(u"skip turn");
    EXPECT_EQ(game->Day(), day + 10);
    EXPECT_EQ(turns, 0);
    EXPECT_EQ(pages->Phase(), 0) << "no end of the turn starts";
}

TEST_F(GameTurnTest, ContactsOfTheDaySlideInAfterTheTurn)
{
    // The contact is added while the turn is played, so it is already there when the sequence ends
    // and the list can open.
    game->OnTurn([this] { game->AddContact(); });
    pages->BeginEndTurn();
    RunSequence();
    EXPECT_EQ(pages->Current(kRightSlot), kContactList);
}

TEST_F(GameTurnTest, ResourceBarFadesInHoldsAndFadesOut)
{
    auto& bar = PageAs<ResourceBar>(kResourceBar);
    game->SetScores({100, 5, 7}, {100, 5, 7});
    bar.Show(true);
    EXPECT_FALSE(bar.IsShown()) << "nothing changed";
    // The first set holds the current scores and the second the earlier ones: 600 - 100 gives
    // +500, 2 - 5 gives -3, and the equal third value gets the neutral colour.
    game->SetScores({600, 2, 7}, {100, 5, 7});
    bar.Show(true);
    ASSERT_TRUE(bar.IsShown());
    EXPECT_EQ(std::u16string(bar.Value(0)->GetText()), u"+500");
    EXPECT_EQ(bar.Value(0)->Color(), ResourceBar::kGainColour);
    EXPECT_EQ(std::u16string(bar.Value(1)->GetText()), u"-3");
    EXPECT_EQ(bar.Value(1)->Color(), ResourceBar::kLossColour);
    EXPECT_EQ(bar.Value(2)->Color(), ResourceBar::kSameColour);
    // The fade advances by calls and not by time: 13 updates are enough to bring it in, and the
    // same number takes it out again.
    for (int i = 0; i < 13; ++i)
        bar.UpdateFade();
    EXPECT_EQ(bar.State(), ResourceBar::kHolding);
    EXPECT_EQ(bar.FadeValue(), 0);
    // Holding, unlike fading, is measured on the clock, so the test moves the clock forward and
    // needs only one update to start the fade out.
    ticks += 4000;
    bar.UpdateFade();
    EXPECT_EQ(bar.State(), ResourceBar::kFadingOut);
    for (int i = 0; i < 13; ++i)
        bar.UpdateFade();
    EXPECT_EQ(bar.State(), ResourceBar::kHiding);
    // The bar stays shown in the hiding state until one further update takes it away.
    bar.UpdateFade();
    EXPECT_FALSE(bar.IsShown());
}

TEST_F(GameTurnTest, TypedCommands)
{
    pages->ExecCommand(u"trace on");
    // Trace commands match in either case, unlike the camera's commands, and switching off clears
    // the bits again.
    EXPECT_EQ(TestGame::TraceBits(), 4);
    pages->ExecCommand(u"TRACE OFF");
    EXPECT_EQ(TestGame::TraceBits(), 0);
    EXPECT_NO_THROW(pages->ExecCommand(u"load")) << "only LOAD in capitals loads";
    const float trust = game->Trust(u"Kim");
    pages->ExecCommand(u"JOLT IN");
    EXPECT_EQ(game->Trust(u"Kim"), trust) << "no citizen in the talk screen";
    // The command acts on the citizen in the talk screen, so the same line that did nothing before
    // now raises the trust. Only the direction is checked, not the amount.
    PageAs<TalkScreen>(kTalkScreen).SetCitizen(game->CitizenId(u"Kim"));
    pages->ExecCommand(u"JOLT IN");
    EXPECT_GT(game->Trust(u"Kim"), trust);
    const int money = game->Current().money;
    pages->ExecCommand(u"Red Lantern");
    EXPECT_EQ(game->Current().money, money + 20000);
    pages->ExecCommand(u"LOOKAROUND");
    EXPECT_FALSE(game->MobHidden());
}

} // namespace
} // namespace screentest
