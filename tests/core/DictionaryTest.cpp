// The dictionaries against a reference model, before and after balancing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/Dictionary.h"
#include "core/Timer.h"

namespace {

// Exercises the 8-bit and 16-bit key dictionaries as binary search trees. Small hand-built trees
// fix the rules for missing keys, duplicates and key order, then a random load is compared with
// std::map and a sorted load shows what Balance does to the height. The last test uses shared_ptr
// counts to see that stored values are released.
TEST(Dictionary, EmptyFindLeavesTheOutValue)
{
    ZelUtil::a::Dictionary<int> dict;
    int out = 99;
    EXPECT_FALSE(dict.Find("x", out));
    EXPECT_EQ(out, 99);
    dict.Balance();
    EXPECT_EQ(dict.CountNodes(), 0);
}

TEST(Dictionary, DuplicateKeyFindsTheNearerNode)
{
    ZelUtil::a::Dictionary<int> dict;
    dict.Insert("b", 1);
    dict.Insert("a", 2);
    dict.Insert("c", 3);
    // The second "a" gets a node of its own further from the root, so Find stops at the first one
    // and returns 2 while the count is 4.
    dict.Insert("a", 4);
    int out = 0;
    ASSERT_TRUE(dict.Find("a", out));
    EXPECT_EQ(out, 2);
    EXPECT_EQ(dict.CountNodes(), 4);
}

TEST(Dictionary, KeysCompareByUnsignedUnitsAndCase)
{
    ZelUtil::Dictionary<int> dict;
    dict.Insert(u"Name", 1);
    dict.Insert(u"name", 2);
    dict.Insert(u"nam", 3);
    dict.Insert(u"\u00E9", 4);
    dict.Insert(u"\uFFFF", 5);
    std::vector<std::u16string> order;
    dict.ForEach([&](const std::u16string& key, const int&) { order.push_back(key); });
    // 'N' (0x4E) sorts before 'n' (0x6E), and a prefix sorts before the longer key. U+FFFF comes
    // last only if units compare as unsigned.
    EXPECT_EQ(order, (std::vector<std::u16string>{u"Name", u"nam", u"name", u"\u00E9", u"\uFFFF"}));
    int out = 0;
    EXPECT_TRUE(dict.Find(u"name", out));
    EXPECT_EQ(out, 2);
    EXPECT_FALSE(dict.Find(u"NAME", out));

    ZelUtil::a::Dictionary<int> bytes;
    bytes.Insert("\xE9", 1);
    bytes.Insert("z", 2);
    std::vector<std::string> byteOrder;
    bytes.ForEach([&](const std::string& key, const int&) { byteOrder.push_back(key); });
    EXPECT_EQ(byteOrder, (std::vector<std::string>{"z", "\xE9"})) << "8-bit keys compare unsigned";
}

TEST(Dictionary, MatchesAReferenceModelBeforeAndAfterBalancing)
{
    ResetRandom();
    ZelUtil::a::Dictionary<int> dict;
    std::map<std::string, int> reference; // first insert of each key
    for (int i = 0; i < 2000; ++i) {
        const std::string key = "k" + std::to_string(RandomRaw() % 700);
        dict.Insert(key, i);
        // emplace ignores a key already present, which matches Find returning the earliest insert
        // before balancing.
        reference.emplace(key, i);
    }
    auto check = [&](const char* when) {
        for (const auto& [key, value] : reference) {
            int out = -1;
            ASSERT_TRUE(dict.Find(key, out)) << when << " " << key;
            // Balancing may bring a different duplicate nearest to the root, so afterwards only
            // the presence of the key is checked, not its value.
            if (std::string(when) == "before") {
                EXPECT_EQ(out, value) << key;
            }
        }
        // The modulo gives k0 to k699, so neither k700 nor the empty key was ever inserted.
        int out = -1;
        EXPECT_FALSE(dict.Find("k700", out));
        EXPECT_FALSE(dict.Find("", out));
    };
    check("before");
    dict.Balance();
    check("after");
    EXPECT_EQ(dict.CountNodes(), 2000);
}

TEST(Dictionary, BalancingASortedChainGivesLogHeight)
{
    ZelUtil::a::Dictionary<int> dict;
    char key[8];
    for (int i = 0; i < 1023; ++i) {
        // Zero padding makes text order equal numeric order, so each key goes below the last and
        // the tree becomes a chain of 1023 nodes.
        std::snprintf(key, sizeof key, "%05d", i);
        dict.Insert(key, i);
    }
    EXPECT_EQ(dict.Height(), 1023);
    dict.Balance();
    // 1023 is 2^10 - 1, exactly enough nodes to fill ten levels.
    EXPECT_EQ(dict.Height(), 10);
    for (int i = 0; i < 1023; ++i) {
        std::snprintf(key, sizeof key, "%05d", i);
        int out = -1;
        ASSERT_TRUE(dict.Find(key, out));
        EXPECT_EQ(out, i);
    }
    ZelUtil::a::Dictionary<int> one;
    one.Insert("only", 1);
    one.Balance();
    EXPECT_EQ(one.Height(), 1);
}

TEST(Dictionary, ValuesWithDestructorsAreFreed)
{
    auto shared = std::make_shared<int>(5);
    {
        ZelUtil::a::Dictionary<std::shared_ptr<int>> dict;
        dict.Insert("a", shared);
        dict.Insert("b", shared);
        // The local pointer and the two stored copies make three owners; leaving the block must
        // bring that back to one.
        EXPECT_EQ(shared.use_count(), 3);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

} // namespace
