// ListBox: text items with a data word each and one selected item, scrolled by an attached
// scroll bar that the panel owns. Game lists derive from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/Control.h"

class ScrollBar;

class ListBox : public Control
{
public:
    explicit ListBox(std::u16string_view name);

    void Draw(int panelX, int panelY, int fade) override;
    // Also measures the row height.
    void SetFont(int fontId, std::uint32_t style) override;
    void OnMouseDown(int button, int x, int y) override;
    // Up and Down move the selection.
    void OnKeyDown(int virtualKey) override;

    // The rows that fit between the paddings, at most the item count.
    virtual int GetVisibleRows() const;
    // Keeps the selection index, even when it is now past the end.
    virtual void RemoveItem(int index);
    virtual void Clear();
    // 0 past the end.
    virtual std::uintptr_t GetItemData(int index) const;
    // Nothing past the end.
    virtual void SetItemData(int index, std::uintptr_t value);
    virtual int GetCount() const { return count_; }

    void AddItem(std::u16string_view text, std::uintptr_t data);
    // Null past the end.
    const char16_t* GetItemText(int index) const;
    // The bar scrolls the list; it is disabled while the list is empty.
    void AttachScrollBar(ScrollBar* bar);
    // Selects an item and scrolls it into view; an index outside the list is ignored. Event 1
    // reports the index when a scroll bar is attached.
    void Select(int index);

    int Selected() const { return selected_; }
    int RowHeight() const { return rowHeight_; }
    ScrollBar* GetScrollBar() const { return scrollBar_; }
    void SetHighlightColor(std::uint32_t argb) { highlightColour_ = argb; }
    // Rows that come from outside the program (save names) are drawn plain, without markup.
    void SetPlainText(bool plain) { plain_ = plain; }
    std::uint32_t HighlightColor() const { return highlightColour_; }
    void SetPadding(int x, int y);
    int PaddingX() const { return paddingX_; }
    int PaddingY() const { return paddingY_; }

protected:
    // The first item shown: the scroll bar's position, 0 without a bar.
    int FirstShown() const;
    void RangeScrollBar();

    int count_ = 0;
    int selected_ = 0;
    std::uint32_t highlightColour_ = 0xFF323232;
    bool plain_ = false;
    ScrollBar* scrollBar_ = nullptr;
    int rowHeight_ = 0;
    int paddingX_ = 3, paddingY_ = 3;
    std::vector<std::u16string> texts_;
    std::vector<std::uintptr_t> data_;
};
