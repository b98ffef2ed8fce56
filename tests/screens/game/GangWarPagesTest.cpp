// A gang war fought through its pages on the recording device, from its start to each outcome; and
// a war that cannot be shown, which never waits for a page.
#include "PagesFixture.h"

#include "framework/ui/MsgBox.h"
#include "screens/game/AttackerBar.h"
#include "screens/game/GWActPanel.h"
#include "screens/game/GangQueue.h"
#include "screens/game/GangWarMain.h"
#include "screens/game/GangWarView.h"
#include "world/CitizenList.h"
#include "world/EventEngine.h"
#include "world/GangWar.h"

namespace screentest {
namespace {

// Fights gang wars through their pages. With pages to show, opening a war runs the loop given to
// SetLoop, so a test puts its play and its checks there, runs frames and reacts to the war's
// state. The modal outcome box is answered by a second loop, the manager's message loop. Citizens
// are taken from the event engine and queued before the war opens, and a war is over when IsOpen
// turns false.
class GangWarPagesTest : public PagesFixture
{
protected:
    // The tests need a game because Gangster looks citizens up in the event engine.
    bool WithGame() const override { return true; }

    // Changes the game's own citizen and returns it, so a later call with the same name overwrites
    // health and strength. The name has to exist, as the result of the search is dereferenced at
    // once.
    Citizen& Gangster(std::u16string_view name, int health, float strength)
    {
        Citizen& citizen = *EventEngine::Instance()->Citizens().FindCitizen(name);
        citizen.hitPoint = health;
        citizen.strength = strength;
        return citizen;
    }

    enum class Plan
    {
        Attack,
        Wait,
        Retreat
    };

    // Opens the war as the end of a turn does and plays it through the pages with the plan; the
    // outcome box is answered OK. Gives the war's result.
    int Fight(Plan plan)
    {
        GangWarView& view = *pages->GangWarController();
        GangWar& war = view.War();
        // Plays the part of the player at the outcome box: it keeps the text while the box is
        // still the modal one, then answers OK.
        manager->SetMessageLoop([this] {
            outcome = manager->Modal()->FindControl(u"text")->GetText();
            manager->EndModal(MsgBox::kOk);
            return true;
        });
        view.SetLoop([&] {
            // The cap keeps a stuck war from running frames forever. A frame can close the war, so
            // IsOpen is asked again before the state is used.
            for (int frame = 0; frame < 20000 && war.IsOpen(); ++frame) {
                Frame(30);
                if (!war.IsOpen())
                    break;
                if (war.QueueAcceptsInput() && war.State() == kGwsSwitchingGang) {
                    EXPECT_TRUE(view.Queue(true)->GetPanel()->IsEnabled()) << "the queue takes the pick";
                    EventArgs args;
                    args.value = 0;
                    view.Queue(true)->List()->FireEvent(kEventPick, args);
                } else if (war.InputOpen() && war.State() == kGwsInput) {
                    Play(view, plan);
                }
            }
            return true;
        });
        return pages->OpenGangWar();
    }

    // Makes one move for an open input. Attack walks forward until the player's range reaches the
    // distance and then clicks the enemy. Retreat steps back until cell 0, where it flees. Wait
    // takes the first action each time. The points at y 320 are fixed screen positions on the
    // attacker bar.
    void Play(GangWarView& view, Plan plan)
    {
        AttackerBar& bar = *view.Main()->Bar();
        GangWar& war = view.War();
        switch (plan) {
        case Plan::Attack:
            if (war.Line(kPlayerSide).range < war.Distance())
                bar.OnMouseUp(kMouseLeft, 500, 320); // a step forward
            else
                bar.OnMouseUp(kMouseLeft, 1000, 320); // on the enemy fighter
            break;
        case Plan::Wait:
            view.Actions()->ChooseRow(0);
            break;
        case Plan::Retreat:
            if (war.Line(kPlayerSide).cell > 0)
                bar.OnMouseUp(kMouseLeft, 10, 320); // a step back
            else
                view.Actions()->ChooseRow(1); // flee
            break;
        }
    }

    std::u16string outcome;
};

TEST_F(GangWarPagesTest, WarFoughtThroughThePagesEndsInEachOutcome)
{
    struct Case
    {
        Plan plan;
        int playerHealth, enemyHealth;
        float playerStrength, enemyStrength;
        int result;
        std::u16string_view message;
    };
    // Health and strength are lopsided to steer each plan to one outcome: Attack sets 100 health
    // and strength 20 against 8 and 0, Wait sets 6 and 0 against 100 and 40, and in Retreat both
    // sides have strength 0.
    const Case cases[] = {
        {Plan::Attack, 100, 8, 20.0f, 0.0f, kWarPlayerWins, u"You win the GangWar!"},
        {Plan::Wait, 6, 100, 0.0f, 40.0f, kWarEnemyWins, u"Enemy wins the GangWar. You lose!"},
        {Plan::Retreat, 100, 100, 0.0f, 0.0f, kWarPlayerFled,
         u"You has successfully run away from the GangWar."},
    };
    // One war object serves all three cases, so a finished war must be ready to be queued and
    // opened again. The outcome text is emptied first, so a box that did not open shows as a
    // mismatch.
    for (const Case& c : cases) {
        GangWar& war = pages->GangWarController()->War();
        war.AddToQueue(kPlayerSide, &Gangster(u"Gina", c.playerHealth, c.playerStrength));
        war.AddToQueue(kEnemySide, &Gangster(u"Otto", c.enemyHealth, c.enemyStrength));
        outcome.clear();
        EXPECT_EQ(Fight(c.plan), c.result);
        EXPECT_EQ(outcome, c.message);
        EXPECT_FALSE(war.IsOpen());
        EXPECT_FALSE(pages->GangWarController()->Main()->IsShown()) << "the war's pages go";
        EXPECT_TRUE(Shown(kMapPage)) << "and the game's come back";
    }
}

TEST_F(GangWarPagesTest, PagesShowTheQueuesPortraitsAndLog)
{
    GangWarView& view = *pages->GangWarController();
    GangWar& war = view.War();
    war.AddToQueue(kPlayerSide, &Gangster(u"Gina", 100, 1.0f));
    war.AddToQueue(kPlayerSide, &Gangster(u"Hal", 70, 1.0f));
    war.AddToQueue(kEnemySide, &Gangster(u"Otto", 100, 1.0f));
    // Set inside the loop, because the expectations in there would be skipped unnoticed if it were
    // not run.
    bool checked = false;
    view.SetLoop([&] {
        for (int frame = 0; frame < 200 && war.State() != kGwsSwitchingGang; ++frame)
            Frame(30);
        EXPECT_TRUE(view.Main()->IsShown());
        EXPECT_EQ(view.Queue(true)->RowCount(), 2);
        EXPECT_EQ(view.Queue(false)->RowCount(), 1);
        EXPECT_EQ(view.Queue(true)->GetPanel()->Top(), GangWar::kQueueTargetY);
        EXPECT_TRUE(view.Main()->SwitchHint()->IsVisible());
        EventArgs past;
        past.value = 5; // below the last row
        view.Queue(true)->List()->FireEvent(kEventPick, past);
        EXPECT_EQ(war.State(), kGwsSwitchingGang) << "a click past the end does nothing";
        war.PrintLog(u"a line");
        Frame(30);
        EXPECT_EQ(view.Main()->LogLines().back(), u"a line");
        checked = true;
        view.Open(false);
        return true;
    });
    pages->OpenGangWar();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(war.IsOpen());
    EXPECT_EQ(view.Open(false), war.Result()) << "closing a closed war changes nothing";
}

// The points the war tells the whole-program check (the middle of a queue row, the stretches of the
// battle line) are where a click does that, through the UI manager as a player's click goes.
TEST_F(GangWarPagesTest, ClicksAtTheGivenPointsPickStepAndAttack)
{
    GangWarView& view = *pages->GangWarController();
    GangWar& war = view.War();
    war.AddToQueue(kPlayerSide, &Gangster(u"Gina", 100, 1.0f));
    war.AddToQueue(kPlayerSide, &Gangster(u"Hal", 80, 1.0f));
    war.AddToQueue(kEnemySide, &Gangster(u"Otto", 100, 1.0f));
    // Input has to be open for the input state and closed for the others, so the wait for
    // kGwsInput goes on until a click would be taken. The result tells the state alone, and 500
    // frames bound the wait.
    auto frameUntil = [&](std::int32_t state) {
        for (int frame = 0; frame < 500 && !(war.State() == state && war.InputOpen() == (state == kGwsInput));
             ++frame)
            Frame(30);
        return war.State() == state;
    };
    bool checked = false;
    view.SetLoop([&]() -> bool {
        EXPECT_TRUE(frameUntil(kGwsSwitchingGang));
        int x = 0, y = 0;
        // Row 1 is Hal, queued second. RowCentre fills in the screen point, which is clicked
        // instead of firing the list's event directly.
        EXPECT_TRUE(view.Queue(true)->RowCentre(1, x, y));
        Click(x, y);
        EXPECT_EQ(war.State(), kGwsSwitchPlayer) << "the click on the second row sends Hal in";
        EXPECT_EQ(war.SwitchIndex(kPlayerSide), 1);

        const AttackerBar& bar = *view.Main()->Bar();
        const int lineY = bar.GetPanelY() + bar.Top() + bar.Height() / 2;
        EXPECT_TRUE(frameUntil(kGwsInput));
        Click(bar.ScreenXOf(1), lineY);
        EXPECT_EQ(war.State(), kGwsMovePlayer);
        EXPECT_EQ(war.TargetCell(), GangWar::kStartCell + 1) << "a step forward";
        EXPECT_TRUE(frameUntil(kGwsInput));
        // The cell is read after the first step has finished, so the step back is checked from
        // where the fighter stands then.
        const std::int32_t cell = war.Line(kPlayerSide).cell;
        Click(bar.ScreenXOf(-1), lineY);
        EXPECT_EQ(war.State(), kGwsMovePlayer);
        EXPECT_EQ(war.TargetCell(), cell - 1) << "a step back";
        EXPECT_TRUE(frameUntil(kGwsInput));
        // An attack in range and one out of range both write to the log, so its growth is tested,
        // not a hit.
        const std::size_t lines = war.Log().size();
        Click(bar.ScreenXOf(0), lineY);
        EXPECT_GT(war.Log().size(), lines) << "an attack, or its out-of-range line";
        checked = true;
        view.Open(false);
        return true;
    });
    pages->OpenGangWar();
    EXPECT_TRUE(checked);
}

TEST_F(GangWarPagesTest, WarWithoutPagesIsFoughtToItsEndInsteadOfWaiting)
{
    GangWarView unseen; // its pages were never built
    bool looped = false;
    unseen.SetLoop([&] {
        looped = true;
        return false;
    });
    unseen.War().AddToQueue(kPlayerSide, &Gangster(u"Gina", 100, 5.0f));
    unseen.War().AddToQueue(kEnemySide, &Gangster(u"Otto", 20, 0.0f));
    const int result = unseen.Open(true);
    EXPECT_GE(result, kWarPlayerWins);
    EXPECT_LE(result, kWarEnemyFled);
    EXPECT_FALSE(unseen.IsOpen());
    EXPECT_FALSE(looped) << "no loop waits for pages that do not exist";
}

TEST_F(GangWarPagesTest, WarWithANobodySideEndsAtOnceAsFled)
{
    GangWarView& view = *pages->GangWarController();
    view.War().AddToQueue(kPlayerSide, &Gangster(u"Gina", 100, 5.0f));
    manager->SetMessageLoop([this] {
        manager->EndModal(MsgBox::kOk);
        return true;
    });
    int frames = 0;
    view.SetLoop([&] {
        while (view.IsOpen() && frames < 100) {
            Frame(30);
            ++frames;
        }
        return true;
    });
    EXPECT_EQ(pages->OpenGangWar(), kWarEnemyFled);
    // Fewer than 100 frames means that the loop ended because the war closed, not at the cap.
    EXPECT_LT(frames, 100);
    EXPECT_FALSE(view.IsOpen());
}

TEST_F(GangWarPagesTest, ClosingAWarThatIsNotOpenKeepsWhatTheScriptsQueued)
{
    GangWarView& view = *pages->GangWarController();
    view.War().AddToQueue(kPlayerSide, &Gangster(u"Gina", 100, 5.0f));
    // With no war open, hiding the page must not empty the queues filled ahead of the next one.
    EXPECT_TRUE(pages->HidePage(u"gangwar"));
    EXPECT_EQ(view.War().Entries(kPlayerSide).size(), 1u);
    EXPECT_EQ(view.War().Queue(kPlayerSide).size(), 1u);
}

TEST_F(GangWarPagesTest, NewGameClearsTheLeadersAndTheQueuedSides)
{
    GangWar& war = pages->GangWarController()->War();
    // The leader and the queue entries refer to citizens of the game being replaced, so keeping
    // them would carry the old game's people into the new one.
    war.SetLeader(kPlayerSide, &Gangster(u"Gina", 100, 1.0f));
    war.AddToQueue(kEnemySide, &Gangster(u"Otto", 100, 1.0f));
    pages->GameReplaced();
    EXPECT_EQ(war.Leader(kPlayerSide), nullptr);
    EXPECT_TRUE(war.Entries(kEnemySide).empty());
    EXPECT_TRUE(pages->GangWarController()->Actions()->Tabs().empty());
}

} // namespace
} // namespace screentest
