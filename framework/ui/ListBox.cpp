// ListBox: items, selection, scrolling, hit test and drawing.
#include "framework/ui/ListBox.h"

#include <algorithm>

#include "framework/ui/ScrollBar.h"
#include "framework/ui/UIGraphics.h"
#include "platform/gfx/MessageQueue.h"

// Keeps rows of text with a data value each, draws those in view and turns clicks and arrow keys
// into a selection. The texts and data values are parallel arrays that grow and shrink together
// with the count. The scroll position lives in the attached scroll bar: adding or removing items
// sets its range, and drawing and hit testing both read their first row from it. Mouse and
// keyboard go through Select, which with a bar attached also scrolls the row into view and fires
// the change event.
ListBox::ListBox(std::u16string_view name) : Control(name)
{
    ListBox::SetFont(0, 0);
}

void ListBox::SetFont(int fontId, std::uint32_t style)
{
    Control::SetFont(fontId, style);
    // One sample height serves every row, so hit testing and drawing can step by a constant.
    rowHeight_ = ui::MeasureText(fontId, u"gH", static_cast<int>(style)).height;
}

void ListBox::SetPadding(int x, int y)
{
    paddingX_ = x;
    paddingY_ = y;
}

int ListBox::GetVisibleRows() const
{
    // Guards the division below; treating all items as visible also leaves nothing to scroll.
    if (rowHeight_ <= 0)
        return count_;
    // A box 100 high with a padding of 4 and rows of 18 has room for 92 / 18 = 5 full rows.
    const int room = (bottom_ - top_) - 2 * paddingY_;
    return std::clamp(room / rowHeight_, 0, count_);
}

int ListBox::FirstShown() const
{
    // The result indexes the texts, so a negative position must not get through.
    return scrollBar_ ? std::max(scrollBar_->GetPos(), 0) : 0;
}

void ListBox::RangeScrollBar()
{
    if (!scrollBar_)
        return;
    if (count_ == 0) {
        scrollBar_->Enable(false);
        return;
    }
    scrollBar_->Enable(true);
    // The last position puts the last item on the bottom row: 12 items with 5 visible give 7,
    // which shows rows 7 to 11.
    scrollBar_->SetRange(0, count_ - GetVisibleRows(), 1);
}

void ListBox::AddItem(std::u16string_view text, std::uintptr_t data)
{
    texts_.emplace_back(text);
    data_.push_back(data);
    ++count_;
    RangeScrollBar();
}

void ListBox::RemoveItem(int index)
{
    if (index < 0 || index >= count_)
        return;
    texts_.erase(texts_.begin() + index);
    data_.erase(data_.begin() + index);
    --count_;
    RangeScrollBar();
}

void ListBox::Clear()
{
    texts_.clear();
    data_.clear();
    count_ = 0;
    if (scrollBar_)
        scrollBar_->Enable(false);
}

std::uintptr_t ListBox::GetItemData(int index) const
{
    // A result of 0 can mean a bad index or a stored 0.
    return index >= 0 && index < count_ ? data_[static_cast<std::size_t>(index)] : 0;
}

void ListBox::SetItemData(int index, std::uintptr_t value)
{
    if (index >= 0 && index < count_)
        data_[static_cast<std::size_t>(index)] = value;
}

const char16_t* ListBox::GetItemText(int index) const
{
    return index >= 0 && index < count_ ? texts_[static_cast<std::size_t>(index)].c_str() : nullptr;
}

void ListBox::AttachScrollBar(ScrollBar* bar)
{
    // The list keeps only this pointer, so the bar must stay alive while attached; null detaches
    // it.
    scrollBar_ = bar;
    RangeScrollBar();
}

void ListBox::Select(int index)
{
    // Arrow keys rely on this check: stepping past either end leaves the selection alone and fires
    // nothing.
    if (index < 0 || index >= count_)
        return;
    selected_ = index;
    if (!scrollBar_)
        return;
    // A list whose rows do not fit, or a bar whose range cannot reach the item, stops scrolling
    // instead of stepping for ever.
    const int visible = GetVisibleRows();
    // Moves one step at a time until the item is in view. With 5 visible rows and the first at 0,
    // item 7 comes into view once the first row is 3.
    if (visible > 0) {
        for (;;) {
            const int first = scrollBar_->GetPos();
            int delta = 0;
            if (index < first)
                delta = -1;
            else if (index >= first + visible)
                delta = 1;
            if (delta == 0)
                break;
            scrollBar_->ScrollBy(delta);
            // An unchanged position means the bar can go no further.
            if (scrollBar_->GetPos() == first)
                break;
        }
    }
    EventArgs args;
    args.value = index;
    FireEvent(kEventValueChanged, args);
}

void ListBox::OnMouseDown(int, int x, int y)
{
    const int px = GetPanelX();
    const int py = GetPanelY();
    // The wide type keeps the running row bottoms from overflowing on a long list.
    const long long firstTop = static_cast<long long>(top_) + py + paddingY_;
    const long long limit = static_cast<long long>(bottom_) + py - paddingY_;
    const bool across = left_ + px + paddingX_ < x && x < right_ + px - paddingX_;
    if (across && y > firstTop && rowHeight_ > 0) {
        long long rowBottom = firstTop;
        for (int i = FirstShown(); i < count_; ++i) {
            rowBottom += rowHeight_;
            // A row that does not fit completely cannot be clicked, although Draw shows its upper
            // part.
            if (rowBottom > limit)
                break;
            // The first bottom below the point wins. With the top at 100 and rows of 18, y = 130
            // passes 118 and stops at 136, the second row shown; y = 118 also belongs to the
            // second.
            if (rowBottom > y) {
                Select(i);
                break;
            }
        }
    }
    // Both sounds play even when the click hits no row.
    PlaySound(kSoundSelect);
    PlaySound(kSoundPress);
}

void ListBox::OnKeyDown(int virtualKey)
{
    if (virtualKey == platform::gfx::kVkUp)
        Select(selected_ - 1);
    else if (virtualKey == platform::gfx::kVkDown)
        Select(selected_ + 1);
    else
        return;
    PlaySound(kSoundSelect);
}

void ListBox::Draw(int panelX, int panelY, int fade)
{
    Control::Draw(panelX, panelY, fade);
    const Rect clip{left_ + panelX + paddingX_, top_ + panelY + paddingY_, right_ + panelX - paddingX_,
                    bottom_ + panelY - paddingY_};
    // Cuts off long texts and the last partial row at the padding.
    ui::SetViewport(&clip);
    const float x = static_cast<float>(left_ + panelX + paddingX_);
    long long y = static_cast<long long>(top_) + panelY + paddingY_;
    for (int i = FirstShown(); i < count_ && y < clip.bottom; ++i, y += rowHeight_) {
        const std::uint32_t colour = i == selected_ ? highlightColour_ : colour_;
        ui::DrawText(font_, texts_[static_cast<std::size_t>(i)], x, static_cast<float>(y), colour,
                     static_cast<int>(style_), plain_);
        // With no row height y would not advance, and every item would be drawn on the same spot.
        if (rowHeight_ <= 0)
            break;
    }
    // Pairs with the call above, so that this list's clip rectangle does not stay set for whatever
    // is drawn next.
    ui::SetViewport(nullptr);
}
