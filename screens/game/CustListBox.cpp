// The list box of row controls: stacking, drawing and hovering its rows.
#include "screens/game/CustListBox.h"

#include <algorithm>
#include <climits>

#include "framework/ui/ScrollBar.h"
#include "framework/ui/UIGraphics.h"
#include "screens/game/ListGeometry.h"

// Keeps a vector of owned row controls in step with the base list's items and stacks the rows by
// height from the first shown one. Drawing, hit-testing and counting the visible rows each walk
// that stack on their own, so a layout change has to reach all three. A press becomes a pick event
// with the row's index, and a move passes the focus between rows. hovered_ only borrows a row, so
// it is cleared whenever that row is destroyed.
CustListBox::~CustListBox() = default;

Control* CustListBox::AddEntry(std::unique_ptr<Control> row, std::uintptr_t data)
{
    if (!row)
        return nullptr;
    rows_.push_back(std::move(row));
    // Gives the base list one item per row, which holds the data and keeps its indices equal to
    // those of rows_.
    AddItem(u"foo", data);
    return rows_.back().get();
}

Control* CustListBox::GetRowControl(int index) const
{
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return nullptr;
    return rows_[static_cast<std::size_t>(index)].get();
}

void CustListBox::RemoveItem(int index)
{
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return;
    // Has to come before the erase, which destroys the control; the next mouse move would
    // otherwise call OnFocusLost on a dead row.
    if (hovered_ == rows_[static_cast<std::size_t>(index)].get())
        hovered_ = nullptr;
    rows_.erase(rows_.begin() + index);
    ListBox::RemoveItem(index);
}

void CustListBox::Clear()
{
    rows_.clear();
    hovered_ = nullptr;
    ListBox::Clear();
}

int CustListBox::GetVisibleRows() const
{
    int shown = 0;
    long long y = top_;
    // A row counts as soon as its top is not below bottom_, even when it is cut off. With top_ 60,
    // bottom_ 475 and rows 100 high, the tops 60, 160, 260, 360 and 460 give 5.
    for (std::size_t i = static_cast<std::size_t>(FirstShown()); i < rows_.size() && y <= bottom_; ++i) {
        ++shown;
        y += rows_[i]->Height();
    }
    return shown;
}

int CustListBox::RowAt(int x, int y) const
{
    const int px = GetPanelX(), py = GetPanelY();
    if (!ContainsScreenPoint(x, y))
        return -1;
    // Summed in 64 bits so that tall stacks cannot overflow; only the value handed to the
    // rectangle is clamped to int.
    long long runY = static_cast<long long>(top_) + py;
    for (std::size_t i = static_cast<std::size_t>(FirstShown()); i < rows_.size(); ++i) {
        const Control& row = *rows_[i];
        const int ox = ui::SaturatingAdd(left_, px);
        const int oy = static_cast<int>(std::clamp<long long>(runY, INT_MIN, INT_MAX));
        if (listgeometry::StrictlyInside(
                listgeometry::Moved(row.Left(), row.Top(), row.Right(), row.Bottom(), ox, oy), x, y))
            return static_cast<int>(i);
        runY += row.Height();
        if (runY > static_cast<long long>(bottom_) + py)
            break;
    }
    return -1;
}

void CustListBox::Draw(int panelX, int panelY, int fade)
{
    const Rect clip = listgeometry::Moved(left_, top_, right_, bottom_, panelX, panelY);
    // Clips a last row that reaches below the list. The reset at the end keeps this clip from
    // applying to whatever is drawn next.
    ui::SetViewport(&clip);
    if (image_ >= 0)
        ui::DrawImageRect(image_, clip, 255 - alphaReduction - fade);
    long long runY = static_cast<long long>(top_) + panelY;
    const int x = ui::SaturatingAdd(left_, panelX);
    for (std::size_t i = static_cast<std::size_t>(FirstShown()); i < rows_.size(); ++i) {
        if (runY >= clip.bottom)
            break;
        rows_[i]->Draw(x, static_cast<int>(runY), fade);
        runY += rows_[i]->Height();
    }
    ui::SetViewport(nullptr);
}

void CustListBox::Update()
{
    for (auto& row : rows_)
        row->Update();
}

void CustListBox::OnMouseDown(int button, int x, int y)
{
    const int index = RowAt(x, y);
    if (index < 0)
        return;
    EventArgs args;
    args.value = index;
    args.button = button;
    FireEvent(kEventPick, args);
    PlaySound(kSoundPress);
}

void CustListBox::OnMouseMove(int x, int y)
{
    const int index = RowAt(x, y);
    // Between rows the last hovered row keeps its focus; OnMouseLeave is what finally takes it
    // away.
    if (index < 0)
        return;
    Control* row = rows_[static_cast<std::size_t>(index)].get();
    if (row == hovered_)
        return;
    row->OnFocus();
    PlaySound(kSoundSelect);
    if (hovered_)
        hovered_->OnFocusLost();
    hovered_ = row;
}

void CustListBox::OnMouseLeave()
{
    if (hovered_)
        hovered_->OnFocusLost();
    hovered_ = nullptr;
}
