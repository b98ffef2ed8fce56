// Things that can be bought, given and used; businesses and wealth items; the businesses of the city.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/Citizen.h"
#include "world/PersistState.h"

class ScriptBinder;

enum GameItemEvent : std::int32_t
{
    kItemBuy = 0,
    kItemSell = 1,
    kItemUse = 2,
};

class GameItem : public PersistState
{
public:
    static constexpr ObjectKind kKind = kKindGameItem;
    using KindClass = GameItem;
    static constexpr std::int32_t kSlots = 10;

    GameItem();
    std::int32_t BindScriptEvents() override;

    // Reads the item's record of the scenario file and loads its script.
    virtual void LoadFromScenario(kfile::FileLoader& file, ScriptBinder& scripts);

    // Pictures 0, 1 and 2, loaded on first use; -1 for a picture without path or another index.
    int GetPicture(int which);
    std::array<ObjectPicture, 3> pictures;

    // Properties.
    std::u16string itemName;
    std::u16string itemNamePlural;
    std::u16string itemDesc;
    std::int32_t basePrice = 0;
    std::u16string itemProperty;
    float itemPower = 0.0f;
    float itemPower2 = 0.0f;
    std::int32_t itemUse = 0;
    std::u16string majorType;
    std::u16string minorType;

protected:
    void LoadItemRecord(kfile::FileLoader& file, ScriptBinder& scripts);
};

class Business : public GameItem
{
public:
    static constexpr ObjectKind kKind = kKindBusiness;
    using KindClass = Business;
    Business();
    void LoadFromScenario(kfile::FileLoader& file, ScriptBinder& scripts) override;

    float loopValue = 0.0f;
    std::int32_t buzzIncome = 0;
    std::int32_t buzzWealth = 0;
    std::int32_t buzzWealthPer = 0;
    bool illegalBuzz = false;
};

class WealthItem : public GameItem
{
public:
    static constexpr ObjectKind kKind = kKindWealthItem;
    using KindClass = WealthItem;
    WealthItem();
    // Also loads the first and third pictures.
    void LoadFromScenario(kfile::FileLoader& file, ScriptBinder& scripts) override;

    // Orders wealth items by ascending order number.
    static bool SortLess(const WealthItem& a, const WealthItem& b) { return a.orderNumber < b.orderNumber; }

    std::int32_t wiWealth = 0;
    std::int32_t wiWealthPer = 0;
    bool wiBought = false;
    float scenarioFloat1 = 0.0f;
    float scenarioFloat2 = 0.0f;
    std::int32_t orderNumber = 0;
};

class BusinessInstance : public PersistState
{
public:
    static constexpr ObjectKind kKind = kKindBusinessInstance;
    using KindClass = BusinessInstance;
    static constexpr std::int32_t kSlots = 10;

    BusinessInstance();

    std::u16string buzzID;
    std::u16string buzzName;
    std::u16string buzzTypeStr;
    std::u16string district;
    std::int32_t buzzDefense = 0;
    std::int32_t buzzCPA = 0;
    std::int32_t upkeep = 0;
    std::int32_t protector = 0;
    std::int32_t buzzLevel = 0;
    ObjectRef<Business> buzzType;
};
