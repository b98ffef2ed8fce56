// The scrolling grid of label rows of the in-game pages.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Timer.h"
#include "framework/ui/Label.h"

// A scrolling grid of label rows with an optional bullet and an unfolding animation (activity
// lists, task list, combat log).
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
