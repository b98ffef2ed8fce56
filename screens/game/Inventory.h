// Inventory: the human player's items with their counts. A pick starts dragging the item toward
// the talk screen, or in select mode puts it into the transaction table. The rows are rebuilt from
// the player's inventory whenever the page shows or hides; scripts may fill it row by row instead.
#pragma once

#include <cstdint>
#include <vector>

#include "screens/game/Directory.h"

class ScrollBar;

class Inventory : public Directory
{
public:
    // The most a right click puts into the table at once.
    static constexpr int kRightClickAmount = 100;

    struct Entry
    {
        std::int32_t item = 0; // identifier
        int count = 0;
    };

    void Build() override;
    // Shows or hides, then fills the page again in both cases.
    void Show(bool show) override;
    void SetSelectMode(bool on) override;
    void Clear() override;
    // The player's inventory, one row per entry.
    void Fill();
    // Appends a row (also the script call "ShowInvItem").
    void AddItem(Entry entry);

    static void OnPick(std::u16string_view name, const EventArgs& args);
    void PickRow(int row, int button);

    const std::vector<Entry>& Entries() const { return entries_; }
    ScrollBar* Scroll() const { return scroll_; }
    // How many times the page was filled from the inventory.
    int fills = 0;

private:
    std::vector<Entry> entries_;
    ScrollBar* scroll_ = nullptr;
};
