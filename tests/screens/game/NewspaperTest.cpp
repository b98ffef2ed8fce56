// The newspaper page: which queued items and fillers fill the slots, bylines, the body's line
// pictures, when the page is rebuilt, and its close button.
#include <map>
#include <set>

#include "NewsQuestWorld.h"
#include "PagesFixture.h"

#include "core/Timer.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIManager.h"

namespace screentest {
namespace {

using gameworld::NewsText;

// Queued items and filler replies whose variants come round in order.
class FakeNews : public NewsSource
{
public:
    std::vector<NewsText> TakeItems() override
    {
        // Counts the calls, by which the tests tell how often the page was built.
        ++takes;
        std::vector<NewsText> taken;
        // The swap empties the queue, so an item is handed out only once, whether or not the page
        // finds a slot for it.
        taken.swap(queue);
        return taken;
    }
    bool Stale() override { return stale; }
    // The mark stays until the page reports that it was built; without that report every draw
    // would build again.
    void Built() override { stale = false; }
    bool ChooseFiller(std::u16string_view replyName, int tries,
                      const std::function<bool(std::u16string_view)>& taken, NewsText& out) override
    {
        // An unknown name or one without texts gives false and leaves the result untouched.
        auto found = fillers.find(std::u16string(replyName));
        if (found == fillers.end() || found->second.empty())
            return false;
        // Each reply has its own position, which goes on from call to call; a new name starts at
        // 0.
        std::size_t& next = nextVariant[found->first];
        // Stops at the first heading not yet taken. After "Filler one" fills a slot, the next call
        // meets the second "Filler one", skips it and returns "Filler two". If all tries hit taken
        // headings, the last one is kept and the call still succeeds.
        for (int i = 0; i < tries; ++i) {
            out = NewsText{};
            // The position only grows, and the remainder brings it round: with three texts,
            // position 3 is the first again.
            out.heading = found->second[next++ % found->second.size()];
            if (!taken(out.heading))
                break;
        }
        return true;
    }

    std::vector<NewsText> queue;
    std::map<std::u16string, std::vector<std::u16string>> fillers{
        {u"NP_Headline", {u"Filler headline"}},
        {u"NP_Article", {u"Filler one", u"Filler one", u"Filler two"}},
        {u"NP_Advertisement", {u"Filler advert"}},
    };
    std::map<std::u16string, std::size_t> nextVariant;
    bool stale = false;
    int takes = 0;
};

NewsText Item(int kind, std::u16string heading, std::u16string subject = {})
{
    NewsText item;
    item.kind = kind;
    item.heading = std::move(heading);
    // Read before the move below, after which the string can no longer be relied on.
    item.hasSubject = !subject.empty();
    item.subjectName = std::move(subject);
    return item;
}

class NewspaperTest : public PagesFixture
{
protected:
    void SetUp() override
    {
        PagesFixture::SetUp();
        ResetRandom();
        paper = PageAs<NewspaperPanel>(kNewspaper).GetNewspaper();
        ASSERT_NE(paper, nullptr);
        // The page gets only a pointer; the news stays a member of this fixture.
        paper->SetSource(&news);
    }
    void TearDown() override
    {
        // Detached before the pages are taken down, so that none of them keeps a pointer into this
        // test.
        paper->SetSource(nullptr);
        PagesFixture::TearDown();
    }
    std::vector<std::u16string> Headings() const
    {
        std::vector<std::u16string> headings;
        // Slot 0 is the headline, slots 1 and 2 are the articles.
        for (int s = 0; s < 3; ++s)
            headings.push_back(paper->Slot(s).heading);
        return headings;
    }

    FakeNews news;
    Newspaper* paper = nullptr;
};

TEST_F(NewspaperTest, EmptyQueueShowsFillersWithoutRepeatingAHeading)
{
    paper->Rebuild();
    // The article reply holds "Filler one" twice in a row, so the second article shows that a
    // repeated heading is skipped.
    EXPECT_EQ(Headings(), (std::vector<std::u16string>{u"Filler headline", u"Filler one", u"Filler two"}));
    const std::vector<int> kinds{paper->Slot(0).kind, paper->Slot(1).kind, paper->Slot(2).kind};
    // The fake source leaves the kind alone, so these values come from the slots.
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 1}));
    // Only the first three slots are filled; any beyond them must hold no article.
    for (int s = 0; s < Newspaper::kSlots; ++s)
        EXPECT_EQ(paper->ArticleAt(s) != nullptr, s < 3) << "slot " << s;
    EXPECT_EQ(paper->ArticleAt(0)->Heading().GetText(), std::u16string(u"Filler headline"));
}

TEST_F(NewspaperTest, QueuedItemsTakeTheSlotsOfTheirKindInQueueOrder)
{
    struct Case
    {
        const char* name;
        std::vector<NewsText> queue;
        std::vector<std::u16string> headings;
    };
    // Each case gives the queue and the three headings expected from it. In the last one the
    // queued "Filler one" takes the first article slot, so the filler for the second is refused
    // twice before "Filler two" fits. This needs at least three tries.
    const std::vector<Case> cases{
        {"two articles fill both article slots, a third is not shown",
         {Item(1, u"A1"), Item(1, u"A2"), Item(1, u"A3")},
         {u"Filler headline", u"A1", u"A2"}},
        {"a headline queued after an article still takes the headline slot",
         {Item(1, u"A1"), Item(0, u"H1")},
         {u"H1", u"A1", u"Filler one"}},
        {"a second headline is not shown",
         {Item(0, u"H1"), Item(0, u"H2")},
         {u"H1", u"Filler one", u"Filler two"}},
        {"an advertisement has no slot in any layout",
         {Item(2, u"Ad")},
         {u"Filler headline", u"Filler one", u"Filler two"}},
        {"a filler never repeats a queued heading",
         {Item(1, u"Filler one")},
         {u"Filler headline", u"Filler one", u"Filler two"}},
    };
    for (const Case& c : cases) {
        news.queue = c.queue;
        // Fillers start from their first text in each case; otherwise the expected headings would
        // depend on the cases before.
        news.nextVariant.clear();
        paper->Rebuild();
        EXPECT_EQ(Headings(), c.headings) << c.name;
        // Items without a slot, such as A3, H2 and the advertisement, are taken from the queue as
        // well and do not wait for the next page.
        EXPECT_TRUE(news.queue.empty()) << c.name;
    }
}

TEST_F(NewspaperTest, BylineOnlyForTheHeadlineAboutACitizen)
{
    // Both items have a subject, so the missing second byline is due to the slot.
    news.queue = {Item(0, u"Boss caught", u"Kim"), Item(1, u"Side story", u"Lee")};
    paper->Rebuild();
    EXPECT_EQ(paper->ArticleAt(0)->Byline(), u"- by Kim");
    EXPECT_EQ(paper->ArticleAt(1)->Byline(), u"") << "article slots carry no byline";
    // A filler has no subject even where one was queued before.
    news.queue.clear();
    paper->Rebuild();
    EXPECT_EQ(paper->ArticleAt(0)->Byline(), u"");
}

TEST_F(NewspaperTest, MissingFillerReplyLeavesAnEmptyArticle)
{
    // With no replies left, each request for a filler fails.
    news.fillers.clear();
    paper->Rebuild();
    ASSERT_NE(paper->ArticleAt(1), nullptr);
    EXPECT_EQ(paper->Slot(1).heading, u"");
    // The slot keeps its kind even without a text.
    EXPECT_EQ(paper->Slot(1).kind, 1);
    // Nothing is compared here: drawing empty articles only has to get through.
    paper->Draw(0, 0, 0);
}

TEST_F(NewspaperTest, BodiesAreParagraphsOfLinePicturesThatFitTheColumns)
{
    const NewsLinePictures& lines = paper->Lines();
    ASSERT_EQ(lines.lineWidth, 60);
    ASSERT_EQ(lines.lineHeight, 10);
    // Sets make it quick to ask to which of the three groups of pictures an entry belongs.
    const std::set<int> starts(lines.start.begin(), lines.start.end());
    const std::set<int> normals(lines.normal.begin(), lines.normal.end());
    const std::set<int> ends(lines.end.begin(), lines.end.end());
    // The layout and the body can differ from build to build, so the rules are checked over twenty
    // pages.
    for (int round = 0; round < 20; ++round) {
        news.queue = {Item(0, u"Headline about a long day in the city", u"Kim")};
        paper->Rebuild();
        const auto& layout = Newspaper::kLayoutSlots[static_cast<std::size_t>(paper->CurrentLayout())];
        for (int s = 0; s < 3; ++s) {
            const Article& article = *paper->ArticleAt(s);
            const NewspaperLayoutSlot& record = layout[static_cast<std::size_t>(s)];
            // A column takes 70: a line of 60 and a gap of 10. A slot 150 wide has 150 / 70 = 2
            // columns.
            EXPECT_EQ(article.Columns(), record.width / 70);
            // There is no gap after the last column, so two columns cover 2 * 70 - 10 = 130.
            EXPECT_EQ(article.ColumnAreaWidth(), article.Columns() * 70 - 10);
            // The height is rounded down to whole lines of 10: 128 becomes 120.
            EXPECT_EQ(article.ColumnHeight(), record.height / 10 * 10);
            const std::vector<int>& body = article.Body();
            const int n = article.LineCount();
            ASSERT_GE(n, 1);
            // The body may hold one entry more than there are lines to draw.
            ASSERT_TRUE(int(body.size()) == n || int(body.size()) == n + 1) << body.size() << " for " << n;
            // Each paragraph: a start line, up to three normal lines, an end line (the last may
            // stop early with its end line).
            std::size_t i = 0;
            // Each pass reads one paragraph and moves i beyond its end line, so a body cut off
            // inside a paragraph is noticed.
            while (i < body.size()) {
                ASSERT_TRUE(starts.count(body[i])) << "entry " << i;
                ++i;
                int normalCount = 0;
                while (i < body.size() && normals.count(body[i])) {
                    ++i;
                    ++normalCount;
                }
                EXPECT_LE(normalCount, 3);
                // This has to stop the test, as the next line reads the entry at i.
                ASSERT_LT(i, body.size()) << "every paragraph ends with an end line";
                EXPECT_TRUE(ends.count(body[i])) << "entry " << i;
                ++i;
            }
        }
    }
}

TEST_F(NewspaperTest, HeadlinePictureAndBodyColumnsStayInsideTheArticle)
{
    std::filesystem::create_directories(root / "GameData" / "News");
    testdata::WritePicture(root / "GameData" / "News" / "raid.pic", 40, 30, 0xFF000000);
    NewsText headline = Item(0, u"Raid at the docks", u"Kim");
    headline.picture = u"GameData\\News\\raid.pic";
    news.queue = {headline};
    paper->Rebuild();
    const Article& article = *paper->ArticleAt(0);
    // Stops here if the picture was not loaded, since all places below count on it.
    ASSERT_GE(article.PictureId(), 0);
    const NewspaperLayoutSlot& record =
        Newspaper::kLayoutSlots[static_cast<std::size_t>(paper->CurrentLayout())][0];
    // The article is drawn at 100, 50, and the slot's own place in the layout is added to that.
    const int x = 100 + record.x, y = 50 + record.y;

    // Drops the calls recorded so far, so the quads below belong to this one draw.
    device->calls.clear();
    paper->ArticleAt(0)->Draw(100, 50);
    const std::vector<Rect> quads = Quads();
    ASSERT_EQ(int(quads.size()), 1 + article.LineCount()) << "the picture, then one quad per line";
    // Below the heading (no font here: height 0) one line, the byline's line, then the picture
    // stretched over two columns and thirteen lines.
    const int bodyTop = y + 10 + 10;
    // The picture is 40 by 30 but fills 120 by 130. It is two line widths broad, without the gap
    // between the columns.
    EXPECT_EQ(quads[0], (Rect{x, bodyTop, x + 2 * 60, bodyTop + 13 * 10}));
    // Thirteen lines of picture and one empty line: the text starts 140 below the picture's top.
    const int belowPicture = bodyTop + 14 * 10;
    EXPECT_EQ(quads[1].left, x);
    EXPECT_EQ(quads[1].top, belowPicture);
    for (std::size_t i = 1; i < quads.size(); ++i) {
        const Rect& line = quads[i];
        EXPECT_EQ(line.right - line.left, 60) << i;
        // The first column starts at the article's left edge and each further one 70 to the right,
        // so the distance must divide evenly.
        EXPECT_EQ((line.left - x) % 70, 0) << "columns 70 apart, line " << i;
        const int column = (line.left - x) / 70;
        EXPECT_LT(column, article.Columns()) << i;
        // Only the first two columns lie under the picture. Columns from the third on have nothing
        // above them and may start level with its top.
        EXPECT_GE(line.top, column < 2 ? belowPicture : bodyTop) << i;
        EXPECT_LE(line.bottom, y + article.ColumnHeight()) << i;
    }
}

TEST_F(NewspaperTest, PageIsRebuiltOnlyWhenClearedOrStale)
{
    paper->Draw(0, 0, 0);
    EXPECT_EQ(news.takes, 1) << "built at the first draw";
    paper->Draw(0, 0, 0);
    // The second draw takes nothing, so the count stays at 1.
    EXPECT_EQ(news.takes, 1);
    news.stale = true;
    paper->Draw(0, 0, 0);
    // The fake clears its mark once the page is built, so this draw adds exactly one.
    EXPECT_EQ(news.takes, 2) << "the game's queue changed";
    // Clearing removes the articles at once but does not build; the next draw does.
    paper->ClearArticles();
    EXPECT_EQ(paper->ArticleAt(0), nullptr);
    EXPECT_TRUE(paper->IsDirty());
    paper->Draw(0, 0, 0);
    EXPECT_EQ(news.takes, 3);
    EXPECT_NE(paper->ArticleAt(0), nullptr);
}

TEST_F(NewspaperTest, CloseButtonEndsTheModalRequest)
{
    auto& page = PageAs<NewspaperPanel>(kNewspaper);
    // Only places the request; the page opens in the frame below.
    pages->RequestPanel(kNewspaper);
    int loops = 0;
    manager->SetMessageLoop([&] {
        ++loops;
        // Inside the loop the requested page must be the modal one.
        EXPECT_EQ(manager->Modal(), page.GetPanel());
        // The click ends the modal state from within the loop, as a player's click would.
        page.GetPanel()->FindControl(u"close")->FireEvent(kEventClick, EventArgs{});
        return true;
    });
    // Runs the request to its end: the page opens, the loop is called once and the button closes
    // it.
    Frame();
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(page.openings, 1);
    EXPECT_FALSE(pages->RequestActive());
    EXPECT_EQ(manager->Modal(), nullptr);
    // Without a request the button does nothing.
    page.Close();
    EXPECT_FALSE(pages->RequestActive());
}

// With the small game: the page reads the game's queue, resolves subjects, takes the scenario's
// fillers and is built again after the turn.
class NewspaperGameTest : public PagesFixture
{
protected:
    bool WithGame() const override { return true; }
    // Fetches the newspaper from its page on each call.
    Newspaper& Paper() const { return *PageAs<NewspaperPanel>(kNewspaper).GetNewspaper(); }
};

TEST_F(NewspaperGameTest, QueuedItemsAndFillersFillThePageOnce)
{
    AddNewsReply(u"NP_Headline", {u"Quiet night"});
    // The repeated text gives the two article slots a chance to show the same heading, which the
    // check below rules out.
    AddNewsReply(u"NP_Article", {u"Rain again", u"Rain again", u"Market day"});
    AddNewsReply(u"Raid", {u"Police raid the docks"});
    // The subject is given as an identifier, and the page has to find the name for the byline from
    // it.
    QueueNews(u"Raid", 0, game->CitizenId(u"Kim"));
    QueueNews(u"Raid", 0, game->CitizenId(u"Kim"));
    EXPECT_EQ(QueuedNewsCount(), 1) << "the same variant is queued once";

    Paper().Draw(0, 0, 0);
    EXPECT_EQ(Paper().Slot(0).heading, u"Police raid the docks");
    EXPECT_EQ(Paper().ArticleAt(0)->Byline(), u"- by Kim");
    // Only the difference is checked, so the order in which the variants are chosen does not
    // matter.
    EXPECT_NE(Paper().Slot(1).heading, Paper().Slot(2).heading);
    // Drawing has taken the item out of the game's queue.
    EXPECT_EQ(QueuedNewsCount(), 0);

    // Drawn again in the same turn, the page stays as it was built.
    const Article* built = Paper().ArticleAt(0);
    Paper().Draw(0, 0, 0);
    // The same address means the article was kept and not built again.
    EXPECT_EQ(Paper().ArticleAt(0), built);

    // After the turn the page is built anew from the fillers.
    gameworld::EndTurn();
    Paper().Draw(0, 0, 0);
    // The queue is empty by now, so the headline comes from the only filler, which has no subject
    // and thus no byline.
    EXPECT_EQ(Paper().Slot(0).heading, u"Quiet night");
    EXPECT_EQ(Paper().ArticleAt(0)->Byline(), u"");
}

} // namespace
} // namespace screentest
