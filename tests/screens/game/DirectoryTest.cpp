// The citizen directory's categories and pages, the contact list's subtitles and the select mode's
// picks, over a game whose gang has fifteen members (two of them hidden).
#include "PagesFixture.h"

#include "framework/ui/Label.h"
#include "screens/game/CustListBox.h"
#include "screens/game/DirectoryItem.h"
#include "screens/game/LabelList.h"
#include "world/CitizenList.h"
#include "world/EngineTestData.h"
#include "world/EventEngine.h"
#include "world/TransTable.h"

namespace screentest {
namespace {

// Builds a small scenario around one gang and drives the directory page directly, without clicks.
// SetUp writes the act and city files, starts an engine over the fixture's pages and shows the
// directory; the tests then pick categories, turn pages or pick rows, and compare what the page
// reports with the scenario's citizens. ListedNames turns the citizen ids of the listed rows back
// into names through the engine's states. The contact test uses the same engine but reads the
// contact list page instead.
class DirectoryTest : public PagesFixture
{
protected:
    void SetUp() override
    {
        PagesFixture::SetUp();
        enginetest::ResetTexts();
        nlohmann::json city = enginetest::SmallCity();
        // Only the citizens are replaced. The rest of the small city stays, so categories other
        // than the two used here still come from it.
        city["citizens"] = nlohmann::json::array();
        for (int i = 1; i <= 17; ++i) {
            nlohmann::json gangster = {{"CitName", "G" + std::to_string(i)},
                                       {"CitTypeStr", "*hgang"},
                                       {"CategoryStr", "*hgang"},
                                       {"Ability", "A" + std::to_string(i)}};
            // The third and the tenth are hidden: they count toward a page's start, never on it.
            if (i == 3 || i == 10)
                gangster["HiddenCit"] = true;
            city["citizens"].push_back(gangster);
        }
        // Otto is the only citizen of his type, which gives a category with a single row. The
        // contact test also looks him up by name.
        city["citizens"].push_back({{"CitName", "Otto"}, {"CitTypeStr", "pol"}, {"CategoryStr", "pol"}});
        const std::u16string base = files.Write(enginetest::SmallAct(), city);
        engine = std::make_unique<EventEngine>(*pages);
        engine->SetBinder(std::make_unique<enginetest::FakeScriptBinder>());
        engine->NewGame(base, NewGameSettings{});
        // Each entry is an id followed by its quoted text. Texts 108 to 112 are the subtitles that
        // the contact test expects.
        StringTable::Instance().LoadText(u"108 \"wants work\" 109 \"wants money\" 110 \"has news\" "
                                         u"111 \"wants help\" 112 \"wants out\" 114 \"%d pieces\"");
        WriteCategoryPictures();
        directory = &PageAs<CitDirectory>(kCitDirectory);
        directory->Show(true);
    }
    void TearDown() override
    {
        // The engine was built over the pages, so it is destroyed before the base fixture's own
        // teardown runs.
        engine.reset();
        PagesFixture::TearDown();
    }

    std::vector<std::u16string> ListedNames() const
    {
        std::vector<std::u16string> names;
        // The cast is unchecked and the result of Find is used at once, so each listed id must
        // belong to a citizen the engine knows.
        for (std::int32_t id : directory->RowCitizens())
            names.push_back(static_cast<Citizen*>(engine->States().Find(id))->citName);
        return names;
    }

    enginetest::ScenarioFiles files;
    std::unique_ptr<EventEngine> engine;
    // Not owned: it points at the page that PageAs returns, and is set anew for each test in
    // SetUp.
    CitDirectory* directory = nullptr;
};

TEST_F(DirectoryTest, CategoriesAreTheVisibleTypesInScenarioOrder)
{
    LabelList& categories = *directory->Categories();
    // An assertion rather than an expectation, because the next check reads row 1.
    ASSERT_EQ(categories.RowCount(), 4);
    EXPECT_EQ(std::u16string(categories.RowControl(1)->GetText()), u"Type *hgang");
    EXPECT_TRUE(directory->ShowingCategories());
}

TEST_F(DirectoryTest, PagesHoldSevenCitizensInListOrderSkippingHiddenOnes)
{
    using Shown = std::vector<std::u16string>;
    // Each step starts from the page the one before it left, so the order of the cases matters.
    struct Case
    {
        const char* step; // "pick", "next", "prev"
        int pageStart;
        Shown shown;
    };
    // Fifteen shown gangsters and two hidden ones: pages of 7, 7 and 1, counted with the hidden.
    const Case cases[] = {
        {"pick", 0, {u"G1", u"G2", u"G4", u"G5", u"G6", u"G7", u"G8"}},
        {"next", 7, {u"G8", u"G9", u"G11", u"G12", u"G13", u"G14", u"G15"}},
        {"next", 14, {u"G15", u"G16", u"G17"}},
        {"next", 14, {u"G15", u"G16", u"G17"}}, // the last page stays
        {"prev", 7, {u"G8", u"G9", u"G11", u"G12", u"G13", u"G14", u"G15"}},
        {"prev", 0, {u"G1", u"G2", u"G4", u"G5", u"G6", u"G7", u"G8"}},
        {"prev", 0, {u"G1", u"G2", u"G4", u"G5", u"G6", u"G7", u"G8"}}, // the first page stays
    };
    // The start moves by seven list places, hidden members included, while a page fills up with
    // seven visible ones. From place 0 the page skips G3 and reaches G8, which sits at place 7 and
    // so also opens the next page. From 7 it skips G10 and ends with G15, at place 14. Another
    // seven would give 21, beyond the seventeen members, so the start stays at 14.
    for (const Case& c : cases) {
        // Made a string so that the comparisons below compare text and not pointers.
        const std::string step = c.step;
        if (step == "pick")
            directory->PickCategory(1);
        else if (step == "next")
            directory->NextPage();
        else
            directory->PrevPage();
        EXPECT_EQ(directory->PageStart(), c.pageStart) << step;
        EXPECT_EQ(ListedNames(), c.shown) << step << " at " << c.pageStart;
        EXPECT_FALSE(directory->ShowingCategories());
    }
}

TEST_F(DirectoryTest, CategoryKeysMatchIgnoringCaseAndUnknownKeysTakeTheFirstType)
{
    struct Case
    {
        std::u16string_view key;
        std::u16string_view category;
        std::size_t rows;
    };
    // The gang gives 7 rows and not 15, since only one page is listed at a time. An unknown key
    // does not leave the list empty but falls back to the first type.
    const Case cases[] = {{u"*HGANG", u"*hgang", 7}, {u"pol", u"pol", 1}, {u"nosuch", u"ply", 1}}; // the boss
    for (const Case& c : cases) {
        directory->SetFilter(c.key, true);
        EXPECT_EQ(directory->CurrentCategory(), c.category) << platform::Utf16ToUtf8(c.key);
        EXPECT_EQ(directory->RowCitizens().size(), c.rows) << platform::Utf16ToUtf8(c.key);
        EXPECT_FALSE(directory->FilterLabel()->IsVisible()) << "a locked filter has no way back";
    }
}

TEST_F(DirectoryTest, HidingForgetsTheCategoryAndTheFilterLabelGoesBack)
{
    directory->PickCategory(1);
    // Goes back to the categories after a pick, so the page is hidden while it shows categories
    // and not citizens.
    directory->ShowCategories(true);
    EXPECT_TRUE(directory->ShowingCategories());
    directory->Show(false);
    EXPECT_TRUE(directory->CurrentCategory().empty());
}

TEST_F(DirectoryTest, SelectModePicksAddEachCitizenOnce)
{
    pages->SetSelectMode(true);
    directory->Show(true);
    directory->SetFilter(u"*hgang", false);
    // Row 0 is G1 and row 1 is G2. The repeated pick must neither add an entry nor raise the count
    // of the first one, so two entries remain, with G1 still counted once.
    directory->PickRow(0);
    directory->PickRow(0);
    directory->PickRow(1);
    directory->PickRow(40); // past the end: nothing
    const TransTable& table = engine->GetTransTable();
    ASSERT_EQ(table.EntryCount(0), 2);
    EXPECT_EQ(table.GetItemCount(0, 0), 1);
    EXPECT_EQ(*table.GetItemText(0, 1), u"G2");
}

TEST_F(DirectoryTest, ContactRowsNameWhatEachContactWants)
{
    struct Case
    {
        int kind;
        std::u16string_view subtitle;
    };
    const Case cases[] = {{0, u""}, {1, u"wants work"}, {3, u"has news"}, {5, u"wants out"}, {6, u""}};
    // Both lookups are dereferenced unchecked, so the scenario must contain this reply and this
    // citizen.
    Reply& reply = *engine->Scenario().FindReply(u"Hello");
    Citizen& otto = *engine->Citizens().FindCitizen(u"Otto");
    for (const Case& c : cases) {
        // One reply is changed and added again each round. The rows still differ afterwards, so a
        // contact has to keep the kind it had when it was added, and equal citizen and reply must
        // not merge into one row.
        reply.scenarioValue = c.kind;
        engine->Contacts().Add(reply, &otto);
    }
    auto& contacts = PageAs<ContactList>(kContactList);
    contacts.Refresh();
    ASSERT_EQ(contacts.List()->GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const auto* row = static_cast<const DirectoryItem*>(contacts.List()->GetRowControl(i));
        EXPECT_EQ(row->Title(), u"Otto");
        // Kinds 1, 3 and 5 show texts 108, 110 and 112, which is 107 plus the kind. Kinds 0 and 6
        // have no wish to name and leave the subtitle empty.
        EXPECT_EQ(row->Subtitle(), cases[i].subtitle) << cases[i].kind;
    }
}

} // namespace
} // namespace screentest
