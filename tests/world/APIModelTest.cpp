// The models the host calls share with the screens: the transaction table and the newspaper queue.
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "world/NewsQueue.h"
#include "world/Reply.h"
#include "world/StateManager.h"
#include "world/TransTable.h"

namespace {

// Exercises two models directly, without a screen or a script. The table tests fill a TransTable
// and read it back by table number and entry index; its mode decides which table an entry lands in
// and how many entries stay, so SetMode has to come before the adds. The queue tests build a
// Reply, let it choose a variant and hand it to NewsQueue, which keeps its own formatted text.
// That order matters too, because AddNews throws for a reply without a chosen variant.
TEST(TransTableTest, ModesRouteAndReplaceEntries)
{
    struct Case
    {
        std::int32_t mode;
        std::int32_t column;
        std::int32_t firstCount;  // entries of the first table after two different picks
        std::int32_t secondCount; // entries of the second table
        std::int32_t lastCount;   // count of the last entry added
    };
    // Each case adds 2 guns, then 3 cars. With room for both, the last count read is 3. In modes 3
    // and 4 a single entry is left with count 1, whatever count was asked for. The test reads just
    // the counts, not which of the two picks stayed.
    const Case cases[] = {
        {2, 0, 2, 0, 3}, // one column with counts
        {2, 1, 2, 0, 3}, // the column is ignored outside the two-column modes
        {1, 1, 0, 2, 3}, // two columns: the second table takes column 1
        {1, 7, 0, 0, 0}, // a column outside the table adds nothing
        {3, 0, 1, 0, 1}, // one entry at a time, count 1
        {4, 1, 0, 1, 1}, // two columns, one entry at a time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TransTable table;
        table.SetMode(c.mode);
        table.AddItem(u"gun", u"Gun", c.column, 2);
        table.AddItem(u"car", u"Car", c.column, 3);
        EXPECT_EQ(table.EntryCount(0), c.firstCount);
        EXPECT_EQ(table.EntryCount(1), c.secondCount);
        // Reads the table that received the entries. When nothing was added, n is 0 and the count
        // is taken as 0 without asking for entry -1.
        const std::int32_t t = c.secondCount > 0 ? 1 : 0;
        const std::int32_t n = table.EntryCount(t);
        EXPECT_EQ(n > 0 ? table.GetItemCount(t, n - 1) : 0, c.lastCount);
    }
}

// The key alone decides whether an add makes a new entry or raises an old one: 1 + 1 gives one
// entry with count 2, and the text of the first add stays.
TEST(TransTableTest, SameKeyRaisesTheCountAndRemovalDropsEmptyEntries)
{
    TransTable table;
    table.AddItem(u"Rick", u"Rick Vance", 0, 1);
    table.AddItem(u"Rick", u"ignored", 0, 1);
    // An ASSERT, since the text pointer of entry 0 is dereferenced below.
    ASSERT_EQ(table.EntryCount(0), 1);
    EXPECT_EQ(table.GetItemCount(0, 0), 2);
    EXPECT_EQ(*table.GetItemText(0, 0), u"Rick Vance");
    EXPECT_EQ(table.FindItem(0, u"Rick"), 0);
    // Keys are compared with case, so a different spelling is a different item.
    EXPECT_EQ(table.FindItem(0, u"rick"), -1);
    table.RemoveCount(0, 0, 1);
    EXPECT_EQ(table.GetItemCount(0, 0), 1);
    table.RemoveCount(0, 0, 100); // a right click takes up to 100 at once
    // Taking 100 from a count of 1 drops the entry; no zero or negative count stays behind.
    EXPECT_EQ(table.EntryCount(0), 0);
    table.RemoveCount(0, 5, 1); // nothing there: nothing happens
    table.RemoveCount(-1, 0, 1);
}

// Readers may pass any table and index. A miss gives a null text and a count of 0, so the text
// pointer has to be checked before use while the count can be used as it is.
TEST(TransTableTest, IndexesOutsideTheEntriesReadAsNothing)
{
    TransTable table;
    table.AddToTable(u"a", u"A", 1);
    table.AddToTable(u"b", u"B", 4);
    struct Case
    {
        std::int32_t table;
        std::int32_t index;
        const char16_t* text; // nullptr: none
        std::int32_t count;
    };
    // Table 0 holds indexes 0 and 1, so -1 and 2 fall just outside at either end. Table 1 is
    // empty, and tables 2 and -1 read just like it.
    const Case cases[] = {
        {0, -1, nullptr, 0}, {0, 0, u"A", 1},    {0, 1, u"B", 4},     {0, 2, nullptr, 0},
        {1, 0, nullptr, 0},  {2, 0, nullptr, 0}, {-1, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << "/" << c.index);
        const std::u16string* text = table.GetItemText(c.table, c.index);
        // Testing the pointer first turns a missing text into a failed check instead of a crash.
        if (c.text)
            EXPECT_TRUE(text && *text == c.text);
        else
            EXPECT_EQ(text, nullptr);
        EXPECT_EQ(table.GetItemCount(c.table, c.index), c.count);
    }
}

TEST(TransTableTest, CaptionsModeAndReset)
{
    TransTable table;
    EXPECT_EQ(table.Mode(), TransTable::kInitialMode);
    table.SetCaption(u"Pay", u"Get");
    table.SetCaption(u"Give", std::nullopt); // the second caption stays
    EXPECT_EQ(table.Caption(), u"Give");
    EXPECT_EQ(table.Caption2(), u"Get");
    table.AddToTable(u"x", u"X", 1);
    table.SetMode(4); // a new mode empties the tables
    EXPECT_EQ(table.EntryCount(0), 0);
    EXPECT_TRUE(table.HasTwoColumns());
    EXPECT_TRUE(table.HoldsOneEntry());
    // Select mode, an entry, both captions and mode 4 are all set before Reset, so that each check
    // after it sees a real change. The entry has to be added again because SetMode(4) emptied the
    // table.
    table.SetSelectMode(true);
    table.AddToTable(u"x", u"X", 1);
    table.Reset();
    EXPECT_EQ(table.Mode(), TransTable::kInitialMode);
    EXPECT_FALSE(table.SelectMode());
    EXPECT_EQ(table.EntryCount(0), 0);
    EXPECT_TRUE(table.Caption().empty());
    EXPECT_TRUE(table.Caption2().empty());
}

class NewsQueueTest : public ::testing::Test
{
protected:
    // The caller owns the reply. It is registered by reference and lives on the heap, so its
    // address stays the same when the pointer is returned. An empty list makes a reply with
    // nothing to choose.
    std::unique_ptr<Reply> MakeReply(const std::u16string& name, std::initializer_list<const char16_t*> texts)
    {
        auto reply = std::make_unique<Reply>();
        reply->name = name;
        for (const char16_t* t : texts) {
            MessageText v;
            v.formatText = t;
            v.mediaName = u"pic.pic";
            reply->variants.push_back(v);
        }
        manager.Register(*reply);
        return reply;
    }

    // Declared in the fixture, so it outlives the replies that the test bodies hold.
    StateManager manager;
    NewsQueue queue;
};

TEST_F(NewsQueueTest, ItemsAreCopiesThatOutliveTheirReply)
{
    auto reply = MakeReply(u"Robbery", {u"Bank robbed by %s"});
    // With a single variant the choice is certain, which makes the expected text predictable. The
    // parameter goes to the chosen variant, so choosing comes first.
    reply->Choose();
    reply->GetChosen()->AddParam(u"Rick");
    queue.AddNews(*reply, kNewsHeadline, 7);
    reply.reset(); // the contact copy goes with the day's contacts
    ASSERT_EQ(queue.Items().size(), 1u);
    const NewsItem& item = queue.Items()[0];
    EXPECT_EQ(item.text, u"Bank robbed by Rick");
    EXPECT_EQ(item.mediaName, u"pic.pic");
    EXPECT_EQ(item.subjectId, 7);
    EXPECT_EQ(item.kind, kNewsHeadline);
}

TEST_F(NewsQueueTest, SameVariantQueuesOnceAndArticlesClearingKeepsTheQueue)
{
    auto reply = MakeReply(u"Gossip", {u"one"});
    reply->Choose();
    queue.AddNews(*reply, kNewsArticle, 0);
    queue.AddNews(*reply, kNewsArticle, 0);
    EXPECT_EQ(queue.Items().size(), 1u);
    // Same text, but another reply's variant: it queues as a second item, so duplicates are told
    // apart by the variant and not by what it says.
    auto other = MakeReply(u"Other", {u"one"});
    other->Choose();
    queue.AddNews(*other, kNewsArticle, 0);
    EXPECT_EQ(queue.Items().size(), 2u);

    // Taking the items hands them over and leaves the queue empty, so the same variant can be
    // queued again below.
    std::vector<NewsItem> built = queue.TakeItems();
    EXPECT_EQ(built.size(), 2u);
    EXPECT_TRUE(queue.Items().empty());
    queue.AddNews(*reply, kNewsArticle, 0);
    // Marks the queue dirty but leaves the waiting item in place; Clear is what drops it.
    queue.ClearArticles();
    EXPECT_TRUE(queue.IsDirty());
    EXPECT_EQ(queue.Items().size(), 1u);
    queue.Clear();
    EXPECT_TRUE(queue.Items().empty());
}

TEST_F(NewsQueueTest, ReplyWithoutChosenVariantIsAnError)
{
    auto reply = MakeReply(u"Empty", {});
    // Choosing from no variants does not throw by itself. The error comes from AddNews, and the
    // queue is still empty afterwards.
    reply->Choose();
    EXPECT_THROW(queue.AddNews(*reply, kNewsHeadline, 0), Exception);
    EXPECT_TRUE(queue.Items().empty());
}

} // namespace
