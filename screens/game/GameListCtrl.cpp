// The in-game lists: layout, drawing and mouse handling.
#include "screens/game/GameListCtrl.h"

#include <algorithm>
#include <climits>

#include "framework/ui/ScrollBar.h"
#include "framework/ui/UIGraphics.h"
#include "platform/Text.h"
#include "platform/gfx/Input.h"
#include "screens/game/GameCtrl.h"

namespace {

// Lays out, draws and hit-tests the scrolling lists of the in-game pages. The lists don't share
// one layout: counted text entries are stacked from measured sizes, the box of row controls adds
// up row heights as it goes, and the label lists store each row's place in Relayout for drawing
// and hit tests to read. Where a position is worked out on the fly, drawing and hit test must walk
// the rows the same way, or the mouse would pick a different row than the one seen. A hit becomes
// an event whose value is the row index. The list drawing clips to the list's rectangle through
// the viewport and resets it at the end.
constexpr int kTitleStyle = 2;

// The panel-relative rectangle moved to the screen.
Rect Moved(int left, int top, int right, int bottom, int x, int y)
{
    // Each edge is added with saturation, so a row laid out near the limits of int stays at the
    // limit instead of wrapping round to the other side of the screen.
    return Rect{ui::SaturatingAdd(left, x), ui::SaturatingAdd(top, y), ui::SaturatingAdd(right, x),
                ui::SaturatingAdd(bottom, y)};
}

// All four edges are excluded. Of two rows at 0 to 10 and 10 to 20, y = 10 hits neither, and an
// empty rectangle is never hit.
bool StrictlyInside(const Rect& r, int x, int y)
{
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

} // namespace

// ---- VLabelList ----

VLabelList::~VLabelList() = default;

void VLabelList::SetHoverColor(bool enabled, std::uint32_t argb)
{
    // The label gets the setting as well, but Draw chooses the colour entry by entry and reads the
    // copies kept here.
    Label::SetHoverColor(enabled, argb);
    hoverOn_ = enabled;
    hoverColour_ = argb;
}

// A count of 1 or less shows the bare name, so "Key" with count 3 reads "Key (3)" and with count 1
// just "Key". An index out of range gives an empty text.
std::u16string VLabelList::ShownLabel(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    const NameRecord& r = *entries_[static_cast<std::size_t>(index)];
    if (r.count > 1)
        return r.name + u" (" + platform::Utf8ToUtf16(std::to_string(r.count)) + u")";
    return r.name;
}

// The record must already be in entries_, because its index is found by address and passed to
// ShownLabel. Left and top are zero, so right and bottom serve as width and height everywhere
// else. Call it whenever the count or the font changes, since both change the label's size.
void VLabelList::Measure(NameRecord& record) const
{
    const auto index =
        std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.get() == &record; }) -
        entries_.begin();
    const Size size = ui::MeasureText(font_, ShownLabel(static_cast<int>(index)), static_cast<int>(style_));
    record.left = 0;
    record.top = 0;
    record.right = size.width;
    record.bottom = size.height;
}

void VLabelList::SetFont(int fontId, std::uint32_t style)
{
    // The base takes the font first; the entries are then measured again, because layout and hit
    // test use the stored sizes.
    Label::SetFont(fontId, style);
    for (auto& entry : entries_)
        Measure(*entry);
}

// Any entry may become the top one, so five entries give the bar the range 0 to 4, and an empty
// list gives 0 to 0. The list's own first entry is pulled back when entries at the end are gone.
void VLabelList::UpdateRange()
{
    if (bar_)
        bar_->SetRange(0, std::max(GetCount() - 1, 0), 1);
    if (first_ >= GetCount())
        first_ = std::max(GetCount() - 1, 0);
}

// Entries are unique by name: adding a known name only raises its count, and the data passed with
// it is ignored. The returned index holds until an earlier entry is removed.
int VLabelList::AddCount(std::u16string_view name, std::uintptr_t data, int n)
{
    int index = FindByName(name);
    if (index < 0) {
        auto record = std::make_unique<NameRecord>();
        record->name = std::u16string(name);
        record->data = data;
        entries_.push_back(std::move(record));
        index = GetCount() - 1;
    }
    UpdateRange();
    NameRecord& r = *entries_[static_cast<std::size_t>(index)];
    // Counts saturate rather than wrap: a wrapped count would hide the entry's label.
    r.count = static_cast<std::int32_t>(
        std::clamp<long long>(static_cast<long long>(r.count) + n, INT_MIN, INT_MAX));
    // The label now contains the new count, so its width may differ from before.
    Measure(r);
    return index;
}

// Passing -1 removes the whole entry whatever its count. Otherwise n is taken off and the entry
// goes once nothing is left: 3 less 1 stays as 2, 1 less 1 is erased. A bad index changes no
// entry.
void VLabelList::RemoveCount(int index, int n)
{
    if (index >= 0 && index < GetCount()) {
        NameRecord& r = *entries_[static_cast<std::size_t>(index)];
        r.count = static_cast<std::int32_t>(
            std::clamp<long long>(static_cast<long long>(r.count) - n, INT_MIN, INT_MAX));
        // The test for -1 is needed on its own, because subtracting -1 has just raised the count
        // by one.
        if (r.count > 0 && n != -1) {
            Measure(r);
        } else {
            entries_.erase(entries_.begin() + index);
            // The hover index keeps pointing at the same entry: with entry 4 hovered, erasing
            // entry 2 makes it 3.
            if (hovered_ == index)
                hovered_ = -1;
            else if (hovered_ > index)
                --hovered_;
        }
    }
    UpdateRange();
}

void VLabelList::Clear()
{
    entries_.clear();
    hovered_ = -1;
    first_ = 0;
    // Comes last, so that the bar gets the range of the emptied list.
    UpdateRange();
}

void VLabelList::Attach(ScrollBar* bar)
{
    bar_ = bar;
    UpdateRange();
}

// Selecting means scrolling the entry to the top; nothing is highlighted. The index is clamped,
// and the bar is moved by the difference to its current position.
void VLabelList::SetSelection(int index)
{
    first_ = std::clamp(index, 0, std::max(GetCount() - 1, 0));
    if (bar_ && bar_->GetPos() != first_)
        bar_->ScrollBy(first_ - bar_->GetPos());
}

// An attached bar decides and first_ counts only without one. The result is 0 for an empty list
// too, so callers still have to check it against the count.
int VLabelList::FirstShown() const
{
    const int first = bar_ ? bar_->GetPos() : first_;
    return std::clamp(first, 0, std::max(GetCount() - 1, 0));
}

// Compares the plain name, without the count that ShownLabel appends.
int VLabelList::FindByName(std::u16string_view name) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->name == name)
            return static_cast<int>(i);
    return -1;
}

// The pointer leads into the record and lasts as long as the entry. Records are allocated one by
// one, so adding other entries does not move it.
const char16_t* VLabelList::GetName(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return entries_[static_cast<std::size_t>(index)]->name.c_str();
}

// Returns the data value given when the entry was added, not a text. A bad index gives 0, which
// looks the same as an entry whose data is 0.
std::uintptr_t VLabelList::GetText(int index) const
{
    if (index < 0 || index >= GetCount())
        return 0;
    return entries_[static_cast<std::size_t>(index)]->data;
}

int VLabelList::GetItemCount(int index) const
{
    if (index < 0 || index >= GetCount())
        return 0;
    return entries_[static_cast<std::size_t>(index)]->count;
}

// Gives the panel-relative corner of an entry by adding up the heights and gaps from the first
// shown one. With top_ 100, heights of 12, a gap of 4 and entry 2 first, entry 4 lies at 100 + 16
// + 16 = 132. Entries scrolled off above have no origin and give false.
bool VLabelList::EntryOrigin(int index, int& x, int& y) const
{
    const int first = FirstShown();
    if (index < first || index >= GetCount())
        return false;
    long long top = top_;
    for (int k = first; k < index; ++k)
        top += static_cast<long long>(entries_[static_cast<std::size_t>(k)]->bottom) + rowGap_;
    y = static_cast<int>(std::clamp<long long>(top, INT_MIN, INT_MAX));
    const NameRecord& r = *entries_[static_cast<std::size_t>(index)];
    // Any alignment but 0 means right-aligned: with right_ 300 and a width of 80, the entry starts
    // at 220.
    x = align_ == 0 ? left_ : ui::SaturatingAdd(right_, -static_cast<long long>(r.right));
    return true;
}

// Takes screen coordinates. Only the measured text area counts, so the space beside a short entry
// and the gaps between entries give -1.
int VLabelList::EntryAt(int x, int y) const
{
    const int px = GetPanelX(), py = GetPanelY();
    for (int i = FirstShown(); i < GetCount(); ++i) {
        int ex = 0, ey = 0;
        if (!EntryOrigin(i, ex, ey))
            continue;
        if (ey >= bottom_)
            break;
        const NameRecord& r = *entries_[static_cast<std::size_t>(i)];
        if (StrictlyInside(Moved(ex, ey, ex + r.right, ey + r.bottom, px, py), x, y))
            return i;
    }
    return -1;
}

void VLabelList::Draw(int panelX, int panelY, int fade)
{
    (void)fade;
    const Rect clip = Moved(left_, top_, right_, bottom_, panelX, panelY);
    ui::SetViewport(&clip);
    for (int i = FirstShown(); i < GetCount(); ++i) {
        int ex = 0, ey = 0;
        if (!EntryOrigin(i, ex, ey))
            continue;
        if (ey >= bottom_)
            break;
        // The entry's corner, one pixel in, must lie inside the list. A right-aligned entry wider
        // than the list is therefore left out altogether, while one that only runs over the bottom
        // edge is drawn and clipped.
        if (!(left_ < ex + 1 && ex + 1 < right_ && top_ < ey + 1 && ey + 1 < bottom_))
            continue;
        const std::uint32_t colour = hoverOn_ && hovered_ == i ? hoverColour_ : colour_;
        ui::DrawText(font_, ShownLabel(i), static_cast<float>(ex + panelX), static_cast<float>(ey + panelY),
                     colour, static_cast<int>(style_));
    }
    ui::SetViewport(nullptr);
}

void VLabelList::OnMouseDown(int button, int x, int y)
{
    const int index = EntryAt(x, y);
    if (index >= 0) {
        EventArgs args;
        args.value = index;
        args.button = button;
        FireEvent(kEventPick, args);
    }
    // Runs for clicks beside the entries as well, after the pick event has been fired.
    Control::OnMouseDown(button, x, y);
}

void VLabelList::OnMouseMove(int x, int y)
{
    hovered_ = EntryAt(x, y);
    if (hovered_ >= 0)
        PlaySound(kSoundSelect);
}

void VLabelList::OnMouseLeave()
{
    hovered_ = -1;
}

// ---- CustListBox ----

CustListBox::~CustListBox() = default;

// Each row control is paired with a list box item at the same index, which carries the data; its
// text is only a filler. A null row adds neither, so the two lists stay equally long. The box owns
// the row, and the returned pointer is good until the row is removed.
Control* CustListBox::AddEntry(std::unique_ptr<Control> row, std::uintptr_t data)
{
    if (!row)
        return nullptr;
    rows_.push_back(std::move(row));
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
    // The hovered row is a plain pointer and must be dropped before the row is destroyed, or the
    // next mouse event would call into a dead control.
    if (hovered_ == rows_[static_cast<std::size_t>(index)].get())
        hovered_ = nullptr;
    rows_.erase(rows_.begin() + index);
    // Removes the paired item, so that later rows keep matching their data.
    ListBox::RemoveItem(index);
}

void CustListBox::Clear()
{
    rows_.clear();
    hovered_ = nullptr;
    ListBox::Clear();
}

// Counts a row as soon as its top is not below the bottom edge, so one that is partly cut off is
// included. From 0 to 100 with rows 40 high, tops at 0, 40 and 80 count and 120 does not: three
// rows.
int CustListBox::GetVisibleRows() const
{
    int shown = 0;
    long long y = top_;
    for (std::size_t i = static_cast<std::size_t>(FirstShown()); i < rows_.size() && y <= bottom_; ++i) {
        ++shown;
        y += rows_[i]->Height();
    }
    return shown;
}

int CustListBox::RowAt(int x, int y) const
{
    const int px = GetPanelX(), py = GetPanelY();
    // Without this, the cut-off part of the last row would still answer to the mouse below the
    // list.
    if (!ContainsScreenPoint(x, y))
        return -1;
    long long runY = static_cast<long long>(top_) + py;
    for (std::size_t i = static_cast<std::size_t>(FirstShown()); i < rows_.size(); ++i) {
        const Control& row = *rows_[i];
        const int ox = ui::SaturatingAdd(left_, px);
        const int oy = static_cast<int>(std::clamp<long long>(runY, INT_MIN, INT_MAX));
        // A row's rectangle is relative to its own slot, so it is moved by the list's left edge
        // and the running height, as in Draw.
        if (StrictlyInside(Moved(row.Left(), row.Top(), row.Right(), row.Bottom(), ox, oy), x, y))
            return static_cast<int>(i);
        runY += row.Height();
        if (runY > static_cast<long long>(bottom_) + py)
            break;
    }
    return -1;
}

void CustListBox::Draw(int panelX, int panelY, int fade)
{
    const Rect clip = Moved(left_, top_, right_, bottom_, panelX, panelY);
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
    // Rows scrolled out of view are updated too.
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
    // Over a gap the last row keeps its focus; it loses it when another row is reached or the
    // mouse leaves the list.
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

// ---- LabelList ----

LabelList::~LabelList() = default;

// AddRow makes its rows through this, so a derived list changes the kind of row by overriding it
// alone.
std::unique_ptr<Label> LabelList::CreateRow()
{
    return std::make_unique<Label>(u"item");
}

void LabelList::SetHoverColor(bool enabled, std::uint32_t argb)
{
    Label::SetHoverColor(enabled, argb);
    hoverOn_ = enabled;
    hoverColour_ = argb;
}

// Font, width and wrapping are set before the text, so that it is laid out with them. The height
// is read after the icon is set, because a row with an icon button takes the button's height.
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
    const int height = row->Height();
    rows_.push_back(std::move(row));
    data_.push_back(data);
    Relayout(first_);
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
    // The indices after the removed row have shifted, so the hover is forgotten and the next mouse
    // move finds it again.
    hovered_ = -1;
}

void LabelList::ClearRows()
{
    rows_.clear();
    data_.clear();
    hovered_ = -1;
    first_ = 0;
    // No Relayout runs here, so the overflow flags are cleared by hand.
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

void LabelList::ShowRow(int index, bool shown)
{
    if (Label* row = RowControl(index))
        row->Show(shown);
}

// A negative index goes to the first row; one past the end is ignored, not clamped.
void LabelList::ScrollTo(int index)
{
    const int i = std::max(index, 0);
    if (i < RowCount()) {
        first_ = i;
        Relayout(first_);
    }
}

// The width is measured with the current font, so set the font first. AddRow and Relayout indent
// the rows by it, and rows already placed move only at the next Relayout.
void LabelList::SetBullet(std::u16string_view text)
{
    bullet_ = std::u16string(text);
    bulletWidth_ = ui::MeasureText(font_, *bullet_, static_cast<int>(style_)).width;
}

// Fills the columns from left to right, then starts a new line. A width of 400 with two columns
// gives cells of 200 and rows 190 wide. Hidden rows take no cell, rows before the first keep their
// old place, and columns_ must not be zero.
void LabelList::Relayout(int first)
{
    const int columnWidth = Width() / columns_;
    const int startX = ui::SaturatingAdd(left_, bulletWidth_);
    long long x = startX;
    long long y = top_;
    int column = 0;
    int lineHeight = 0;
    // overflow_ tells that rows are out of view at either end, belowBottom_ only that some pass
    // the bottom edge.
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
    const Rect clip = Moved(left_, top_, right_, bottom_, panelX, panelY);
    ui::SetViewport(&clip);
    int lineTop = INT_MIN;
    int lineBottom = INT_MIN;
    int previousLineBottom = INT_MIN;
    for (int i = first_; i < RowCount(); ++i) {
        Label& row = *rows_[static_cast<std::size_t>(i)];
        if (!row.IsVisible())
            continue;
        // Rows with the same top form one line, whose bottom is that of its tallest row.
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
        // The minimum keeps the last step from overshooting: -4 with a target of 0 goes to 0, not
        // 2.
        currentGap_ = std::min(currentGap_ + 6, targetGap_);
        Relayout(first_);
    }
}

int LabelList::RowAt(int x, int y) const
{
    const int px = GetPanelX(), py = GetPanelY();
    for (int i = first_; i < RowCount(); ++i) {
        const Label& row = *rows_[static_cast<std::size_t>(i)];
        if (!row.IsVisible())
            continue;
        if (StrictlyInside(Moved(row.Left(), row.Top(), row.Right(), row.Bottom(), px, py), x, y))
            return i;
    }
    return -1;
}

// A click counts on release, wherever the button went down. The event carries the row index, from
// which GetRow gives the data.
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
    // The index may be -1 on either side of the change, for which RowControl returns null, so
    // entering from and leaving to empty space need no case of their own.
    if (Label* previous = RowControl(hovered_))
        previous->OnMouseLeave();
    hovered_ = index;
    if (Label* row = RowControl(index)) {
        row->OnMouseEnter();
        EventArgs args;
        args.value = index;
        // In this list the pick event means that the mouse came over a row; choosing one is the
        // click event.
        FireEvent(kEventPick, args);
    }
}

void LabelList::OnMouseLeave()
{
    if (Label* row = RowControl(hovered_))
        row->OnMouseLeave();
    hovered_ = -1;
}

// Looks under the cursor's present position instead of using hovered_, and falls back to the
// list's own tooltip when the row has none.
const char16_t* LabelList::GetTooltip() const
{
    const platform::gfx::MousePosition cursor = platform::gfx::CursorPosition();
    if (const Label* row = RowControl(RowAt(cursor.x, cursor.y)))
        if (const char16_t* tip = row->GetTooltip())
            return tip;
    return Label::GetTooltip();
}

// ---- ActLabelList ----

ActLabelList::~ActLabelList() = default;

std::unique_ptr<Label> ActLabelList::CreateRow()
{
    // Gives every row an icon button, which receives the icon that AddRow sets.
    return std::make_unique<LabelButton>(u"lbut");
}

// ---- DirectoryItem ----

DirectoryItem::~DirectoryItem() = default;

void DirectoryItem::SetFont(int fontId, std::uint32_t style)
{
    Control::SetFont(fontId, style);
    // The sample has a tall letter and one that reaches below the line, so the height suits any
    // title. Draw puts the subtitle this far below the title.
    titleLineHeight_ = ui::MeasureText(font_, u"Hg", static_cast<int>(style_)).height;
}

void DirectoryItem::SetPicture(int imageId)
{
    picture_ = imageId;
    // Kept because Draw starts the texts to the right of the picture.
    pictureWidth_ = ui::ImageSize(imageId).width;
}

void DirectoryItem::Draw(int panelX, int panelY, int fade)
{
    float x = static_cast<float>(left_ + panelX);
    float y = static_cast<float>(top_ + panelY);
    if (image_ >= 0) {
        // The highlighted background needs both the hover and a picture set for it; otherwise the
        // normal one stays.
        const int background = hovered_ && hotTrack_ >= 0 ? hotTrack_ : image_;
        ui::DrawImageAt(background, x, y, 255 - fade);
    }
    x += 4;
    y += 2;
    if (picture_ >= 0)
        ui::DrawImageAt(picture_, x, y, 255 - fade);
    // With a picture 32 wide, the texts start 4 + 32 + 4 = 40 from the left edge. The title lies 4
    // below the top, and the subtitle one title line further down.
    x += static_cast<float>(pictureWidth_ + 4);
    y += 2;
    ui::DrawText(font_, title_, x, y, colour_, kTitleStyle);
    y += static_cast<float>(titleLineHeight_);
    ui::DrawText(font_, subtitle_, x, y, colour_, static_cast<int>(style_));
}
