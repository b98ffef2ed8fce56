// ContactList: the citizens who came to the player today, each with what it wants. A pick opens a
// talk with the citizen. The page is rebuilt from the day's contacts every time it shows.
#pragma once

#include <cstdint>
#include <vector>

#include "screens/game/Directory.h"

class ScrollBar;

class ContactList : public Directory
{
public:
    static constexpr const char16_t* kScrollTrack = u"menu\\scrollbkh.pic";
    static constexpr const char16_t* kScrollThumb = u"menu\\scrollh.pic";
    static constexpr const char16_t* kScrollArrows = u"menu\\ScrollArrowh.pic";
    // The subtitles of the reply kinds 1..5.
    static constexpr int kFirstKindText = 108;
    static constexpr int kKindCount = 5;

    void Build() override;
    // Showing refreshes the rows first.
    void Show(bool show) override;
    void Refresh() override;

    static void OnPick(std::u16string_view name, const EventArgs& args);
    void PickRow(int row);

    ScrollBar* Scroll() const { return scroll_; }
    // The citizen of each row.
    const std::vector<std::int32_t>& RowCitizens() const { return rows_; }
    // How many times the rows were rebuilt.
    int refreshes = 0;

private:
    ScrollBar* scroll_ = nullptr;
    std::vector<std::int32_t> rows_;
};

// Builds the horizontal scroll bar of the contact list and the inventory, attached to the list.
ScrollBar* AddRowScrollBar(Directory& page, UIFactory& factory);
