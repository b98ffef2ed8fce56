// Replies: the choice of a variant, formatting with parameters, copies and the contact book.
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/Timer.h"
#include "world/ContactBook.h"
#include "world/ScenarioData.h"
#include "world/WorldTestData.h"

namespace {

// Checks how a Reply picks and formats one of its variants, and how a ContactBook keeps, saves and
// reloads copies of replies for citizens. MakeReply builds a reply with one variant for each key,
// registers it and moves it into the scenario, which then owns it. It registers through
// StateManager::Instance(), so a StateManager must exist first, as it does in the fixture. Choose
// draws from a shared random generator, which ReplyTest resets before and after each test. Loading
// contacts looks up replies by name in the scenario, so those have to be made beforehand.
Reply& MakeReply(ScenarioData& scenario, const std::u16string& name, std::vector<float> keys)
{
    auto reply = std::make_unique<Reply>();
    reply->name = name;
    for (float key : keys) {
        MessageText variant;
        variant.targetKey = key;
        // The size is read before the push, so the texts are "v0 %s", "v1 %s" and so on; a single
        // digit serves up to ten variants.
        variant.formatText =
            u"v" + std::u16string(1, static_cast<char16_t>(u'0' + reply->variants.size())) + u" %s";
        reply->variants.push_back(variant);
    }
    StateManager::Instance()->Register(*reply);
    scenario.replies.push_back(std::move(reply));
    return *scenario.replies.back();
}

class ReplyTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetRandom(); }
    void TearDown() override { ResetRandom(); }

    // Declared before the scenario and so destroyed after it, because the scenario's replies are
    // registered here.
    StateManager manager;
    ScenarioData scenario;
};

TEST_F(ReplyTest, ChoiceUnderAResetGenerator)
{
    // The generator after a reset draws 41, 18467, 6334, 26500: RandomRange(0, 4) gives 1, 3, 2.
    struct Case
    {
        const char* what;
        std::int32_t target;
        std::vector<float> keys;
        std::int32_t chosen;
    };
    // In the first case indexes 1, 2 and 3 match and draw 1, 3 and 2, so the search ends at 3. In
    // the third, 5.9 counts as 5 and its draw is 1, so index 1 stands as the last match. In the
    // second, the match at index 0 is set aside and a draw over all three gives 2.
    const Case cases[] = {
        {"stops at the match whose draw is 2", 5, {1, 5, 5, 5}, 3},
        {"a lone first-variant match counts as none", 5, {5, 1, 1}, 2},
        {"the last match without a draw of 2", 5, {1, 5.9f, 1}, 1},
        {"no target draws over all", 0, {1, 2, 3}, 2},
        {"a single variant needs no draw", 0, {7}, 0},
        {"a single variant matching first", 7, {7}, 0},
    };
    for (const Case& c : cases) {
        // Earlier cases use up draws, so each one needs a fresh start; SetUp covers only the
        // first.
        ResetRandom();
        Reply& reply = MakeReply(scenario, u"r", c.keys);
        reply.targetValue = c.target;
        reply.Choose();
        EXPECT_EQ(reply.ChosenIndex(), c.chosen) << c.what;
    }
}

TEST_F(ReplyTest, AReplyWithoutVariantsChoosesNothing)
{
    Reply& reply = MakeReply(scenario, u"empty", {});
    reply.Choose();
    EXPECT_EQ(reply.GetChosen(), nullptr);
    EXPECT_EQ(reply.Format(), u"");
}

TEST_F(ReplyTest, ChoosingClearsTheParameters)
{
    Reply& reply = MakeReply(scenario, u"one", {1});
    reply.Choose();
    reply.GetChosen()->AddParam(u"x");
    // With one variant the same text is chosen again, so a parameter left from the first choice
    // would still be there.
    reply.Choose();
    EXPECT_EQ(reply.GetChosen()->ParamCount(), 0);
}

TEST_F(ReplyTest, ParametersStopAtSix)
{
    MessageText m;
    // The seventh and eighth parameters are dropped without an error. Numbers are kept as text, so
    // Param(5), the sixth, is "6".
    for (int i = 1; i <= 8; ++i)
        m.AddParam(i);
    EXPECT_EQ(m.ParamCount(), 6);
    EXPECT_EQ(m.Param(5).value_or(u""), u"6");
    m.formatText = u"%s%s%s%s%s%s";
    EXPECT_EQ(m.Format(), u"123456");
}

TEST_F(ReplyTest, HostileFormatTextsAreFilledSafely)
{
    struct Case
    {
        std::u16string format;
        std::vector<std::u16string> params;
        std::u16string expected;
    };
    // Only %s takes a parameter and %% becomes a single %; other sequences stay as they are, as
    // does a %s with no parameter left. Inserted text is not scanned again: "100%% %s" filled with
    // "%s%n" gives "100% %s%n".
    const Case cases[] = {
        {u"%s owes %d", {u"Ann"}, u"Ann owes %d"}, {u"%n%x%p %s", {u"a"}, u"%n%x%p a"},
        {u"%s %s %s %s", {u"a"}, u"a %s %s %s"},   {u"100%% %s", {u"%s%n"}, u"100% %s%n"},
        {u"trailing %", {}, u"trailing %"},        {u"no params %s", {}, u"no params %s"},
    };
    for (const Case& c : cases) {
        MessageText m;
        m.formatText = c.format;
        for (const auto& p : c.params)
            m.AddParam(p);
        EXPECT_EQ(m.Format(), c.expected);
    }
    MessageText longText;
    longText.formatText = std::u16string(300, u'a') + u"%s";
    longText.AddParam(u"b");
    // Uncut, the result would have 301 characters; its length is held to kMaxFormatted.
    EXPECT_EQ(longText.Format().size(), MessageText::kMaxFormatted);
}

TEST_F(ReplyTest, CloneHoldsOnlyTheChosenVariant)
{
    Reply& reply = MakeReply(scenario, u"NP_Article", {1, 2, 3});
    reply.scenarioValue = 9;
    std::unique_ptr<Reply> copy = reply.Clone();
    ASSERT_EQ(copy->variants.size(), 1u);
    // The copy has a single variant, so its index is 0 whichever of the three the source had
    // chosen.
    EXPECT_EQ(copy->ChosenIndex(), 0);
    EXPECT_EQ(copy->name, u"NP_Article");
    EXPECT_EQ(copy->scenarioValue, 9);
    EXPECT_EQ(copy->GetChosen()->formatText, reply.GetChosen()->formatText);
    // The copy is registered under an identifier of its own, so the manager finds it apart from
    // the source.
    EXPECT_GT(copy->Id(), 0);
    EXPECT_EQ(manager.Get(copy->Id()), copy.get());
}

class ContactBookTest : public ReplyTest
{
protected:
    Citizen& AddCitizen(const std::u16string& name)
    {
        auto c = std::make_unique<Citizen>();
        c->citName = name;
        manager.Register(*c);
        citizens.push_back(std::move(c));
        return *citizens.back();
    }
    std::vector<std::unique_ptr<Citizen>> citizens;
    // Declared after the citizens, so it is destroyed while the citizens named in its entries
    // still exist.
    ContactBook book;
};

TEST_F(ContactBookTest, RemovingACitizenListedTwiceRemovesBothEntries)
{
    Reply& reply = MakeReply(scenario, u"hello", {1});
    Citizen& a = AddCitizen(u"A");
    Citizen& b = AddCitizen(u"B");
    Reply* first = book.Add(reply, &a);
    book.Add(reply, &b);
    book.Add(reply, &a);
    // Remove destroys the copy that first points to, so its identifier has to be read beforehand.
    const std::int32_t firstId = first->Id();
    EXPECT_EQ(book.FindReply(&a), first);
    // Entries 0 and 2 both name this citizen. Taking out both leaves B's entry at index 0 and
    // nothing at index 1.
    book.Remove(&a);
    EXPECT_EQ(book.Count(), 1);
    EXPECT_EQ(book.CitizenAt(0), &b);
    EXPECT_EQ(book.ReplyAt(1), nullptr);
    EXPECT_EQ(book.FindReply(&a), nullptr);
    EXPECT_EQ(manager.Get(firstId), nullptr);
    book.Clear();
    EXPECT_EQ(book.Count(), 0);
}

TEST_F(ContactBookTest, ContactsSurviveSaveAndLoadAsNewCopies)
{
    Reply& reply = MakeReply(scenario, u"hello", {1, 2});
    Citizen& a = AddCitizen(u"A");
    Reply* copy = book.Add(reply, &a);
    copy->GetChosen()->AddParam(u"gold");
    copy->GetChosen()->AddParam(3);
    EXPECT_EQ(copy->Format().substr(3), u"gold"); // "vN %s" of whichever variant was chosen

    worldtest::RecordFile file;
    file.Write([&](kfile::FileWriter& w) { book.Save(w); });
    // The book still holds the contact it saved. A count of 1 afterwards means that Load replaces
    // the contacts and does not add to them.
    file.Read([&](kfile::FileLoader& r) { book.Load(r, scenario); });
    ASSERT_EQ(book.Count(), 1);
    EXPECT_EQ(book.CitizenAt(0), &a);
    Reply* loaded = book.ReplyAt(0);
    EXPECT_EQ(manager.Get(loaded->Id()), loaded); // a fresh copy, registered anew
    EXPECT_EQ(loaded->GetChosen()->ParamCount(), 2);
    EXPECT_EQ(loaded->name, u"hello");
    EXPECT_EQ(loaded->GetChosen()->Param(1).value_or(u""), u"3");
}

TEST_F(ContactBookTest, CorruptContactsAreRefused)
{
    // The scenario knows only "hello", so "bye" in the first case cannot be found.
    MakeReply(scenario, u"hello", {1});
    struct Case
    {
        const char* what;
        // Writes the raw fields, starting with the number of contacts and the reply's name. A
        // chosen index of 1 is refused because a copy holds one variant, so only 0 is valid, and 7
        // parameters are over the limit of six.
        std::function<void(worldtest::Bytes&)> fill;
        std::u16string error;
    };
    // A reply copy's record: identifier, no slots, no properties, chosen index, parameters.
    const Case cases[] = {
        {"unknown reply",
         [](worldtest::Bytes& b) { b.Int(1).Text("bye").Int(-1).Int(0).Int(0).Int(0).Int(0).Int(0); },
         u"Reply with a given name does not exist in the scenario"},
        {"chosen index beyond the copy",
         [](worldtest::Bytes& b) { b.Int(1).Text("hello").Int(-1).Int(0).Int(0).Int(1).Int(0).Int(0); },
         u"Field type read from disk is different from field type requested"},
        {"seven parameters",
         [](worldtest::Bytes& b) { b.Int(1).Text("hello").Int(-1).Int(0).Int(0).Int(0).Int(7).Int(0); },
         u"Field type read from disk is different from field type requested"},
        {"absurd count", [](worldtest::Bytes& b) { b.Int(0x7fffffff); },
         u"Field type read from disk is different from field type requested"},
    };
    for (const Case& c : cases) {
        worldtest::Bytes bytes;
        c.fill(bytes);
        worldtest::RecordFile file;
        file.WriteBytes(bytes.data);
        try {
            file.Read([&](kfile::FileLoader& r) { book.Load(r, scenario); });
            ADD_FAILURE() << c.what;
        } catch (const Exception& e) {
            // Three of the four cases share one error text, so the case's name is added to tell
            // them apart.
            EXPECT_EQ(e.Description(), c.error) << c.what;
        }
    }
    book.Clear();
}

} // namespace
