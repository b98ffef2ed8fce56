// Items, businesses and the registry; the player's counters, inventory, boss and saved record.
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "world/CitizenList.h"
#include "world/ItemRegistry.h"
#include "world/Player.h"
#include "world/WorldTestData.h"

namespace {

// Checks the item lists, the business links and the player's counters, inventory, boss and saved
// record. Add creates an object, registers it with the manager and moves it into a registry list,
// so tests can count on identifiers that start at 1. Tests that load pictures first set up a
// worldtest::FakeImages, and the record tests send Save and Load through one
// worldtest::RecordFile, changing the player in between where restored values matter.
class ItemPlayerTest : public ::testing::Test
{
protected:
    // Registration comes before the move into the list. The move passes on only the pointer, so
    // the address given to the manager stays right, and the returned reference survives later
    // growth of the vector.
    template <class T> T& Add(std::vector<std::unique_ptr<T>>& list, const std::u16string& name)
    {
        auto object = std::make_unique<T>();
        manager.Register(*object);
        list.push_back(std::move(object));
        // For a T outside GameItem the assignment is not compiled and the name is ignored, so such
        // a type needs no itemName member.
        if constexpr (std::is_base_of_v<GameItem, T>)
            list.back()->itemName = name;
        return *list.back();
    }

    // Declared first, so it is destroyed last, after the registry and the citizens whose objects
    // were registered with it.
    StateManager manager;
    ItemRegistry registry;
    CitizenList citizens;
};

TEST_F(ItemPlayerTest, InstancesLinkToTheirBusinessAndWealthItemsSort)
{
    Add(registry.businesses, u"Bar");
    BusinessInstance& linked = Add(registry.instances, u"");
    linked.buzzID = u"B1";
    linked.buzzTypeStr = u"Bar";
    BusinessInstance& orphan = Add(registry.instances, u"");
    orphan.buzzTypeStr = u"bar"; // business names match exactly
    // Yacht goes in first with 3 and Villa second with 1, so index 0 can give Villa only if the
    // list is sorted by orderNumber.
    Add(registry.wealthItems, u"Yacht").orderNumber = 3;
    Add(registry.wealthItems, u"Villa").orderNumber = 1;
    Add(registry.items, u"Gun");

    registry.LinkBusinesses();
    EXPECT_EQ(linked.buzzType.Get(), registry.FindBusiness(u"Bar"));
    EXPECT_EQ(orphan.buzzType.Get(), nullptr);
    EXPECT_EQ(registry.GetWealthItem(0)->itemName, u"Villa");
    EXPECT_EQ(registry.GetWealthItem(1)->itemName, u"Yacht");
    EXPECT_EQ(registry.GetWealthItem(2), nullptr);
    // Lookups by identifier or item name ignore case, unlike the exact match that left the orphan
    // without a business.
    EXPECT_EQ(registry.FindBusinessInstance(u"b1"), &linked);
    EXPECT_EQ(registry.FindItem(u"GUN"), registry.items[0].get());
    EXPECT_EQ(registry.FindItem(u"Bar"), nullptr); // plain items only
}

TEST_F(ItemPlayerTest, ItemPicturesLoadOnFirstUse)
{
    worldtest::FakeImages images;
    GameItem& item = Add(registry.items, u"Gun");
    item.pictures[0].path = u"a.pic";
    item.pictures[1].path = u"b.pic";
    // Numbers follow the order of first use, not the slot order: slot 1 is asked for first and
    // gets 0, then slot 0 gets 1.
    EXPECT_EQ(item.GetPicture(1), 0);
    EXPECT_EQ(item.GetPicture(0), 1);
    EXPECT_EQ(item.GetPicture(2), -1); // no third path
    EXPECT_EQ(item.GetPicture(3), -1);
    EXPECT_EQ(images.paths.size(), 2u);
}

TEST_F(ItemPlayerTest, InventoryCountsNeverGoBelowZero)
{
    GameItem& gun = Add(registry.items, u"Gun");
    GameItem& car = Add(registry.items, u"Car");
    Player player(u"you");
    player.AddToInventory(&gun, 3);
    player.AddToInventory(&car, 1);
    // 3 - 5 would be -2, so the count is held at 0.
    player.AddToInventory(&gun, -5);
    ASSERT_EQ(player.InventoryCount(), 2);
    EXPECT_EQ(player.InventoryAt(0)->count, 0); // the entry stays
    player.AddToInventory(&car, -2);
    // From 0 the first addition reaches the largest signed 32-bit value. The second would
    // overflow, so the count has to stay at that maximum.
    player.AddToInventory(&car, 0x7fffffff);
    player.AddToInventory(&car, 0x7fffffff);
    EXPECT_EQ(player.InventoryAt(1)->count, 0x7fffffff);
    player.AddToInventory(nullptr, 4);
    EXPECT_EQ(player.InventoryCount(), 2);
    // Removal takes out the entry itself, unlike a count of 0, so the car moves from index 1 to
    // index 0.
    player.RemoveFromInventory(&gun);
    EXPECT_EQ(player.InventoryAt(0)->item.Get(), &car);
    EXPECT_EQ(player.InventoryAt(1), nullptr);
    player.ClearInventory();
    EXPECT_EQ(player.InventoryCount(), 0);
}

TEST_F(ItemPlayerTest, CountersRollIntoTheirTotals)
{
    Player player(u"you");
    player.SetPropertyInt(u"DailyIncome", 50);
    player.SetPropertyInt(u"OtherCost", 7);
    // Roll adds the current counters to the totals and then zeroes them. DailyIncome gives 50 + 20
    // = 70, while OtherCost adds 7 once and 0 on the second roll.
    player.counters.Roll();
    player.SetPropertyInt(u"DailyIncome", 20);
    player.counters.Roll();
    EXPECT_EQ(player.counters.total[CounterBlock::kDailyIncome], 70);
    EXPECT_EQ(player.counters.total[CounterBlock::kOtherCost], 7);
    EXPECT_EQ(player.GetPropertyInt(u"DailyIncome"), 0);
}

TEST_F(ItemPlayerTest, DefaultsOfANewPlayer)
{
    Player player(u"you");
    EXPECT_EQ(player.GetPropertyString(u"PlayerName"), u"Noname");
    EXPECT_EQ(player.GetPropertyInt(u"KorvMax"), 10);
    EXPECT_FLOAT_EQ(player.GetPropertyFloat(u"Style"), 2.0f);
    EXPECT_FLOAT_EQ(player.GetPropertyFloat(u"Cruelty"), 0.0f);
    // A property added to or taken from Player changes this number.
    EXPECT_EQ(player.PropertyNames().size(), 29u);
}

TEST_F(ItemPlayerTest, HumanPlayerAndBossAreTheFirstObjects)
{
    PlayerList players;
    // The player is registered before its boss, which gives them 1 and 2 under a fresh manager.
    // The picture numbers 4 and 5 go unchanged into the boss's slots 0 and 1.
    Player& human = players.AddHuman(u"Vic", 4, 5, citizens);
    EXPECT_EQ(human.Id(), 1);
    Citizen* boss = human.Boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->Id(), 2);
    EXPECT_TRUE(boss->IsBoss());
    EXPECT_EQ(boss->citName, u"Vic");
    EXPECT_EQ(boss->citTypeStr, u"ply");
    EXPECT_EQ(boss->categoryStr, u"ply");
    EXPECT_EQ(boss->GetPicture(0), 4);
    EXPECT_EQ(boss->GetPicture(1), 5);
    EXPECT_EQ(human.playerID, u"you");
    EXPECT_EQ(human.playerName, u"Vic");
    EXPECT_EQ(citizens.CitizenAt(0), boss);
    EXPECT_EQ(players.GetHuman(), &human);
}

TEST_F(ItemPlayerTest, PlayerRecordRestoresBossPicturesAndInventory)
{
    worldtest::FakeImages images;
    GameItem& gun = Add(registry.items, u"Gun");
    PlayerList players;
    const int large = images.LoadImage(u"menu\\vic.pic");
    const int small = images.LoadImage(u"menu\\vic_s.pic");
    Player& human = players.AddHuman(u"Vic", large, small, citizens);
    human.AddToInventory(&gun, 2);
    human.moneyScore = 1234;
    worldtest::RecordFile file;
    file.Write([&](kfile::FileWriter& w) { human.Save(w); });

    // The values are changed before the load, so a field that Load left alone would fail the
    // checks below.
    human.moneyScore = 0;
    human.Boss()->citName = u"Other";
    human.ClearInventory();
    human.Boss()->SetPictureIds(-1, -1);
    images.missing.insert(u"menu\\vic_s.pic"); // a stored picture that is gone is skipped
    images.paths.clear();
    file.Read([&](kfile::FileLoader& r) { human.Load(r); });
    EXPECT_EQ(human.moneyScore, 1234);
    EXPECT_EQ(human.Boss()->citName, u"Vic");
    EXPECT_EQ(images.ImagePath(human.avatarPicture), u"menu\\vic.pic");
    EXPECT_EQ(human.Boss()->GetPicture(0), human.avatarPicture);
    EXPECT_EQ(human.Boss()->SmallPicture().id, -1);
    ASSERT_EQ(human.InventoryCount(), 1);
    // The loaded entry points at the same gun that is still registered, not at a copy of it.
    EXPECT_EQ(human.InventoryAt(0)->item.Get(), &gun);
    EXPECT_EQ(human.InventoryAt(0)->count, 2);
}

// A save's boss pictures are the save's own data: a path outside the data root is never loaded.
TEST_F(ItemPlayerTest, SavedBossPicturesOutsideTheDataAreNotLoaded)
{
    worldtest::FakeImages images;
    PlayerList players;
    const int large = images.LoadImage(u"/etc/passwd");
    const int small = images.LoadImage(u"..\\..\\secret.pic");
    Player& human = players.AddHuman(u"Vic", large, small, citizens);
    worldtest::RecordFile file;
    file.Write([&](kfile::FileWriter& w) { human.Save(w); });
    // Forgets the two loads made during set-up, so that a path found later can only come from
    // reading the record.
    images.paths.clear();
    file.Read([&](kfile::FileLoader& r) { human.Load(r); });
    EXPECT_EQ(human.avatarPicture, -1);
    EXPECT_EQ(human.Boss()->SmallPicture().id, -1);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(images.paths.empty()) << platform::Utf16ToUtf8(images.paths.front());
}

TEST_F(ItemPlayerTest, ClearingTheListsFreesEveryIdentifier)
{
    Add(registry.items, u"a");
    Add(registry.businesses, u"b");
    Add(registry.wealthItems, u"c");
    Add(registry.instances, u"");
    registry.Clear();
    // Four objects under a fresh manager took the identifiers 1 to 4.
    for (std::int32_t id = 1; id <= 4; ++id)
        EXPECT_EQ(manager.Get(id), nullptr);
    EXPECT_EQ(manager.FreedIds().size(), 4u);
}

} // namespace
