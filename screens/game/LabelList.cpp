// The label list: laying out, unfolding, drawing and hovering its rows.
#include "screens/game/LabelList.h"

#include <algorithm>
#include <climits>

#include "framework/ui/ScrollBar.h"
#include "framework/ui/UIGraphics.h"
#include "platform/gfx/Input.h"
#include "screens/game/ListGeometry.h"

// Lays out wrapped label rows in columns, draws them clipped to the list's rectangle and reports
// clicks and hovering by row index. rows_ and data_ run in parallel, so whatever adds or removes
// in one does the same in the other. Relayout gives the rows panel-relative positions from first_
// on, and Draw and RowAt start at first_ too, so stale positions of earlier rows do not matter.
// When unfold is set, AddRow makes the gap between lines negative and Update widens it step by
// step.
LabelList::~LabelList() = default;

std::unique_ptr<Label> LabelList::CreateRow()
{
    return std::make_unique<Label>(u"item");
}

// AddRow hands the stored values to new rows only; rows already in the list are not changed here,
// though their bullets follow at the next Draw.
void LabelList::SetHoverColor(bool enabled, std::uint32_t argb)
{
    Label::SetHoverColor(enabled, argb);
    hoverOn_ = enabled;
    hoverColour_ = argb;
}

int LabelList::AddRow(std::u16string_view text, std::uintptr_t data, int icon)
{
    std::unique_ptr<Label> row = CreateRow();
    row->SetFont(font_, style_);
    row->SetColor(colour_);
    row->SetHoverColor(hoverOn_, hoverColour_);
    row->SetSize(std::max(Width() - bulletWidth_, 0), 10);
    row->SetWrap(true);
    row->SetText(text);
    row->SetIcon(icon);
    // Read before Relayout narrows the row to its column, and before the move empties the pointer.
    const int height = row->Height();
    rows_.push_back(std::move(row));
    data_.push_back(data);
    Relayout(first_);
    // The negative gap cancels the row's height, and Update then opens it by 6 per timer tick. For
    // a height of 20 and a target gap of 0 it goes from -20 through -14, -8 and -2 to 0. The gap
    // is shared, so all the lines fold and unfold together.
    if (unfold)
        currentGap_ = -height;
    return RowCount() - 1;
}

void LabelList::RemoveRow(int index)
{
    if (index < 0 || index >= RowCount())
        return;
    rows_.erase(rows_.begin() + index);
    data_.erase(data_.begin() + index);
    if (first_ >= RowCount())
        first_ = std::max(RowCount() - 1, 0);
    Relayout(first_);
    // The indices after the removed row have shifted, so the old hover index could name another
    // row.
    hovered_ = -1;
}

void LabelList::ClearRows()
{
    rows_.clear();
    data_.clear();
    hovered_ = -1;
    first_ = 0;
    overflow_ = false;
    belowBottom_ = false;
}

std::uintptr_t LabelList::GetRow(int index) const
{
    if (index < 0 || index >= RowCount())
        return 0;
    return data_[static_cast<std::size_t>(index)];
}

Label* LabelList::RowControl(int index) const
{
    if (index < 0 || index >= RowCount())
        return nullptr;
    return rows_[static_cast<std::size_t>(index)].get();
}

void LabelList::SetRowTooltip(int index, std::u16string_view text)
{
    if (Label* row = RowControl(index))
        row->SetTooltip(text);
}

// The rows are not laid out again here: a hidden row leaves its space empty until the next
// Relayout.
void LabelList::ShowRow(int index, bool shown)
{
    if (Label* row = RowControl(index))
        row->Show(shown);
}

void LabelList::ScrollTo(int index)
{
    const int i = std::max(index, 0);
    if (i < RowCount()) {
        first_ = i;
        Relayout(first_);
    }
}

// The width is measured with the current font and style, so those come first. Rows already placed
// take the new indent at the next Relayout.
void LabelList::SetBullet(std::u16string_view text)
{
    bullet_ = std::u16string(text);
    bulletWidth_ = ui::MeasureText(font_, *bullet_, static_cast<int>(style_)).width;
}

void LabelList::Relayout(int first)
{
    // With a width of 300 and 3 columns, rows start 100 apart and are 90 wide, which leaves 10
    // between neighbours.
    const int columnWidth = Width() / columns_;
    const int startX = ui::SaturatingAdd(left_, bulletWidth_);
    // The running position is wider than int, so that long lists add up without overflow; it is
    // clamped only when handed to a row.
    long long x = startX;
    long long y = top_;
    int column = 0;
    int lineHeight = 0;
    // Rows scrolled off above count as overflow too, while belowBottom_ stands only for rows
    // reaching past the lower edge.
    overflow_ = first > 0;
    belowBottom_ = false;
    for (int i = std::max(first, 0); i < RowCount(); ++i) {
        Label& row = *rows_[static_cast<std::size_t>(i)];
        if (!row.IsVisible())
            continue;
        row.SetPos(static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX)),
                   static_cast<int>(std::clamp<long long>(y, INT_MIN, INT_MAX)));
        row.SetSize(columnWidth - 10, row.Height());
        if (row.Bottom() > bottom_) {
            overflow_ = true;
            belowBottom_ = true;
        }
        // The tallest row of a line decides where the next one starts, so rows never overlap
        // (while unfolding, the gap is what makes them overlap).
        lineHeight = std::max(lineHeight, row.Height());
        x += columnWidth;
        if (++column >= columns_) {
            column = 0;
            x = startX;
            y += static_cast<long long>(lineHeight) + currentGap_;
            lineHeight = 0;
        }
    }
}

void LabelList::Draw(int panelX, int panelY, int fade)
{
    const Rect clip = listgeometry::Moved(left_, top_, right_, bottom_, panelX, panelY);
    ui::SetViewport(&clip);
    int lineTop = INT_MIN;
    int lineBottom = INT_MIN;
    // INT_MIN means there is no previous line. The test for it below also keeps the subtraction of
    // 6 from overflowing.
    int previousLineBottom = INT_MIN;
    for (int i = first_; i < RowCount(); ++i) {
        Label& row = *rows_[static_cast<std::size_t>(i)];
        if (!row.IsVisible())
            continue;
        if (row.Top() != lineTop) {
            previousLineBottom = lineBottom;
            lineTop = row.Top();
            lineBottom = row.Bottom();
        } else {
            lineBottom = std::max(lineBottom, row.Bottom());
        }
        // While unfolding, a row still under the previous line stays hidden.
        if (previousLineBottom != INT_MIN && row.Top() < previousLineBottom - 6)
            continue;
        if (bullet_) {
            if (row.Top() >= bottom_)
                break;
            const std::uint32_t colour = hoverOn_ && hovered_ == i ? hoverColour_ : colour_;
            ui::DrawText(font_, *bullet_, static_cast<float>(left_ + panelX),
                         static_cast<float>(row.Top() + panelY), colour, static_cast<int>(style_));
        }
        row.Draw(panelX, panelY, fade);
    }
    ui::SetViewport(nullptr);
}

void LabelList::Update()
{
    if (!timer_.Tick())
        return;
    if (unfold && currentGap_ != targetGap_) {
        currentGap_ = std::min(currentGap_ + 6, targetGap_);
        Relayout(first_);
    }
}

// Where rows overlap during unfolding, the one with the lowest index is hit.
int LabelList::RowAt(int x, int y) const
{
    const int px = GetPanelX(), py = GetPanelY();
    for (int i = first_; i < RowCount(); ++i) {
        const Label& row = *rows_[static_cast<std::size_t>(i)];
        if (!row.IsVisible())
            continue;
        if (listgeometry::StrictlyInside(
                listgeometry::Moved(row.Left(), row.Top(), row.Right(), row.Bottom(), px, py), x, y))
            return i;
    }
    return -1;
}

void LabelList::OnMouseUp(int, int x, int y)
{
    const int index = RowAt(x, y);
    if (index < 0)
        return;
    PlaySound(0);
    EventArgs args;
    args.value = index;
    FireEvent(kEventClick, args);
}

void LabelList::OnMouseMove(int x, int y)
{
    const int index = RowAt(x, y);
    // Only a change of row counts, so the rows' enter and leave sounds play once per row.
    if (index == hovered_)
        return;
    if (Label* previous = RowControl(hovered_))
        previous->OnMouseLeave();
    // Set before the event fires, so a handler that asks Hovered() gets the new row.
    hovered_ = index;
    if (Label* row = RowControl(index)) {
        row->OnMouseEnter();
        EventArgs args;
        args.value = index;
        FireEvent(kEventPick, args);
    }
}

void LabelList::OnMouseLeave()
{
    if (Label* row = RowControl(hovered_))
        row->OnMouseLeave();
    hovered_ = -1;
}

const char16_t* LabelList::GetTooltip() const
{
    const platform::gfx::MousePosition cursor = platform::gfx::CursorPosition();
    if (const Label* row = RowControl(RowAt(cursor.x, cursor.y)))
        if (const char16_t* tip = row->GetTooltip())
            return tip;
    return Label::GetTooltip();
}
