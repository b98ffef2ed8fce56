// The list box whose rows are controls of their own (directories, gang-war queues).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/ui/Control.h"
#include "framework/ui/ListBox.h"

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
