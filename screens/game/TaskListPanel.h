// The task list: the running activity instances, a click on one cancels it; and the current day.
#pragma once

#include <array>
#include <string_view>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"

class Label;
class LabelList;
class ScrollBar;

class TaskListPanel : public GameUI
{
public:
    // The pictures the page loads, for the data build and for tests.
    static constexpr std::array<std::u16string_view, 4> kPictures{
        u"menu\\TaskListBk.pic", u"menu\\scrollbkh.pic", u"menu\\scrollh.pic", u"menu\\ScrollArrowh.pic"};

    void Build() override;
    // Showing refreshes the rows first.
    void Show(bool show) override;
    void Refresh() override;
    // The list's pick: the record's value is the row index; the row's task is cancelled at once.
    static void OnPick(std::u16string_view name, const EventArgs& args);
    // The scroll bar or its arrows moved: the list follows the bar's position.
    static void OnScroll(std::u16string_view name, const EventArgs& args);

    LabelList* List() const { return list_; }
    Label* DayLabel() const { return turn_; }
    ScrollBar* Scroll() const { return scroll_; }

    // The day label ends at this x, however long its text.
    static constexpr int kDayRightEdge = 210;

private:
    void Cancel(int row);

    LabelList* list_ = nullptr;
    Label* turn_ = nullptr;
    ScrollBar* scroll_ = nullptr;
};
