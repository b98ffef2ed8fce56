// The list of named entries with counts that the trade table shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/Label.h"

class ScrollBar;

// One entry of a VLabelList. The extent is the shown label's measured size (left and top 0).
struct NameRecord
{
    std::u16string name;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uintptr_t data = 0; // the owner's
    std::int32_t count = 0;
};

// Named entries with counts (the trade table), measured one by one and scrolled by a bar.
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
