// The transaction table's model.
#include "world/TransTable.h"

#include <algorithm>
#include <limits>

// Keeps two lists of counted entries, with the mode deciding which list a pick enters and whether
// it replaces what is there. Additions end in AddCount, which merges by key, so a key appears once
// per list and a count is at least 1. Table numbers from callers are checked by Table, whose null
// result becomes a harmless default. Set the mode before filling, since changing it empties both
// lists.
void TransTable::SetMode(std::int32_t mode)
{
    mode_ = mode;
    ClearTables();
}

void TransTable::SetCaption(std::u16string_view caption, std::optional<std::u16string_view> caption2)
{
    caption_ = caption;
    // An absent second caption leaves the old one standing; an empty one clears it.
    if (caption2)
        caption2_ = *caption2;
}

void TransTable::AddItem(std::u16string_view key, std::u16string_view text, std::int32_t column,
                         std::int32_t count)
{
    // The column matters only in two-column modes, where a bad one drops the pick.
    std::vector<TransEntry>* target = HasTwoColumns() ? Table(column) : &tables_[0];
    if (!target)
        return;
    // Emptying first stops a repeated key from adding up. The key and text must not point into
    // this table's entries, which are gone before AddCount copies them.
    if (HoldsOneEntry()) {
        target->clear();
        count = 1;
    }
    AddCount(*target, key, text, count);
}

// Skips the one-entry rule, so in modes 3 and 4 the first table can hold several entries until the
// next pick there.
void TransTable::AddToTable(std::u16string_view key, std::u16string_view text, std::int32_t count)
{
    AddCount(tables_[0], key, text, count);
}

void TransTable::AddCount(std::vector<TransEntry>& table, std::u16string_view key, std::u16string_view text,
                          std::int32_t count)
{
    // A pick always adds at least one; nothing adds a negative amount.
    if (count < 1)
        return;
    for (TransEntry& entry : table) {
        if (entry.key == key) {
            // Summed in 64 bits and capped: 2147483647 plus 1 stays 2147483647. The entry keeps
            // its first text.
            const std::int64_t sum = std::int64_t{entry.count} + count;
            entry.count = static_cast<std::int32_t>(
                std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
            return;
        }
    }
    table.push_back(TransEntry{std::u16string(key), std::u16string(text), count});
}

void TransTable::RemoveCount(std::int32_t table, std::int32_t index, std::int32_t amount)
{
    std::vector<TransEntry>* entries = Table(table);
    if (!entries || index < 0 || index >= static_cast<std::int32_t>(entries->size()))
        return;
    TransEntry& entry = (*entries)[static_cast<std::size_t>(index)];
    entry.count = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{entry.count} - amount, 0));
    // Taking 7 from 5 gives 0 and removes the entry, which moves later indices down by one.
    if (entry.count < 1)
        entries->erase(entries->begin() + index);
}

void TransTable::ClearTables()
{
    for (auto& table : tables_)
        table.clear();
}

// The -1 can go straight into the getters or RemoveCount, which treat it as no entry.
std::int32_t TransTable::FindItem(std::int32_t table, std::u16string_view key) const
{
    const std::vector<TransEntry>* entries = Table(table);
    if (!entries)
        return -1;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        if ((*entries)[i].key == key)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

const std::u16string* TransTable::GetItemText(std::int32_t table, std::int32_t index) const
{
    const std::vector<TransEntry>* entries = Table(table);
    if (!entries || index < 0 || index >= static_cast<std::int32_t>(entries->size()))
        return nullptr;
    // Points into the table, so it must not be kept across a change to that table.
    return &(*entries)[static_cast<std::size_t>(index)].text;
}

std::int32_t TransTable::GetItemCount(std::int32_t table, std::int32_t index) const
{
    const std::vector<TransEntry>* entries = Table(table);
    if (!entries || index < 0 || index >= static_cast<std::int32_t>(entries->size()))
        return 0;
    return (*entries)[static_cast<std::size_t>(index)].count;
}

std::int32_t TransTable::EntryCount(std::int32_t table) const
{
    const std::vector<TransEntry>* entries = Table(table);
    return entries ? static_cast<std::int32_t>(entries->size()) : 0;
}

const std::vector<TransEntry>& TransTable::Entries(std::int32_t table) const
{
    // Static, so the reference returned for a bad table number stays valid after the call.
    static const std::vector<TransEntry> kNoEntries;
    const std::vector<TransEntry>* entries = Table(table);
    return entries ? *entries : kNoEntries;
}

void TransTable::Reset()
{
    mode_ = kInitialMode;
    caption_.clear();
    caption2_.clear();
    ClearTables();
    selectMode_ = false;
}

const std::vector<TransEntry>* TransTable::Table(std::int32_t table) const
{
    return table >= 0 && table < kTableCount ? &tables_[table] : nullptr;
}

std::vector<TransEntry>* TransTable::Table(std::int32_t table)
{
    return table >= 0 && table < kTableCount ? &tables_[table] : nullptr;
}
