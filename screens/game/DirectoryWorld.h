// The list pages' access to the running game: citizen types and citizens for the citizen
// directory, the day's contacts, the human player's inventory and the transaction table. Citizens
// and items cross as identifiers; every call does nothing (or gives nothing) without a game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gameworld {

// A category of the citizen directory: a citizen type that is not hidden.
struct CategoryRow
{
    std::u16string key;
    std::u16string text, description;
    std::u16string picture; // "menu\%s_avt.pic" with the key, a leading '*' left out
};
std::vector<CategoryRow> Categories();

// Filters the engine's citizen list by the type of that key (ignoring case; the first type when
// none matches); gives the key of the type chosen, empty without types.
std::u16string SetCitizenFilter(std::u16string_view key);
// One page of the filtered citizens: those before start only count, hidden ones on the page are
// skipped without counting.
struct PageOfCitizens
{
    std::vector<std::int32_t> citizens;
};
PageOfCitizens FilteredPage(int start, int size);
// All citizens of the type of that key, hidden ones too.
int CountOfCategory(std::u16string_view key);

// A citizen's row: a business owner shows its business, anyone else its small avatar and ability.
struct CitizenRow
{
    int picture = -1;
    std::u16string title, subtitle;
};
bool DescribeCitizen(std::int32_t citizenId, CitizenRow& row);
std::u16string CitizenName(std::int32_t citizenId);
// The citizen's entry in the first table of the transaction table, once.
void AddCitizenToTable(std::int32_t citizenId);

// A contact of the day: who, and the kind of what it wants (the reply's scenario value).
struct ContactRow
{
    std::int32_t citizen = 0;
    int picture = -1;
    std::u16string name;
    int kind = 0;
};
std::vector<ContactRow> Contacts();

// An entry of the human player's inventory.
struct ItemRow
{
    std::int32_t item = 0;
    int count = 0;
    int picture = -1;     // picture 1, the row's
    int dragPicture = -1; // picture 0, dragged toward the talk screen
    std::u16string name;
};
std::vector<ItemRow> InventoryItems();
bool DescribeItem(std::int32_t itemId, int count, ItemRow& row);
// The count of an item's name already in the first table of the transaction table.
int CountInTable(std::u16string_view itemName);
void AddItemToTable(std::u16string_view itemName, int count);

} // namespace gameworld
