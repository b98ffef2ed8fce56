// StatusBar.
#include "framework/ui/StatusBar.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/ui/Spinner.h"
#include "framework/ui/UIGraphics.h"

namespace {

// Draws a horizontal bar whose filled width and tint both follow one value and its maximum. Draw
// works from the state the setters leave behind, while SetImage derives the right and bottom edges
// from the current left and top. An attached spinner is bound to the bar's own value and changes
// it without passing through SetValue.
std::array<float, 4> Channels(std::uint32_t argb)
{
    constexpr float kScale = 1.0f / 255.0f;
    return {float((argb >> 24) & 0xFF) * kScale, float((argb >> 16) & 0xFF) * kScale,
            float((argb >> 8) & 0xFF) * kScale, float(argb & 0xFF) * kScale};
}

std::uint32_t Channel(float v)
{
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

void StatusBar::SetImage(int imageId)
{
    image_ = imageId;
    const Size size = ui::ImageSize(imageId);
    right_ = ui::SaturatingAdd(left_, size.width);
    bottom_ = ui::SaturatingAdd(top_, size.height / 2);
}

void StatusBar::SetValue(int value)
{
    // Stored before the event, so a handler that reads the value back sees the new one; setting an
    // equal value fires again.
    value_ = value;
    EventArgs args;
    args.value = value;
    FireEvent(kEventValueChanged, args);
}

void StatusBar::SetMax(int max)
{
    max_ = max;
    if (spinner_)
        spinner_->SetRange(max, 0, 1);
}

void StatusBar::SetColors(std::uint32_t emptyColour, std::uint32_t fullColour, bool flag)
{
    emptyColour_ = Channels(emptyColour);
    fullColour_ = Channels(fullColour);
    flag_ = flag;
}

void StatusBar::AttachSpinner(Spinner* spinner)
{
    spinner_ = spinner;
    if (!spinner)
        return;
    // The spinner is handed the address of a member, so the bar must outlive the binding.
    spinner->Bind(&value_);
    spinner->SetRange(max_, 0, 1);
}

void StatusBar::Draw(int panelX, int panelY, int fade)
{
    // A bar without a maximum has nothing to show.
    if (max_ == 0 || image_ < 0)
        return;
    const int width = right_ - left_;
    const int height = bottom_ - top_;
    const float ratio = std::clamp(static_cast<float>(value_) / static_cast<float>(max_), 0.0f, 1.0f);
    const Rect dst{left_ + panelX, top_ + panelY, right_ + panelX, bottom_ + panelY};
    ui::DrawImageRegion(image_, dst, Rect{0, 0, width, height}, 255 - fade);

    // Multiplied in 64 bits before the division: width 200, value 50 and maximum 100 give 100
    // pixels.
    const long long fill = static_cast<long long>(width) * value_ / max_;
    if (fill <= 0)
        return;
    // Capped so that dst.left + fillWidth below stays within the int range.
    const int fillWidth = static_cast<int>(std::min<long long>(fill, INT_MAX - 1 - std::max(0, dst.left)));
    std::uint32_t tint = std::uint32_t(ui::ClampAlpha(255 - fade)) << 24;
    for (int c = 1; c <= 3; ++c) {
        // Halfway from 0xFFFF0000 to 0xFF00FF00, red and green are both 0.5, which Channel rounds
        // to 128; without fade the tint is 0xFF808000.
        const float v = emptyColour_[std::size_t(c)] +
                        (fullColour_[std::size_t(c)] - emptyColour_[std::size_t(c)]) * ratio;
        tint |= Channel(v) << (8 * (3 - c));
    }
    ui::DrawImageRegionTinted(image_, Rect{dst.left, dst.top, dst.left + fillWidth, dst.bottom},
                              Rect{0, height, fillWidth, 2 * height}, tint);
}
