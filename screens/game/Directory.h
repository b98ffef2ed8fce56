// Directory: the base of the list pages that slide into the right slot (the citizen directory, the
// contact list, the inventory, the gang-war queues): a panel with one list whose rows are directory
// items (picture, title and subtitle over a row background that the mouse lights up).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"

class CustListBox;
class DirectoryItem;

class Directory : public GameUI
{
public:
    static constexpr const char16_t* kRowBackground = u"menu\\DirItemBk.pic";
    static constexpr const char16_t* kRowHotTrack = u"menu\\DirItemHotTrack.pic";
    static constexpr const char16_t* kPageBackground = u"menu\\DirectoryBk.pic";
    static constexpr std::uint32_t kTextColour = 0xFFFFFFFA;

    // The row pictures, the panel "Directory" at the right slot and the list "DirectoryList".
    void Build() override;
    // A row with the page's pictures, colour and font; the caller sets its subtitle and adds it.
    std::unique_ptr<DirectoryItem> CreateItem(std::u16string_view controlName, int picture,
                                              std::u16string_view title) const;
    // Empties the list (the citizen directory also forgets its category).
    virtual void Clear();

    CustListBox* List() const { return list_; }
    int RowBackground() const { return rowBackground_; }
    int RowHotTrack() const { return rowHotTrack_; }

protected:
    int rowBackground_ = -1;
    int rowHotTrack_ = -1;
    CustListBox* list_ = nullptr;
};

// A picture that the list pages load at once; -1 without a graphics engine.
int LoadListPicture(std::u16string_view path);
