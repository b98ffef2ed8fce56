// The transaction table's model: the basket of an activity that needs goods or people. The
// activity panel and the host calls fill and read it; the transaction table page only draws it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of a table. The key is the name the entry is found and shown under; the text is what
// the scripts read back (for an item both are its name, for a citizen the key is the directory
// label and the text the citizen's name). Both are copies, so an entry never outlives what it
// names.
struct TransEntry
{
    std::u16string key;
    std::u16string text;
    std::int32_t count = 0;
};

class TransTable
{
public:
    static constexpr std::int32_t kTableCount = 2;
    // The mode a table starts in: one column with counts.
    static constexpr std::int32_t kInitialMode = 2;
    // Above this many entries the page scrolls its first table.
    static constexpr std::int32_t kScrollThreshold = 6;
    // Up to this many entries of the first table are shown as pictures instead of a list.
    static constexpr std::int32_t kPictureRows = 4;

    // Mode 0: the open group needs no table. Modes 1 and 4 have two columns (the second table and
    // the second caption are shown); modes 3 and 4 hold one entry at a time. Setting a mode empties
    // both tables.
    void SetMode(std::int32_t mode);
    std::int32_t Mode() const { return mode_; }
    bool HasTwoColumns() const { return mode_ == 1 || mode_ == 4; }
    bool HoldsOneEntry() const { return mode_ == 3 || mode_ == 4; }

    // The first caption always takes the text; the second caption only when one is given.
    void SetCaption(std::u16string_view caption, std::optional<std::u16string_view> caption2);
    const std::u16string& Caption() const { return caption_; }
    const std::u16string& Caption2() const { return caption2_; }

    // The player's pick: goes to the column's table in the two-column modes, else to the first;
    // in the one-entry modes it replaces the table's content with a count of 1. An entry with the
    // same key gains the count.
    void AddItem(std::u16string_view key, std::u16string_view text, std::int32_t column, std::int32_t count);
    // Adds to the first table whatever the mode (an item given in the talk screen).
    void AddToTable(std::u16string_view key, std::u16string_view text, std::int32_t count);
    // The entry loses amount; an entry whose count falls below 1 goes. Nothing for a bad index.
    void RemoveCount(std::int32_t table, std::int32_t index, std::int32_t amount);
    void ClearTables();

    // Index of the first entry whose key equals the given one exactly; -1 when absent.
    std::int32_t FindItem(std::int32_t table, std::u16string_view key) const;
    // The entry's text; none for an index or table outside the entries.
    const std::u16string* GetItemText(std::int32_t table, std::int32_t index) const;
    // The entry's count; 0 for an index or table outside the entries.
    std::int32_t GetItemCount(std::int32_t table, std::int32_t index) const;
    std::int32_t EntryCount(std::int32_t table) const;
    // The entries of a table; an empty list for a table number other than 0 and 1.
    const std::vector<TransEntry>& Entries(std::int32_t table) const;

    // While on, picks in the directory and the inventory land in the table and the scripts may
    // read it (GetTableItem). The page manager switches it; the engine sets it directly around a
    // given item's activity.
    bool SelectMode() const { return selectMode_; }
    void SetSelectMode(bool on) { selectMode_ = on; }

    // Back to the state of a new game: initial mode, no captions, empty tables, select mode off.
    void Reset();

private:
    // The table of that number, none outside 0..1.
    const std::vector<TransEntry>* Table(std::int32_t table) const;
    std::vector<TransEntry>* Table(std::int32_t table);
    static void AddCount(std::vector<TransEntry>& table, std::u16string_view key, std::u16string_view text,
                         std::int32_t count);

    std::int32_t mode_ = kInitialMode;
    std::u16string caption_;
    std::u16string caption2_;
    std::vector<TransEntry> tables_[kTableCount];
    bool selectMode_ = false;
};
