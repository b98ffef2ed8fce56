// The trade table's list: measuring, scrolling, drawing and hovering its entries.
#include "screens/game/VLabelList.h"

#include <algorithm>
#include <climits>

#include "framework/ui/ScrollBar.h"
#include "framework/ui/UIGraphics.h"
#include "platform/Text.h"
#include "screens/game/ListGeometry.h"

// Keeps named, counted entries and draws them as rows of text from the first shown entry down to
// the list's lower edge. Each entry stores the measured size of its label, so changes to a count
// or the font measure again. Drawing and mouse hits both place rows through EntryOrigin, which
// adds up those sizes. An attached scroll bar decides which entry comes first; without one, first_
// does.
VLabelList::~VLabelList() = default;

void VLabelList::SetHoverColor(bool enabled, std::uint32_t argb)
{
    // The list keeps its own copies as well, because Draw chooses the colour row by row.
    Label::SetHoverColor(enabled, argb);
    hoverOn_ = enabled;
    hoverColour_ = argb;
}

std::u16string VLabelList::ShownLabel(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    const NameRecord& r = *entries_[static_cast<std::size_t>(index)];
    // A count of 3 turns "Rum" into "Rum (3)"; a count of 1 or less shows the bare name.
    if (r.count > 1)
        return r.name + u" (" + platform::Utf8ToUtf16(std::to_string(r.count)) + u")";
    return r.name;
}

void VLabelList::Measure(NameRecord& record) const
{
    // ShownLabel takes an index, so the record is looked up by address and must already be in
    // entries_; AddCount therefore stores a new record before measuring it.
    const auto index =
        std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.get() == &record; }) -
        entries_.begin();
    const Size size = ui::MeasureText(font_, ShownLabel(static_cast<int>(index)), static_cast<int>(style_));
    // The corner stays at zero, so right and bottom serve as the label's width and height.
    record.left = 0;
    record.top = 0;
    record.right = size.width;
    record.bottom = size.height;
}

void VLabelList::SetFont(int fontId, std::uint32_t style)
{
    // The base goes first so that the entries are measured with the new font and style.
    Label::SetFont(fontId, style);
    for (auto& entry : entries_)
        Measure(*entry);
}

void VLabelList::UpdateRange()
{
    // The range ends at the last index, so the last entry can be scrolled to the top: five entries
    // give 0 to 4, an empty list 0 to 0.
    if (bar_)
        bar_->SetRange(0, std::max(GetCount() - 1, 0), 1);
    if (first_ >= GetCount())
        first_ = std::max(GetCount() - 1, 0);
}

int VLabelList::AddCount(std::u16string_view name, std::uintptr_t data, int n)
{
    // Names identify entries: adding a known name changes its count and keeps the data stored
    // first.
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
    // Measured after the count changes, since the number is part of the label. Unlike in
    // RemoveCount, a count of zero or less leaves the entry in the list.
    Measure(r);
    return index;
}

void VLabelList::RemoveCount(int index, int n)
{
    if (index >= 0 && index < GetCount()) {
        NameRecord& r = *entries_[static_cast<std::size_t>(index)];
        r.count = static_cast<std::int32_t>(
            std::clamp<long long>(static_cast<long long>(r.count) - n, INT_MIN, INT_MAX));
        // An n of -1 removes the entry whatever its count. Otherwise 5 less 2 keeps the entry with
        // 3, and 2 less 2 removes it.
        if (r.count > 0 && n != -1) {
            Measure(r);
        } else {
            entries_.erase(entries_.begin() + index);
            // The hover mark follows its entry: with row 4 hovered, removing row 2 makes it 3.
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
    UpdateRange();
}

void VLabelList::Attach(ScrollBar* bar)
{
    // Passing nullptr detaches the bar, and first_ decides the top row again.
    bar_ = bar;
    UpdateRange();
}

void VLabelList::SetSelection(int index)
{
    // Selecting means scrolling that entry to the top. The bar moves by the difference: from 2 to
    // 7 it scrolls by 5.
    first_ = std::clamp(index, 0, std::max(GetCount() - 1, 0));
    if (bar_ && bar_->GetPos() != first_)
        bar_->ScrollBy(first_ - bar_->GetPos());
}

int VLabelList::FirstShown() const
{
    const int first = bar_ ? bar_->GetPos() : first_;
    // The clamp gives a valid index for any bar position, and 0 for an empty list.
    return std::clamp(first, 0, std::max(GetCount() - 1, 0));
}

int VLabelList::FindByName(std::u16string_view name) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->name == name)
            return static_cast<int>(i);
    return -1;
}

const char16_t* VLabelList::GetName(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // Points into the entry's own string, so it must not be used once that entry is removed or the
    // list cleared.
    return entries_[static_cast<std::size_t>(index)]->name.c_str();
}

std::uintptr_t VLabelList::GetText(int index) const
{
    // Returns the data given to AddCount, not the name; 0 can also be a stored value.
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

bool VLabelList::EntryOrigin(int index, int& x, int& y) const
{
    // Entries scrolled off above the first shown one have no place.
    const int first = FirstShown();
    if (index < first || index >= GetCount())
        return false;
    // Summed in 64 bits and clamped afterwards, so a long list cannot overflow. With top_ 10,
    // heights of 20 and a gap of 4, the third row starts at 58.
    long long top = top_;
    for (int k = first; k < index; ++k)
        top += static_cast<long long>(entries_[static_cast<std::size_t>(k)]->bottom) + rowGap_;
    y = static_cast<int>(std::clamp<long long>(top, INT_MIN, INT_MAX));
    const NameRecord& r = *entries_[static_cast<std::size_t>(index)];
    // Any alignment other than 0 sets the row against the right edge: right_ 200 and a width of 60
    // give 140.
    x = align_ == 0 ? left_ : ui::SaturatingAdd(right_, -static_cast<long long>(r.right));
    return true;
}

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
        // Rows are placed within the panel, so the rectangle is moved by the panel's position
        // before it is compared with the mouse; its edges do not count as hits.
        if (listgeometry::StrictlyInside(listgeometry::Moved(ex, ey, ex + r.right, ey + r.bottom, px, py), x,
                                         y))
            return i;
    }
    return -1;
}

void VLabelList::Draw(int panelX, int panelY, int fade)
{
    (void)fade;
    const Rect clip = listgeometry::Moved(left_, top_, right_, bottom_, panelX, panelY);
    ui::SetViewport(&clip);
    for (int i = FirstShown(); i < GetCount(); ++i) {
        int ex = 0, ey = 0;
        if (!EntryOrigin(i, ex, ey))
            continue;
        if (ey >= bottom_)
            break;
        // A row is drawn only if the point one pixel in from its top left corner lies strictly
        // inside the list. A row that starts inside but runs over the lower edge is still drawn,
        // and the viewport cuts it.
        if (!(left_ < ex + 1 && ex + 1 < right_ && top_ < ey + 1 && ey + 1 < bottom_))
            continue;
        const std::uint32_t colour = hoverOn_ && hovered_ == i ? hoverColour_ : colour_;
        ui::DrawText(font_, ShownLabel(i), static_cast<float>(ex + panelX), static_cast<float>(ey + panelY),
                     colour, static_cast<int>(style_));
    }
    // The viewport would otherwise go on clipping whatever is drawn next.
    ui::SetViewport(nullptr);
}

void VLabelList::OnMouseDown(int button, int x, int y)
{
    const int index = EntryAt(x, y);
    if (index >= 0) {
        EventArgs args;
        args.value = index;
        args.button = button;
        // Fires for whichever button was pressed, so the handler has to check args.button if it
        // matters.
        FireEvent(kEventPick, args);
    }
    Control::OnMouseDown(button, x, y);
}

void VLabelList::OnMouseMove(int x, int y)
{
    // Off every row this becomes -1, and Draw uses the normal colour throughout.
    hovered_ = EntryAt(x, y);
    if (hovered_ >= 0)
        PlaySound(kSoundSelect);
}

void VLabelList::OnMouseLeave()
{
    // Without this the last hovered row would keep its hover colour after the mouse has gone.
    hovered_ = -1;
}
