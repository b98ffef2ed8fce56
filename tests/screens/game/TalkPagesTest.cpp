// The talk screen, the activity panel, the transaction table and the detail pages on a small game:
// talks, gifts, an activity with a crew and gear seen in the task list the next day, the tables,
// and both detail pages, driven through the page objects on the recording device.
#include <string>

#include "PagesFixture.h"
#include "TalkGame.h"
#include "framework/ui/Label.h"
#include "framework/ui/StatusBar.h"
#include "screens/game/ActLabelList.h"
#include "screens/game/ActivityPanel.h"
#include "screens/game/BusinessDetail.h"
#include "screens/game/CitizenDetail.h"
#include "screens/game/DropPicture.h"
#include "screens/game/GameCtrl.h"
#include "screens/game/LabelList.h"
#include "screens/game/TaskListPanel.h"
#include "screens/game/TransTablePage.h"
#include "screens/game/VLabelList.h"

namespace screentest {
namespace {

// Drives talks on the small game by sending events to the pages' controls, then compares the texts
// shown, the log of script events and the tables the game copied. OpenTalk sets the partner and
// opens the talk screen and the activity panel; the detail page and the transaction table follow
// from the talk. A click carries its row in the event's value, a drop carries the item's id.
// Expected words come from the scenario's replies or from the string table filled in SetUp. Tests
// that hold several talks close all pages in between.
class TalkPagesTest : public PagesFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the root folder and the pages used below come from
        // it.
        PagesFixture::SetUp();
        // Each of the six citizens gets a picture in both sizes, under the file name the scenario
        // builds from the citizen's name.
        for (const char* name : {"Gina", "Otto", "Tom", "Marta", "Bea", "Ivo"})
            for (const char* folder : {"Avatar", "AvatarSmall"}) {
                std::filesystem::create_directories(root / "GameData" / folder);
                testdata::WritePicture(root / "GameData" / folder / (std::string(name) + ".pic"), 20, 30,
                                       0xFF806040);
            }
        std::filesystem::create_directories(root / "GameData" / "Items");
        testdata::WritePicture(root / "GameData" / "Items" / "Revolver.pic", 40, 40, 0xFF808080);
        // The pages are the game's host, so they must exist before it.
        game = std::make_unique<TalkGame>(*pages);
        // Loaded after the game is built, as its constructor resets the texts. The tests rely on
        // these words: 98 when no reply is found, 127 for amounts such as "$60", and 220 for a
        // task's "who: what".
        StringTable::Instance().LoadText(u"70 \"Trust\" 88 \"Respect\" 97 \"(silence)\" 98 \"(nothing)\" "
                                         u"120 \"nothing\" 127 \"$%d\" 128 \"%d pts\" 220 \"%s: %s\" "
                                         u"288 \"I don't want that.\"");
    }

    void TearDown() override
    {
        // The game refers to the pages as its host and therefore goes before the base fixture
        // takes them down.
        game.reset();
        PagesFixture::TearDown();
    }

    TalkScreen& Talk() const { return PageAs<TalkScreen>(kTalkScreen); }
    ActivityPanel& Panel() const { return PageAs<ActivityPanel>(kActivityPanel); }
    TransTablePage& Table() const { return PageAs<TransTablePage>(kTransTablePage); }
    CitizenDetail& Citizen() const { return PageAs<CitizenDetail>(kCitizenDetail); }
    BusinessDetail& Business() const { return PageAs<BusinessDetail>(kBusinessDetail); }

    // A talk as the city map and the directories open it.
    void OpenTalk(std::u16string_view name)
    {
        // The partner is set before the pages open, so that they open on this citizen.
        Talk().SetCitizen(game->Citizen(name));
        pages->OpenPage(kTalkScreen, kOverlaySlot, false);
        pages->OpenPage(kActivityPanel, kOverlaySlot, false);
    }
    std::u16string Chat() const { return Talk().Chat()->GetText(); }
    std::u16string Text(const Label* label) const { return label->GetText() ? label->GetText() : u""; }
    void ClickRow(int row) const
    {
        EventArgs args;
        args.value = row;
        // The event goes straight to the list, so no pointer position or layout is involved and
        // the row number alone decides.
        Panel().List()->FireEvent(kEventClick, args);
    }
    int RowCount() const { return Panel().List()->RowCount(); }
    std::u16string RowText(int row) const { return Panel().List()->RowControl(row)->GetText(); }
    // Searches everything logged since the game was built, so a hit tells that the event ran at
    // some point and not that it was the latest.
    bool Called(const std::string& call) const
    {
        const auto& calls = game->Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    void Drop(Control& target, std::u16string_view item) const
    {
        // An item name the scenario lacks would be dropped as id 0.
        target.FireEvent(kEventDrop, EventArgs{}, static_cast<std::uintptr_t>(game->Item(item)));
    }
    // Opens the job group of a gang member's talk and lets its title move into place.
    void OpenJob()
    {
        OpenTalk(u"Gina");
        ClickRow(0);
        // Ends as soon as AnimatedRow is 0. The limit of 100 frames keeps a title that does not
        // come to rest from hanging the test.
        for (int i = 0; i < 100 && Panel().AnimatedRow() != 0; ++i)
            Frame();
    }

    std::unique_ptr<TalkGame> game;
};

TEST_F(TalkPagesTest, ATalkGreetsOpensTheDetailPageAndOffersTheTypesChoices)
{
    OpenTalk(u"Tom");
    EXPECT_TRUE(Called("type.kvs:contact"));
    EXPECT_EQ(Chat(), u"Can I help you?") << "the reply named like the type";
    EXPECT_EQ(pages->Current(kLeftSlot), kCitizenDetail);
    SettleSlides();
    EXPECT_EQ(Text(Citizen().NameLabel()), u"Tom");
    // The first tab is named after the partner's type, and opening a group adds that group's key
    // behind it.
    ASSERT_EQ(Panel().Tabs(), std::deque<std::u16string>{u"cit"});
    // The hidden row counts too, so row numbers match the order of the group's activities in the
    // scenario.
    ASSERT_EQ(RowCount(), 3);
    EXPECT_EQ(RowText(0), u"Ask to join");
    EXPECT_TRUE(Panel().List()->RowControl(1)->IsVisible());
    EXPECT_FALSE(Panel().List()->RowControl(2)->IsVisible()) << "its \"visible\" said no";
    EXPECT_FALSE(Shown(kTransTablePage));
    // With no transaction table on screen the panel stands at its place for being alone; with the
    // table it moves below it.
    EXPECT_EQ(Panel().GetPanel()->Left(), ActivityPanel::kAlone.x);
    EXPECT_EQ(Panel().GetPanel()->Top(), ActivityPanel::kAlone.y);

    ClickRow(1); // a reply row
    EXPECT_EQ(Chat(), u"Nice night.");
    ClickRow(0); // an immediate activity
    EXPECT_TRUE(Called("recruit.kvs:run"));
    EXPECT_EQ(Chat(), u"I'm in.") << "the activity's own reply when its script set none";
    EXPECT_EQ(Panel().Tabs(), std::deque<std::u16string>{u"cit"});
}

TEST_F(TalkPagesTest, AGroupRowOpensItsTabAndTheBackRowReturnsWithIdleWords)
{
    OpenJob();
    EXPECT_TRUE(Called("job.kvs:enable"));
    ASSERT_EQ(Panel().Tabs(), (std::deque<std::u16string>{u"*hgang", u"job"}));
    // There is one title fewer than there are tabs: two tabs give one title, and the root alone
    // gives none.
    EXPECT_EQ(Panel().Titles().size(), 1u);
    EXPECT_TRUE(Shown(kTransTablePage)) << "the job needs a crew and gear";
    EXPECT_TRUE(pages->SelectMode());
    // The caption is the name of the job group in the scenario.
    EXPECT_EQ(Text(Table().RightCaption()), u"Crew and gear");
    EXPECT_EQ(Panel().GetPanel()->Top(), ActivityPanel::kBelowTable.y);

    ClickRow(1); // back
    EXPECT_EQ(Panel().Tabs(), std::deque<std::u16string>{u"*hgang"});
    EXPECT_TRUE(Panel().Titles().empty());
    EXPECT_FALSE(Shown(kTransTablePage));
    EXPECT_FALSE(pages->SelectMode());
    // Going back runs the type's idle event and then looks for an idle reply. The scenario has one
    // for "cit" but none for "*hgang", so text 98 appears.
    EXPECT_TRUE(Called("type.kvs:idle"));
    EXPECT_EQ(Chat(), u"(nothing)") << "no idle reply for this type";
    EXPECT_EQ(RowText(0), u"Plan a job");
}

TEST_F(TalkPagesTest, AnActivityWithACrewAndGearRunsAndIsInTheTaskListTheNextDay)
{
    OpenJob();
    Table().AddItem(u"Ivo", u"Ivo", 0, 1);
    // Adding the same key twice must raise the count of one entry and not make a second. The row
    // then reads "2 Revolver", while a count of 1 is left out, as for Ivo.
    Table().AddItem(u"Revolver", u"Revolver", 0, 1);
    Table().AddItem(u"Revolver", u"Revolver", 0, 1);
    ASSERT_TRUE(Table().ShowsPictures());
    EXPECT_EQ(Text(Table().RowName(0)), u"Ivo");
    EXPECT_EQ(Text(Table().RowName(1)), u"2 Revolver");
    // An image number of 0 or more is a loaded picture; a negative one means none.
    EXPECT_GE(Table().RowPicture(1)->Image(), 0);

    ClickRow(0); // the heist: a lasting activity
    // This is the copy made during the heist's "runable", so it proves that the script saw the
    // crew and gear before the table was closed.
    EXPECT_EQ(game->HeistTable(), (std::vector<std::string>{"Ivo x1", "Revolver x2"}));
    EXPECT_EQ(Chat(), u"We go tomorrow.");
    EXPECT_EQ(Panel().Tabs(), std::deque<std::u16string>{u"*hgang"}) << "back at the root";
    EXPECT_FALSE(pages->SelectMode());

    // The day is compared with the one before the turn, so the test does not depend on the day a
    // game starts with.
    const int day = game->Day();
    game->EndTurn();
    EXPECT_EQ(game->Day(), day + 1);
    pages->OpenPage(kTaskList, kLeftSlot, false);
    auto& tasks = PageAs<TaskListPanel>(kTaskList);
    ASSERT_EQ(tasks.List()->RowCount(), 1);
    // Built from text 220, with the gang member who was given the job and the activity's name.
    EXPECT_EQ(std::u16string(tasks.List()->RowControl(0)->GetText()), u"Gina: Hit the counting room");
}

TEST_F(TalkPagesTest, GiftsAreTakenByTheRuleAndRefusedOtherwise)
{
    OpenTalk(u"Gina");
    Drop(*Talk().Avatar(), u"Revolver");
    EXPECT_TRUE(Called("gift.kvs:run"));
    EXPECT_EQ(game->GiftTable(), std::vector<std::u16string>{u"Revolver"}) << "the gift alone in the table";
    // Select mode is on while the gift's script runs although no group with a table was opened, so
    // the script finds the gift as it would find chosen items.
    EXPECT_TRUE(game->SelectModeDuringGift());
    EXPECT_EQ(Chat(), u"Cheers, boss.");
    EXPECT_TRUE(Table().FirstTable()->GetCount() == 0);

    // No rule for brass knuckles; whisky's rule names an activity this scenario lacks: not given.
    for (std::u16string_view item : {u"Knuckles", u"Whisky"}) {
        // The number is copied before the drop. An equal number afterwards shows that a refused
        // gift runs no script event at all.
        const std::size_t calls = game->Calls().size();
        Drop(*Talk().Chat(), item);
        EXPECT_EQ(Chat(), u"I don't want that.") << platform::Utf16ToUtf8(item);
        EXPECT_EQ(game->Calls().size(), calls) << platform::Utf16ToUtf8(item);
    }

    // The police take anything, also on the citizen detail page's lower part.
    pages->CloseAllPages(true);
    OpenTalk(u"Otto");
    // The drop goes to a child control found by name, and the pointer is checked first because
    // Drop takes a reference.
    Control* lower = Citizen().GetPanel()->FindControl(u"bk");
    ASSERT_NE(lower, nullptr);
    Drop(*lower, u"Knuckles");
    // Gina refused the same item, so what is taken depends on the partner's type as well as on the
    // item.
    EXPECT_EQ(Chat(), u"I saw nothing.");
    EXPECT_EQ(game->GiftTable(), std::vector<std::u16string>{u"Knuckles"});
}

TEST_F(TalkPagesTest, AnEmptyTableShowsNothingAndTheViewsFollowTheCount)
{
    OpenJob();
    EXPECT_EQ(Table().FirstTable()->GetCount(), 0);
    EXPECT_TRUE(Table().ShowsPictures());
    for (int row = 0; row < TransTablePage::kRows; ++row) {
        // A negative image number marks a row with no picture.
        EXPECT_LT(Table().RowPicture(row)->Image(), 0) << row;
        EXPECT_EQ(Text(Table().RowName(row)), u"") << row;
    }
    EventArgs click;
    click.param = 0;
    TransTablePage::OnRowClick(u"item", click); // nothing to take back
    EXPECT_EQ(Table().FirstTable()->GetCount(), 0);

    // Four entries are the most that still appear as pictures; the fifth added below switches the
    // page to its list.
    for (const char16_t* key : {u"a", u"b", u"c", u"d"})
        Table().AddItem(key, key, 0, 1);
    EXPECT_TRUE(Table().ShowsPictures());
    Table().AddItem(u"e", u"e", 0, 150);
    EXPECT_FALSE(Table().ShowsPictures()) << "five entries are a list";
    EXPECT_TRUE(Table().FirstTable()->IsVisible());
    EventArgs rightClick;
    // The handler is static and finds its page through the event's parameter, so the page's
    // address is passed as a number.
    rightClick.param = reinterpret_cast<std::uintptr_t>(&Table());
    // Rows count from 0, so 4 is the entry "e" with its 150 pieces.
    rightClick.value = 4;
    rightClick.button = kMouseRight;
    TransTablePage::OnChange(u"TableItem1", rightClick);
    EXPECT_EQ(Table().FirstTable()->GetItemCount(4), 50) << "a right click takes up to 100";
    // The first click took 100 of 150. This one finds 50, takes them all, and the entry disappears
    // because its count has reached 0.
    TransTablePage::OnChange(u"TableItem1", rightClick);
    EXPECT_EQ(Table().FirstTable()->GetCount(), 4);
    EXPECT_TRUE(Table().ShowsPictures()) << "back to pictures at four";
}

TEST_F(TalkPagesTest, BusinessOwnersShowTheirBusinessOwnedByThePlayerOrNot)
{
    struct Case
    {
        const char16_t* owner;
        const char16_t* name;
        const char16_t* income;
        const char16_t* protection;
    };
    // Marta's 60 a day goes through "$%d", while Bea's 0 is shown as text 120. The protection
    // figures are the instances' BuzzDefense values.
    for (const Case& c :
         {Case{u"Marta", u"Quill's Bakery", u"$60", u"1"}, Case{u"Bea", u"The Anchor", u"nothing", u"2"}}) {
        pages->CloseAllPages(true);
        // The slides finish first, so the page of the previous talk is out of the way before the
        // next owner's opens.
        SettleSlides();
        OpenTalk(c.owner);
        EXPECT_EQ(pages->Current(kLeftSlot), kBusinessDetail);
        EXPECT_EQ(Business().ShownBusiness(), game->BusinessOf(c.owner));
        EXPECT_EQ(Text(Business().Name()), c.name);
        EXPECT_EQ(Text(Business().Income()), c.income);
        EXPECT_EQ(Text(Business().Protector()), c.protection);
    }
    // Bea was last in the loop, so these are the bar's figures: base price 6000 and a wealth share
    // of 7.
    EXPECT_EQ(Text(Business().Price()), u"$6000");
    EXPECT_EQ(Text(Business().WealthPer()), u"7 pts");
    EXPECT_EQ(Text(Business().Description()), u"Cold beer");
    // The page keeps its business after the talk.
    pages->CloseAllPages(true);
    // There is no partner at this point, so the refresh has to work from the business the page
    // remembers.
    Business().Refresh();
    EXPECT_EQ(Text(Business().Name()), u"The Anchor");
}

TEST_F(TalkPagesTest, TheCitizenPageShowsGangMembersInFullAndOthersInPart)
{
    OpenTalk(u"Gina");
    EXPECT_TRUE(Citizen().AttributeBar(0)->IsVisible());
    // The first bar shows Strength, which is 3 for each citizen of the scenario.
    EXPECT_EQ(Citizen().AttributeBar(0)->GetValue(), 3);
    EXPECT_EQ(Text(Citizen().TrustLabel()), u"Trust");
    EXPECT_TRUE(Citizen().Skill()->IsVisible());
    // The range -1 to 1 is mapped to 0 to 100: (0.5 + 1) / 2 gives 0.75, hence 75.
    EXPECT_EQ(Citizen().TrustBar()->GetValue(), 75) << "trust 0.5 of -1..1";

    pages->CloseAllPages(true);
    // The arguments are synergy and then trust. The mood is set before the talk opens, so the page
    // shows it without a refresh.
    game->SetMood(u"Tom", -1.0f, -0.5f);
    OpenTalk(u"Tom");
    EXPECT_FALSE(Citizen().AttributeBar(0)->IsVisible());
    EXPECT_EQ(Text(Citizen().TrustLabel()), u"Respect");
    EXPECT_FALSE(Citizen().Skill()->IsVisible());
    EXPECT_TRUE(Citizen().Face(0)->IsVisible()) << "angry";
    EXPECT_FALSE(Citizen().Face(3)->IsVisible());
    // For a partner outside the gang the slots let the mouse through to what lies behind them.
    for (int slot = 0; slot < CitizenDetail::kSlots; ++slot)
        EXPECT_TRUE(Citizen().Slot(slot)->IsMouseTransparent()) << slot;
    // The talk stays open here, so Refresh on the talk screen must carry the new mood over to the
    // detail page.
    game->SetMood(u"Tom", 0.6f, 0.5f);
    Talk().Refresh();
    EXPECT_TRUE(Citizen().Face(3)->IsVisible()) << "happy";
}

TEST_F(TalkPagesTest, AClipNameIsBoundedOnAWholeCharacterAndNotRestarted)
{
    // The two-unit character starts on the last unit allowed. With a bound of 10 there would be
    // nine letters, then its halves as units 10 and 11: a plain cut at 10 would keep half a
    // character, so the name must end after nine.
    std::u16string clip(CitizenDetail::kMaxClipName - 1, u'a');
    clip += u"\xD83C\xDFB2"; // a character of two units across the bound
    clip += std::u16string(100, u'b');
    Citizen().PlayVideo(clip);
    EXPECT_EQ(Citizen().CurrentClip().size(), CitizenDetail::kMaxClipName - 1);
    EXPECT_FALSE(Citizen().Video()->IsVisible()) << "videos are off without settings";
    // The earlier name must survive the call, which is why the same length is expected again.
    Citizen().PlayVideo(u"");
    EXPECT_EQ(Citizen().CurrentClip().size(), CitizenDetail::kMaxClipName - 1)
        << "an empty name does nothing";
}

TEST_F(TalkPagesTest, ScriptsAndANewGameCloseTheTalk)
{
    OpenTalk(u"Gina");
    // The names passed here are those scripts use for the pages, not the page numbers the other
    // tests use.
    EXPECT_TRUE(pages->HidePage(u"talk_screen"));
    EXPECT_FALSE(Shown(kTalkScreen));
    EXPECT_EQ(Talk().CurrentCitizen(), 0) << "hiding ends the talk";
    Talk().Refresh(); // without a partner: nothing
    // The detail page can be brought up by name even with no talk going on.
    EXPECT_TRUE(pages->ShowPage(u"cit_info", 0));
    EXPECT_EQ(pages->Current(kLeftSlot), kCitizenDetail);
    EXPECT_TRUE(pages->ShowPage(u"act_panel", 0));
    EXPECT_TRUE(Shown(kActivityPanel));
    EXPECT_TRUE(pages->HidePage(u"act_panel"));
    EXPECT_FALSE(Shown(kActivityPanel));

    // Two talks in a row fill every page: Marta's leaves a business on the business page, and
    // Gina's job leaves two tabs, the table and select mode.
    OpenTalk(u"Marta");
    OpenJob();
    // Ids and tabs of the old game mean nothing in a new one, so the pages must forget the
    // partner, the business and the open groups together.
    pages->GameReplaced();
    EXPECT_EQ(Talk().CurrentCitizen(), 0);
    EXPECT_TRUE(Panel().Tabs().empty());
    EXPECT_EQ(Business().ShownBusiness(), 0);
    EXPECT_FALSE(Shown(kTransTablePage));
    EXPECT_FALSE(pages->SelectMode());
}

} // namespace
} // namespace screentest
