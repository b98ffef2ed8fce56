// Lookups and links of the item registry.
#include "world/ItemRegistry.h"

#include <algorithm>

#include "world/StateManager.h"
#include "world/WorldUtil.h"

Business* ItemRegistry::FindBusiness(std::u16string_view name) const
{
    for (const auto& business : businesses)
        if (business->itemName == name)
            return business.get();
    return nullptr;
}

BusinessInstance* ItemRegistry::FindBusinessInstance(std::u16string_view key) const
{
    for (const auto& instance : instances)
        if (world::EqualsNoCase(instance->buzzID, key))
            return instance.get();
    return nullptr;
}

GameItem* ItemRegistry::FindItem(std::u16string_view name) const
{
    for (const auto& item : items)
        if (world::EqualsNoCase(item->itemName, name))
            return item.get();
    return nullptr;
}

// The index is a position in the current order, which LinkBusinesses changes by sorting; a
// negative or too large one gives none.
WealthItem* ItemRegistry::GetWealthItem(std::int32_t i) const
{
    return i >= 0 && i < static_cast<std::int32_t>(wealthItems.size()) ? wealthItems[i].get() : nullptr;
}

void ItemRegistry::LinkBusinesses()
{
    // Instances name their business as text, so this has to run after both lists are filled.
    for (const auto& instance : instances)
        instance->buzzType.Set(FindBusiness(instance->buzzTypeStr));
    // Stable, so wealth items with the same order number keep the order they had in the list.
    std::stable_sort(wealthItems.begin(), wealthItems.end(),
                     [](const auto& a, const auto& b) { return WealthItem::SortLess(*a, *b); });
}

void ItemRegistry::Clear()
{
    auto clear = [](auto& list) {
        // Each object is handed to DeletePersistent before the list is emptied, so a second Clear,
        // such as the destructor's, finds nothing left to delete.
        for (auto& object : list)
            DeletePersistent(std::move(object));
        list.clear();
    };
    clear(items);
    clear(businesses);
    clear(wealthItems);
    clear(instances);
}
