// GangQueue: one side's waiting gangsters in a gang war, one row each with the gangster's small
// avatar, name, ability and a health bar; and GWDirItem, that row. The player's queue takes clicks
// only while the player picks a fighter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "screens/game/CustListBox.h"
#include "screens/game/Directory.h"
#include "screens/game/DirectoryItem.h"

class ScrollBar;
class StatusBar;

class GWDirItem : public DirectoryItem
{
public:
    using DirectoryItem::DirectoryItem;
    ~GWDirItem() override;

    // The row, then its health bar at the same offsets.
    void Draw(int panelX, int panelY, int fade) override;
    // A new bar "hb" on the picture at (75, 40), maximum 100.
    void SetHealthBar(int picture);
    StatusBar* HealthBar() const { return healthBar_.get(); }

private:
    std::unique_ptr<StatusBar> healthBar_;
};

class GangQueue : public Directory
{
public:
    static constexpr const char16_t* kSmallHealthBar = u"menu\\GWHBar_Small.pic";
    static constexpr const char16_t* kBackground = u"menu\\GangQueueBk.pic";
    static constexpr const char16_t* kScrollTrack = u"menu\\gw_scrollbk .pic";
    static constexpr const char16_t* kScrollThumb = u"menu\\scroll.pic";
    static constexpr const char16_t* kScrollArrows = u"menu\\ScrollArrow.pic";

    void Build() override;
    // Appends a gangster's row; the row's data is the citizen's identifier.
    void AddAttacker(std::int32_t citizenId, int smallAvatar, std::u16string_view name,
                     std::u16string_view ability, int health);
    // The first row of that citizen goes.
    void RemoveAttacker(std::int32_t citizenId);
    // The citizen of row i; 0 past the end.
    std::int32_t GetAttacker(int row) const;
    int RowCount() const;
    // The screen point in the middle of row i while the row shows; false when it is scrolled out of
    // the list or past the end.
    bool RowCentre(int row, int& x, int& y) const;
    // Whether the rows do not all fit the list.
    bool Overflows() const { return overflow_; }
    // The player's pick: the queue takes clicks and shows its scroll bar when the rows overflow,
    // or stops taking them and scrolls back.
    void AcceptInput(bool accept);
    ScrollBar* Scroll() const { return scroll_; }

    // Called with the clicked row while the queue takes clicks.
    std::function<void(int row)> onRowClick;

    static void OnRowClick(std::u16string_view name, const EventArgs& args);

private:
    int smallHealthBar_ = -1;
    ScrollBar* scroll_ = nullptr;
    bool overflow_ = false;
};
