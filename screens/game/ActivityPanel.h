// The activity panel: what the player can do with the talk partner, as a tree of activity groups
// opened row by row. A group row opens its sub-group as a new tab (its title moving up into
// place), an activity row starts the activity, a back row steps back, a reply row answers and a
// close row ends the talk. A group that needs goods or people opens the transaction table and
// turns select mode on.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "framework/graphic/Geometry.h"
#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"

class ActLabelList;
class Button;
class Label;

class ActivityPanel : public GameUI
{
public:
    static constexpr std::array<std::u16string_view, 4> kPictures{
        u"menu\\ActPanelBk.pic", u"menu\\UpArrow.pic", u"menu\\DownArrow.pic", u"menu\\cancle.pic"};
    static constexpr std::u16string_view kClickSound = u"sound\\ClickText.wav";
    // The last of the task icons, always there.
    static constexpr std::u16string_view kLastTaskIcon = u"GameData\\TaskIcons\\next.pic";
    // Where the panel rests with and without the transaction table above it.
    struct Spot
    {
        int x, y;
    };
    static constexpr Spot kBelowTable{292, 340};
    static constexpr Spot kAlone{292, 185};

    // The row kinds of the scenario's activities; any other kind is started like kImmediate.
    enum RowKind : int
    {
        kGroupRow = 0,
        kLasting = 1,
        kImmediate = 2,
        kBackRow = 3,
        kReplyRow = 4,
        kCloseRow = 5,
    };

    void Build() override;

    // Shows the group of that key as the top tab.
    void ShowTab(std::u16string_view groupKey);
    // Empties the tab stack and the title stack.
    void ClearTabs();
    // While shown: back to the root tab.
    void ShowRootTab();
    // Pops the top tab; with one left, shows it with the previous title.
    void PopTab();
    // The title's move into place and the scroll buttons, every frame while shown.
    void UpdateFrame();
    // The first task icon that exists for the activity.
    int LoadTaskIcon(std::int32_t activity) const;
    // The row control's rectangle (panel-relative); empty past the rows.
    Rect GetRowRect(int row) const;

    static void OnItemClick(std::u16string_view name, const EventArgs& args);
    static void OnScrollUp(std::u16string_view name, const EventArgs& args);
    static void OnScrollDown(std::u16string_view name, const EventArgs& args);
    static void OnCancel(std::u16string_view name, const EventArgs& args);

    ActLabelList* List() const { return list_; }
    Label* Title() const { return title_; }
    Button* UpButton() const { return up_; }
    Button* DownButton() const { return down_; }
    const std::deque<std::u16string>& Tabs() const { return tabs_; }
    const std::deque<std::int32_t>& Titles() const { return titles_; }
    std::int32_t AnimatedRow() const { return animated_; }
    int Columns() const { return columns_; }

private:
    void ClickRow(int row);
    void StartTitleAnimation(std::int32_t activity, int row);
    void ShowScrollButtons();
    void MoveTo(Spot where);

    ActLabelList* list_ = nullptr;
    Label* title_ = nullptr;
    std::int32_t animated_ = 0; // the group row whose title moves up; 0 when idle
    int animationY_ = 0;
    int animationStep_ = 5;
    Button* down_ = nullptr;
    Button* cancel_ = nullptr;
    Button* up_ = nullptr;
    // Groups by key and group rows by identifier: a new or loaded game replaces the objects.
    std::deque<std::u16string> tabs_;
    std::deque<std::int32_t> titles_;
    int columns_ = 1;
};
