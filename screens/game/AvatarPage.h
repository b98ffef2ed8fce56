// The map page's avatar popup: the small avatars of the citizens of one group picked on the map,
// from which the player opens a talk with one of them.
#pragma once

#include <string_view>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"

class AvatarPanel;

class AvatarPage : public GameUI
{
public:
    static constexpr std::u16string_view kBackground = u"menu\\AvatarPageBk.pic";
    static constexpr std::u16string_view kHoverPicture = u"menu\\AvatarHotTrack.pic";
    // The popup stays inside this part of the screen.
    static constexpr int kMinX = 50, kMaxRight = 974;
    static constexpr int kMinY = 50, kMaxBottom = 618;

    void Build() override;

    // Fills the row with the citizens of the category and places the popup with its bottom-left
    // corner at the point, inside the screen's limits. The caller shows it.
    void OpenAt(std::u16string_view categoryKey, int x, int y);
    // The popup is shown and the mouse cursor lies strictly inside its avatar row.
    bool ContainsCursor() const;
    AvatarPanel* Row() const { return row_; }

    // Event 3 of the row: a talk with the picked citizen.
    static void OnPick(std::u16string_view control, const EventArgs& args);

private:
    AvatarPanel* row_ = nullptr;
};
