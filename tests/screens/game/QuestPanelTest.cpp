// The quest page: what it shows for the running quest and the chains' next quests, and what
// choosing a row and closing do.
#include <optional>

#include "NewsQuestWorld.h"
#include "PagesFixture.h"

#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIManager.h"

namespace screentest {
namespace {

// Feeds the quest page from an in-memory source, and in a second fixture from the small game, then
// checks what its controls show and what clicks pass on. The source holds the running title, an
// optional next title for each chain and a log of accepted chains. A test sets these fields, calls
// OnEvent(1) so that the page reads them, and compares the label, the rows and the log. The page
// is given the source's address in SetUp and loses it in TearDown. The modal test closes the page
// from inside a message loop of its own.
class FakeQuests : public QuestSource
{
public:
    bool CurrentTitle(std::u16string& title) override
    {
        if (!current)
            return false;
        title = *current;
        return true;
    }
    // The chain is used as an index without a check, so it must be 0 to 2. On false the title
    // keeps whatever the caller had in it.
    bool NextOpenTitle(int chain, std::u16string& title) override
    {
        const auto& next = nextOpen[static_cast<std::size_t>(chain)];
        if (!next)
            return false;
        title = *next;
        return true;
    }
    bool Accept(int chain) override
    {
        // Logged before the result is known, so even a call for a finished chain would leave a
        // trace and an empty log proves that no call came.
        accepted.push_back(chain);
        // Accepting copies the chain's next title into the running one and leaves nextOpen as it
        // was. For a chain without a title this empties current, and the call returns false.
        current = nextOpen[static_cast<std::size_t>(chain)];
        return current.has_value();
    }

    std::optional<std::u16string> current;
    std::array<std::optional<std::u16string>, 3> nextOpen;
    std::vector<int> accepted;
};

class QuestPanelTest : public PagesFixture
{
protected:
    void SetUp() override
    {
        PagesFixture::SetUp();
        page = &PageAs<QuestPanel>(kQuestPanel);
        page->SetSource(&quests);
    }
    void TearDown() override
    {
        // The page gives up the source before the base teardown, as the source belongs to this
        // fixture and not to the page.
        page->SetSource(nullptr);
        PagesFixture::TearDown();
    }
    // GetText may return null, from which a string must not be built, so null is read as an empty
    // text.
    static std::u16string Text(const Control& control) { return control.GetText() ? control.GetText() : u""; }

    FakeQuests quests;
    QuestPanel* page = nullptr;
};

TEST_F(QuestPanelTest, ShowsTheRunningQuestOrEachChainsNextQuest)
{
    struct Case
    {
        const char* name;
        std::optional<std::u16string> current;
        std::array<std::optional<std::u16string>, 3> next;
        bool rowsShown;
        std::array<std::u16string, 3> rowTexts;
        std::array<bool, 3> rowsEnabled;
    };
    const std::u16string done(QuestPanel::kAllCompleted);
    // The last case leaves its row texts and states empty because hidden rows are compared for
    // visibility alone.
    const std::vector<Case> cases{
        {"every chain offers a quest",
         std::nullopt,
         {u"Q1", u"Q2", u"Q3"},
         true,
         {u"Q1", u"Q2", u"Q3"},
         {true, true, true}},
        {"every chain finished", std::nullopt, {}, true, {done, done, done}, {false, false, false}},
        {"one chain finished",
         std::nullopt,
         {u"Q1", std::nullopt, u"Q3"},
         true,
         {u"Q1", done, u"Q3"},
         {true, false, true}},
        {"a quest runs", u"Running", {u"Q1", u"Q2", u"Q3"}, false, {}, {}},
    };
    for (const Case& c : cases) {
        quests.current = c.current;
        quests.nextOpen = c.next;
        // One page serves all cases, so each refresh must undo the case before it: rows 0 and 2
        // are disabled by the second case and have to be enabled again by the third.
        page->OnEvent(1);
        EXPECT_TRUE(page->CloseControl()->IsVisible()) << c.name;
        // The label and the rows exclude each other: a running quest shows the label, no running
        // quest shows the three rows.
        EXPECT_EQ(page->CurrentLabel()->IsVisible(), !c.rowsShown) << c.name;
        if (!c.rowsShown) {
            EXPECT_EQ(Text(*page->CurrentLabel()), *c.current) << c.name;
        }
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(page->Row(r)->IsVisible(), c.rowsShown) << c.name << " row " << r;
            if (!c.rowsShown)
                continue;
            EXPECT_EQ(Text(*page->Row(r)), c.rowTexts[static_cast<std::size_t>(r)]) << c.name << " row " << r;
            EXPECT_EQ(page->Row(r)->IsEnabled(), c.rowsEnabled[static_cast<std::size_t>(r)])
                << c.name << " row " << r;
        }
    }
}

TEST_F(QuestPanelTest, ChoosingAnOpenRowAcceptsItsQuestAndShowsIt)
{
    quests.nextOpen = {u"Q1", std::nullopt, u"Q3"};
    page->OnEvent(1);
    page->Row(1)->FireEvent(kEventClick, EventArgs{});
    EXPECT_TRUE(quests.accepted.empty()) << "a finished chain's row is disabled";
    page->Row(2)->FireEvent(kEventClick, EventArgs{});
    // The log holds the chain's number, which is also the row's: row 2 gives chain 2.
    EXPECT_EQ(quests.accepted, std::vector<int>{2});
    EXPECT_TRUE(page->CurrentLabel()->IsVisible());
    EXPECT_EQ(Text(*page->CurrentLabel()), u"Q3");
    EXPECT_FALSE(page->Row(0)->IsVisible());
    // Row 0 still has an open quest behind it, so a click that got through would make the log {2,
    // 0}.
    page->Row(0)->FireEvent(kEventClick, EventArgs{});
    EXPECT_EQ(quests.accepted, std::vector<int>{2}) << "hidden rows take no clicks";
}

TEST_F(QuestPanelTest, CloseControlEndsTheModalRequest)
{
    ASSERT_TRUE(pages->ShowPage(u"quest_list", 0));
    int loops = 0;
    // The click is fired while the panel is still modal. A count of 1 afterwards shows that this
    // one click was enough and the loop was not entered again.
    manager->SetMessageLoop([&] {
        ++loops;
        EXPECT_EQ(manager->Modal(), page->GetPanel());
        page->CloseControl()->FireEvent(kEventClick, EventArgs{});
        return true;
    });
    Frame();
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(pages->RequestActive());
    EXPECT_EQ(manager->Modal(), nullptr);
}

// With the small game: the chains' quests, and choosing one makes its chain current and runs
// its "accept" event.
class QuestGameTest : public PagesFixture
{
protected:
    bool WithGame() const override { return true; }
    static std::u16string Text(const Control& control) { return control.GetText() ? control.GetText() : u""; }
};

TEST_F(QuestGameTest, ChoosingAChainAcceptsItsNextOpenQuest)
{
    // The three chains cover the three situations: chain 0 has an open quest, chain 1 a completed
    // one, and chain 2 gets none.
    AddQuest(0, u"Find the ledger", false);
    AddQuest(1, u"Old job", true);
    auto& page = PageAs<QuestPanel>(kQuestPanel);
    page.OnEvent(1);
    EXPECT_EQ(Text(*page.Row(0)), u"Find the ledger");
    EXPECT_EQ(Text(*page.Row(1)), QuestPanel::kAllCompleted) << "its only quest is completed";
    EXPECT_EQ(Text(*page.Row(2)), QuestPanel::kAllCompleted) << "an empty chain";
    EXPECT_FALSE(page.Row(2)->IsEnabled());
    // -1 stands for no current chain, since 0 is a valid one.
    EXPECT_EQ(CurrentQuestChain(), -1);

    page.Row(0)->FireEvent(kEventClick, EventArgs{});
    EXPECT_EQ(CurrentQuestChain(), 0);
    const std::vector<std::string>& events = QuestEventsRun();
    // The event is searched for rather than the whole list compared, so other quest events may run
    // beside it.
    EXPECT_NE(std::find(events.begin(), events.end(), "Find the ledger:accept"), events.end());
    EXPECT_TRUE(page.CurrentLabel()->IsVisible());
    EXPECT_EQ(Text(*page.CurrentLabel()), u"Find the ledger");
    EXPECT_FALSE(page.Row(0)->IsVisible());
}

} // namespace
} // namespace screentest
