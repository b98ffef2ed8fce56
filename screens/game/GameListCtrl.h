// The lists of the in-game pages: named entries with counts (the trade table), a list box whose
// rows are whole controls (directories, gang-war queues), a scrolling grid of label rows with an
// optional bullet and an unfolding animation (activity lists, task list, combat log), its variant
// with icon-button rows, and the directory row itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Timer.h"
#include "framework/ui/Control.h"
#include "framework/ui/Label.h"
#include "framework/ui/ListBox.h"

class ScrollBar;

// One entry of a VLabelList. The extent is the shown label's measured size (left and top 0).
struct NameRecord
{
    std::u16string name;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uintptr_t data = 0; // the owner's
    std::int32_t count = 0;
};

class VLabelList : public Label
{
public:
    using Label::Label;
    ~VLabelList() override;

    void Draw(int panelX, int panelY, int fade) override;
    void Update() override {}
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;
    // The entries are measured one by one; the label's own layout has nothing to do.
    void Layout() override {}
    // Measures the entries again, so that hit tests match what is drawn.
    void SetFont(int fontId, std::uint32_t style) override;

    // Adds n to the entry of that exact name, appending it (count 0) first when absent; returns
    // the entry's index.
    int AddCount(std::u16string_view name, std::uintptr_t data, int n);
    // Takes n from entry i; the entry goes when nothing is left or n is -1. An index outside the
    // list only refreshes the scroll range.
    void RemoveCount(int index, int n);
    void Clear();
    // The bar scrolls the list: its position is the first shown entry.
    void Attach(ScrollBar* bar);
    // The first shown entry, limited to the entries.
    void SetSelection(int index);
    // 0 left, anything else right.
    void SetAlign(int mode) { align_ = mode; }
    void SetRowGap(int gap) { rowGap_ = gap; }
    // Hides the label's own: the list needs the colour for its entries.
    void SetHoverColor(bool enabled, std::uint32_t argb);

    // -1 when absent.
    int FindByName(std::u16string_view name) const;
    int GetCount() const { return static_cast<int>(entries_.size()); }
    // Null past the end.
    const char16_t* GetName(int index) const;
    // The entry's data word; 0 past the end.
    std::uintptr_t GetText(int index) const;
    // The entry's count; 0 past the end.
    int GetItemCount(int index) const;
    // The text an entry shows: its name, with the count from 2 up.
    std::u16string ShownLabel(int index) const;
    int FirstShown() const;
    int Hovered() const { return hovered_; }

private:
    void Measure(NameRecord& record) const;
    void UpdateRange();
    // The entry under a screen point, or -1.
    int EntryAt(int x, int y) const;
    // The entry's origin relative to the panel; entries before the first shown one have none.
    bool EntryOrigin(int index, int& x, int& y) const;

    int first_ = 0;
    int rowGap_ = 0;
    std::vector<std::unique_ptr<NameRecord>> entries_;
    int align_ = 0;
    int hovered_ = -1;
    ScrollBar* bar_ = nullptr;
    bool hoverOn_ = false;
    std::uint32_t hoverColour_ = 0xFFFFFFFF;
};

// A list box whose rows are controls of their own, stacked by their heights from the first shown
// row (the attached scroll bar's position). Each row is also a list item ("foo", its data).
class CustListBox : public ListBox
{
public:
    using ListBox::ListBox;
    ~CustListBox() override;

    void Draw(int panelX, int panelY, int fade) override;
    void Update() override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;
    int GetVisibleRows() const override;
    void RemoveItem(int index) override;
    void Clear() override;

    // Rows are drawn at the list's place; their own positions are offsets within a row.
    Control* AddEntry(std::unique_ptr<Control> row, std::uintptr_t data);
    // Null past the end.
    Control* GetRowControl(int index) const;
    Control* HoveredRow() const { return hovered_; }
    int FirstRow() const { return FirstShown(); }

private:
    // The row under a screen point, or -1.
    int RowAt(int x, int y) const;

    std::vector<std::unique_ptr<Control>> rows_;
    Control* hovered_ = nullptr;
};

class LabelList : public Label
{
public:
    using Label::Label;
    ~LabelList() override;

    const char16_t* GetTooltip() const override;
    void Draw(int panelX, int panelY, int fade) override;
    void Update() override;
    void OnMouseUp(int button, int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;
    // Makes an empty row; the list fills it in.
    virtual std::unique_ptr<Label> CreateRow();

    // Returns the new row's index.
    int AddRow(std::u16string_view text, std::uintptr_t data, int icon);
    void RemoveRow(int index);
    void ClearRows();
    // The row's data; 0 past the end.
    std::uintptr_t GetRow(int index) const;
    void SetRowTooltip(int index, std::u16string_view text);
    void ShowRow(int index, bool shown);
    // Ignored for an index past the last row; negative means 0.
    void ScrollTo(int index);
    void SetBullet(std::u16string_view text);
    // Places the rows from the given one on, the columns side by side.
    void Relayout(int first);
    // Hides the label's own: the rows take the colour.
    void SetHoverColor(bool enabled, std::uint32_t argb);
    void SetColumns(int columns) { columns_ = columns < 1 ? 1 : columns; }
    void SetRowGap(int gap)
    {
        targetGap_ = gap;
        currentGap_ = gap;
    }
    void SetTargetGap(int gap) { targetGap_ = gap; }

    int RowCount() const { return static_cast<int>(rows_.size()); }
    Label* RowControl(int index) const;
    int FirstShown() const { return first_; }
    int Hovered() const { return hovered_; }
    int CurrentGap() const { return currentGap_; }
    bool Overflows() const { return overflow_; }
    bool RowBelowBottom() const { return belowBottom_; }
    int BulletWidth() const { return bulletWidth_; }

    // Set by the owner page: new rows unfold from under the previous ones.
    bool unfold = false;

private:
    int RowAt(int x, int y) const;

    int first_ = 0;
    int bulletWidth_ = 0;
    std::optional<std::u16string> bullet_;
    int targetGap_ = 0;
    int currentGap_ = 0;
    std::vector<std::uintptr_t> data_;
    std::vector<std::unique_ptr<Label>> rows_;
    int hovered_ = -1;
    bool overflow_ = false;
    Timer timer_{0, 30, 0};
    bool belowBottom_ = false;
    int columns_ = 1;
    bool hoverOn_ = false;
    std::uint32_t hoverColour_ = 0xFFFFFFFF;
};

// A LabelList whose rows carry an icon button (LabelButton).
class ActLabelList : public LabelList
{
public:
    using LabelList::LabelList;
    ~ActLabelList() override;

    std::unique_ptr<Label> CreateRow() override;
};

// A directory row: picture, title and subtitle over a background that the hover can swap.
class DirectoryItem : public Control
{
public:
    using Control::Control;
    ~DirectoryItem() override;

    void Draw(int panelX, int panelY, int fade) override;
    void Update() override {}
    // Also measures the title line on "Hg".
    void SetFont(int fontId, std::uint32_t style) override;
    void OnFocusLost() override { hovered_ = false; }
    void OnFocus() override { hovered_ = true; }

    void SetTitle(std::u16string_view title) { title_ = std::u16string(title); }
    void SetSubtitle(std::u16string_view subtitle) { subtitle_ = std::u16string(subtitle); }
    void SetPicture(int imageId);
    void SetHotTrackImage(int imageId) { hotTrack_ = imageId; }

    const std::u16string& Title() const { return title_; }
    const std::u16string& Subtitle() const { return subtitle_; }
    int PictureId() const { return picture_; }
    bool IsHovered() const { return hovered_; }
    int TitleLineHeight() const { return titleLineHeight_; }

private:
    int hotTrack_ = -1;
    std::u16string title_;
    std::u16string subtitle_;
    int picture_ = -1;
    int pictureWidth_ = 0;
    int titleLineHeight_ = 0;
    bool hovered_ = false;
};
