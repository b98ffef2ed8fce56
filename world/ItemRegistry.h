// All items of a game: plain items, businesses, wealth items and the business instances.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "world/GameItem.h"

class ItemRegistry
{
public:
    ItemRegistry() = default;
    ItemRegistry(const ItemRegistry&) = delete;
    ItemRegistry& operator=(const ItemRegistry&) = delete;
    ~ItemRegistry() { Clear(); }

    // The business whose "ItemName" equals the name exactly.
    Business* FindBusiness(std::u16string_view name) const;
    // The instance whose "BuzzID" equals the key ignoring case.
    BusinessInstance* FindBusinessInstance(std::u16string_view key) const;
    // The plain item whose "ItemName" equals the name ignoring case.
    GameItem* FindItem(std::u16string_view name) const;
    WealthItem* GetWealthItem(std::int32_t i) const;

    // Links every instance to the business its "BuzzTypeStr" names (none when none does) and sorts
    // the wealth items by order number.
    void LinkBusinesses();

    // Scenario readers: the three item lists ("%s.act") and the business instances ("%s.city"),
    // each object registered with the state manager as it is created.
    void LoadItems(kfile::FileLoader& file, ScriptBinder& scripts);
    void LoadBusinessInstances(kfile::FileLoader& file);
    void Clear();

    std::vector<std::unique_ptr<GameItem>> items;
    std::vector<std::unique_ptr<Business>> businesses;
    std::vector<std::unique_ptr<WealthItem>> wealthItems;
    std::vector<std::unique_ptr<BusinessInstance>> instances;
};
