// Players, their counters and inventory.
#include "world/Player.h"

#include <algorithm>
#include <limits>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "world/CitizenList.h"
#include "world/ImageRegistry.h"
#include "world/StateManager.h"
#include "world/WorldUtil.h"

namespace {

// Holds what a player owns and earns, and saves and restores it together with the boss citizen.
// AddHuman creates and registers the player, then CreateBoss hands the new citizen to the citizen
// list and leaves the player only a reference to it. The constructor registers the named
// properties with the PersistState base. Save and Load run the base's part first, then treat the
// boss's name, two picture paths and the inventory in one fixed order, so a change to either needs
// the same change in the other.
std::int32_t AddWrapping(std::int32_t a, std::int32_t b)
{
    // Unsigned addition wraps where signed overflow would be undefined: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The path under which the graphics engine keeps the picture, else the path it was given.
std::u16string PathOf(const ObjectPicture& picture)
{
    if (ImageRegistry* images = ImageRegistry::Installed(); images && picture.id >= 0) {
        std::u16string path = images->ImagePath(picture.id);
        if (!path.empty())
            return path;
    }
    return picture.path;
}

// A picture path stored in a save: used only inside the data root, and a missing picture is
// skipped, not fatal.
int LoadSavedPicture(const std::u16string& path)
{
    ImageRegistry* images = ImageRegistry::Installed();
    // The path comes from the save, so it is checked before anything is opened. The result -1 is
    // also what avatarPicture starts with, and PathOf looks up no negative id.
    if (!images || path.empty() || !platform::IsConfinedPath(platform::Utf16ToUtf8(path)))
        return -1;
    try {
        return images->LoadImage(path);
    } catch (const Exception&) {
        return -1;
    }
}

} // namespace

// With 50 today and a total of 200, the total becomes 250 and today 0, so a second call with
// nothing earned in between changes no total.
void CounterBlock::Roll()
{
    for (int i = 0; i < kCount; ++i) {
        total[i] = AddWrapping(total[i], today[i]);
        today[i] = 0;
    }
}

// Of the counters only today's values become properties; the totals, avatarPicture and the
// inventory are not registered. taxCost lies outside CounterBlock, so Roll does not reset it.
Player::Player(std::u16string_view playerId) : PersistState(kSlots), playerID(playerId)
{
    AddKind(kKind);
    AddProperty(u"PlayerID", playerID);
    AddProperty(u"PlayerName", playerName);
    AddProperty(u"BonusScore", bonusScore);
    AddProperty(u"KorvScore", korvScore);
    AddProperty(u"MoneyScore", moneyScore);
    AddProperty(u"WealthScore", wealthScore);
    AddProperty(u"BonusMax", bonusMax);
    AddProperty(u"KorvMax", korvMax);
    AddProperty(u"MoneyMax", moneyMax);
    AddProperty(u"WealthMax", wealthMax);
    AddProperty(u"PrevBonusScore", prevBonusScore);
    AddProperty(u"PrevKorvScore", prevKorvScore);
    AddProperty(u"PrevMoneyScore", prevMoneyScore);
    AddProperty(u"PrevWealthScore", prevWealthScore);
    AddProperty(u"Style", style);
    AddProperty(u"Intellect", intellect);
    AddProperty(u"Cruelty", cruelty);
    AddProperty(u"Skill", skill);
    AddProperty(u"DailyIncome", counters.today[CounterBlock::kDailyIncome]);
    AddProperty(u"CrimeIncome", counters.today[CounterBlock::kCrimeIncome]);
    AddProperty(u"TradeIncome", counters.today[CounterBlock::kTradeIncome]);
    AddProperty(u"OtherIncome", counters.today[CounterBlock::kOtherIncome]);
    AddProperty(u"RepairCost", counters.today[CounterBlock::kRepairCost]);
    AddProperty(u"BuzzUpkeep", counters.today[CounterBlock::kBuzzUpkeep]);
    AddProperty(u"WageCost", counters.today[CounterBlock::kWageCost]);
    AddProperty(u"ItemCost", counters.today[CounterBlock::kItemCost]);
    AddProperty(u"OtherCost", counters.today[CounterBlock::kOtherCost]);
    AddProperty(u"TaxCost", taxCost);
    AddProperty(u"Citizen", citizen);
}

// Entries are matched by the item's address, so an item has one entry however often it is added. A
// negative count takes away, and an entry that reaches 0 stays in the list until
// RemoveFromInventory.
void Player::AddToInventory(GameItem* item, std::int32_t count)
{
    if (!item)
        return;
    auto entry = std::find_if(inventory_.begin(), inventory_.end(),
                              [&](const InventoryEntry& e) { return e.item.Get() == item; });
    // push_back may move the whole vector, so the iterator is taken again from the new end.
    if (entry == inventory_.end()) {
        inventory_.push_back(InventoryEntry{});
        entry = inventory_.end() - 1;
        entry->item.Set(item);
    }
    // The sum is made in 64 bits so that it cannot overflow before the clamp: 3 and -5 give 0, and
    // 2147483647 and 1 stay at 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(entry->count) + count;
    entry->count =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

// Drops the whole entry whatever its count. Later entries move down by one, so indices used with
// InventoryAt shift.
void Player::RemoveFromInventory(const GameItem* item)
{
    auto entry = std::find_if(inventory_.begin(), inventory_.end(),
                              [&](const InventoryEntry& e) { return e.item.Get() == item; });
    if (entry != inventory_.end())
        inventory_.erase(entry);
}

// The pointer leads into the vector and holds only until the inventory next changes.
const InventoryEntry* Player::InventoryAt(std::int32_t i) const
{
    return i >= 0 && i < InventoryCount() ? &inventory_[i] : nullptr;
}

Citizen& Player::CreateBoss(std::u16string_view name, int largePicture, int smallPicture,
                            CitizenList& citizens)
{
    playerName = std::u16string(name);
    auto boss = std::make_unique<Citizen>();
    if (StateManager* manager = StateManager::Instance())
        manager->Register(*boss);
    boss->citName = std::u16string(name);
    boss->SetPictureIds(largePicture, smallPicture);
    boss->citTypeStr = u"ply";
    boss->categoryStr = u"ply";
    // The list takes ownership here and boss is empty afterwards, so the reference it returns is
    // used from now on.
    Citizen& added = citizens.AddBossCitizen(std::move(boss));
    citizen.Set(&added);
    return added;
}

void Player::Save(kfile::FileWriter& file) const
{
    PersistState::Save(file);
    const Citizen* boss = Boss();
    // Without a boss, three empty strings are still written, because Load reads three in either
    // case.
    file.WriteString(boss ? boss->citName : std::u16string());
    file.WriteString(boss ? PathOf(boss->LargePicture()) : std::u16string());
    file.WriteString(boss ? PathOf(boss->SmallPicture()) : std::u16string());
    file.WriteInt(InventoryCount());
    for (const InventoryEntry& entry : inventory_) {
        file.WriteInt(entry.count);
        file.WriteInt(PersistState::IdOf(entry.item.Get()));
    }
}

void Player::Load(kfile::FileLoader& file)
{
    PersistState::Load(file);
    const std::u16string bossName = file.ReadString();
    const std::u16string largePath = file.ReadString();
    const std::u16string smallPath = file.ReadString();
    const int large = LoadSavedPicture(largePath);
    const int small = LoadSavedPicture(smallPath);
    avatarPicture = large;
    // The strings were read before this test, so the file position is right for the inventory even
    // when there is no boss to take them.
    if (Citizen* boss = Boss()) {
        boss->citName = bossName;
        boss->SetPictureIds(large, small);
    }
    ClearInventory();
    const std::int32_t count = world::ReadCount(file, 2 * world::kIntFieldBytes, u"Player");
    StateManager* manager = StateManager::Instance();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t itemCount = file.ReadInt();
        PersistState* object = manager ? manager->Get(file.ReadInt()) : nullptr;
        // An object of another kind must stop the load here, since the static_cast below does not
        // check. A null object passes, and AddToInventory ignores it.
        if (object && !dynamic_cast<GameItem*>(object))
            world::ThrowBadField(u"Player");
        AddToInventory(static_cast<GameItem*>(object), itemCount);
    }
}

Player& PlayerList::AddHuman(std::u16string_view name, int largePicture, int smallPicture,
                             CitizenList& citizens)
{
    human_ = std::make_unique<Player>(u"you");
    if (StateManager* manager = StateManager::Instance())
        manager->Register(*human_);
    human_->CreateBoss(name, largePicture, smallPicture, citizens);
    return *human_;
}

// Also run by the destructor. Each player is handed over to DeletePersistent, and clear then
// removes the slots left in the vector.
void PlayerList::Clear()
{
    DeletePersistent(std::move(human_));
    for (auto& player : others)
        DeletePersistent(std::move(player));
    others.clear();
}
