// The players: scores, daily income and costs, the boss citizen and the inventory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/Citizen.h"
#include "world/GameItem.h"
#include "world/PersistState.h"

class CitizenList;

// The nine daily counters with their running totals, "DailyIncome" first.
struct CounterBlock
{
    enum Counter
    {
        kDailyIncome,
        kCrimeIncome,
        kTradeIncome,
        kOtherIncome,
        kRepairCost,
        kBuzzUpkeep,
        kWageCost,
        kItemCost,
        kOtherCost,
        kCount,
    };

    std::array<std::int32_t, kCount> today{};
    std::array<std::int32_t, kCount> total{};

    // Adds each of today's values to its total and starts the day at 0.
    void Roll();
};

struct InventoryEntry
{
    ObjectRef<GameItem> item;
    std::int32_t count = 0;
};

// The police's suspicion of the boss: numbered value slot 11 of the human player, shown on the
// toolbar as a bar that is full when the police come; harder games fill it sooner.
constexpr std::int32_t kSuspicionSlot = 11;
constexpr std::int32_t SuspicionLimit(std::int32_t difficulty)
{
    return difficulty > 0 ? 12 : difficulty < 0 ? 22 : 17;
}

class Player : public PersistState
{
public:
    static constexpr ObjectKind kKind = kKindPlayer;
    using KindClass = Player;
    static constexpr std::int32_t kSlots = 20;

    explicit Player(std::u16string_view playerId);

    // Adds to the item's entry (appending one first when it has none); a result below 0 is 0.
    void AddToInventory(GameItem* item, std::int32_t count);
    void RemoveFromInventory(const GameItem* item);
    void ClearInventory() { inventory_.clear(); }
    const InventoryEntry* InventoryAt(std::int32_t i) const;
    std::int32_t InventoryCount() const { return static_cast<std::int32_t>(inventory_.size()); }

    // Creates, registers and appends the player's boss citizen (type and category "ply").
    Citizen& CreateBoss(std::u16string_view name, int largePicture, int smallPicture, CitizenList& citizens);
    Citizen* Boss() const { return citizen.Get(); }

    void Save(kfile::FileWriter& file) const override;
    // Restores the boss's name and pictures (a picture that cannot be loaded is skipped) and the
    // inventory.
    void Load(kfile::FileLoader& file) override;

    std::u16string playerID;
    std::u16string playerName = u"Noname";
    std::int32_t bonusScore = 0, korvScore = 0, moneyScore = 0, wealthScore = 0;
    std::int32_t bonusMax = 0, korvMax = 10, moneyMax = 0, wealthMax = 0;
    std::int32_t prevBonusScore = 0, prevKorvScore = 0, prevMoneyScore = 0, prevWealthScore = 0;
    float style = 2.0f, intellect = 2.0f, cruelty = 0.0f, skill = 2.0f;
    CounterBlock counters;
    std::int32_t taxCost = 0;
    ObjectRef<Citizen> citizen;

    int avatarPicture = -1;

private:
    std::vector<InventoryEntry> inventory_;
};

class PlayerList
{
public:
    PlayerList() = default;
    PlayerList(const PlayerList&) = delete;
    PlayerList& operator=(const PlayerList&) = delete;
    ~PlayerList() { Clear(); }

    // Creates and registers the human player "you" and its boss citizen.
    Player& AddHuman(std::u16string_view name, int largePicture, int smallPicture, CitizenList& citizens);
    Player* GetHuman() const { return human_.get(); }
    void Clear();

    std::vector<std::unique_ptr<Player>> others;

private:
    std::unique_ptr<Player> human_;
};
