// StatusBar: a bar filled in proportion to value / max, its fill tinted from an empty to a full
// colour. The picture has two rows of equal height: the background on top, the fill below.
#pragma once

#include <array>

#include "framework/ui/Control.h"

class Spinner;

class StatusBar : public Control
{
public:
    using Control::Control;

    // The bar is as wide as the picture and half as high.
    void SetImage(int imageId) override;
    void Draw(int panelX, int panelY, int fade) override;

    // Not clamped: the fill follows the value past the maximum while the tint stops at full.
    void SetValue(int value);
    int GetValue() const { return value_; }
    // Also gives a linked spinner the range 0..max.
    void SetMax(int max);
    int GetMax() const { return max_; }
    // ARGB colours; only red, green and blue tint the fill.
    void SetColors(std::uint32_t emptyColour, std::uint32_t fullColour, bool flag);
    // The spinner then edits the bar's value directly, within 0..max.
    void AttachSpinner(Spinner* spinner);
    Spinner* LinkedSpinner() const { return spinner_; }

private:
    int max_ = 100;
    int value_ = 0;
    Spinner* spinner_ = nullptr;
    std::array<float, 4> emptyColour_{1.0f, 1.0f, 1.0f, 1.0f}; // a, r, g, b in 0..1
    std::array<float, 4> fullColour_{1.0f, 1.0f, 1.0f, 1.0f};
    bool flag_ = true;
};
