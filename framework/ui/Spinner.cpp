// Spinner and HorizSpinner.
#include "framework/ui/Spinner.h"

#include <algorithm>
#include <climits>

#include "framework/ui/UIGraphics.h"
#include "platform/gfx/Input.h"

namespace {
// The frames lie side by side; the picture's upper half belongs to the first arrow and the lower
// half to the second.
constexpr int kSpinnerFrames = 4;
}

Spinner::Spinner(std::u16string_view name) : Button(name)
{
    repeatTimer_.Start(kRepeatDelayMs);
}

int Spinner::HalfImageHeight() const
{
    return ui::ImageSize(image_).height / 2;
}

void Spinner::SetImage(int imageId)
{
    image_ = imageId;
    const Size size = ui::ImageSize(imageId);
    frameWidth_ = size.width / kSpinnerFrames;
    right_ = left_ + frameWidth_;
    // The gap is part of the height, so image and gap can be set in either order. A 64 by 32
    // picture with a gap of 100 makes a spinner 16 wide and 132 high.
    bottom_ = top_ + size.height + gap_;
    firstFrame_ = secondFrame_ = kFrameNormal;
}

void HorizSpinner::SetImage(int imageId)
{
    image_ = imageId;
    const Size size = ui::ImageSize(imageId);
    frameWidth_ = size.width / kSpinnerFrames;
    // Here the arrows sit side by side: the same 64 by 32 picture with a gap of 100 makes it 132
    // wide and 16 high.
    right_ = left_ + 2 * frameWidth_ + gap_;
    bottom_ = top_ + size.height / 2;
    firstFrame_ = secondFrame_ = kFrameNormal;
}

void Spinner::SetGap(int gap)
{
    gap = std::max(gap, 0);
    // Only the difference from the old gap is added, so repeated calls do not pile up: going from
    // 100 to 120 adds 20.
    bottom_ = ui::SaturatingAdd(bottom_, static_cast<long long>(gap) - gap_);
    gap_ = gap;
}

void HorizSpinner::SetGap(int gap)
{
    gap = std::max(gap, 0);
    right_ = ui::SaturatingAdd(right_, static_cast<long long>(gap) - gap_);
    gap_ = gap;
}

Rect Spinner::FirstArrowRect() const
{
    const int half = HalfImageHeight();
    if (Horizontal())
        return Rect{left_, top_, left_ + frameWidth_, top_ + half};
    return Rect{left_, top_, right_, top_ + half};
}

Rect Spinner::SecondArrowRect() const
{
    const int half = HalfImageHeight();
    if (Horizontal())
        return Rect{left_ + frameWidth_ + gap_, top_, left_ + 2 * frameWidth_ + gap_, top_ + half};
    return Rect{left_, top_ + half + gap_, right_, top_ + 2 * half + gap_};
}

Rect Spinner::ArrowSource(Arrow arrow, int frame) const
{
    const int half = HalfImageHeight();
    const int top = arrow == Arrow::First ? 0 : half;
    return Rect{frame * frameWidth_, top, (frame + 1) * frameWidth_, top + half};
}

// Arrow rectangles are panel-relative and the mouse is in screen coordinates, hence the panel
// offset. A point in the gap or exactly on an edge belongs to neither arrow.
Spinner::Arrow Spinner::ArrowAt(int x, int y) const
{
    const int px = GetPanelX();
    const int py = GetPanelY();
    auto inside = [&](const Rect& r) {
        return r.left + px < x && x < r.right + px && r.top + py < y && y < r.bottom + py;
    };
    if (inside(FirstArrowRect()))
        return Arrow::First;
    if (inside(SecondArrowRect()))
        return Arrow::Second;
    return Arrow::None;
}

void Spinner::Draw(int panelX, int panelY, int fade)
{
    if (image_ < 0)
        return;
    auto moved = [&](Rect r) {
        return Rect{r.left + panelX, r.top + panelY, r.right + panelX, r.bottom + panelY};
    };
    ui::DrawImageRegion(image_, moved(FirstArrowRect()), ArrowSource(Arrow::First, firstFrame_), 255 - fade);
    ui::DrawImageRegion(image_, moved(SecondArrowRect()), ArrowSource(Arrow::Second, secondFrame_),
                        255 - fade);
}

void Spinner::Step(int direction)
{
    if (!bound_)
        return;
    // Added in 64 bits and then limited, so a large step stops at the range's end instead of
    // overflowing. Direction 0 moves nothing and merely pulls the value into the range.
    const long long moved = static_cast<long long>(*bound_) + static_cast<long long>(step_) * direction;
    *bound_ = static_cast<int>(std::max<long long>(std::min<long long>(moved, max_), min_));
}

void Spinner::Bind(int* value)
{
    // The value is borrowed and must outlive the binding. It is limited at once, so binding can
    // change it.
    bound_ = value;
    Step(0);
}

void Spinner::SetRange(int max, int min, int sign)
{
    max_ = max;
    min_ = min;
    sign_ = sign;
    Step(0);
}

void Spinner::Enable(bool enable)
{
    enabled_ = enable;
    // Both arrows change together, which also wipes a hover or pressed frame left from before.
    firstFrame_ = secondFrame_ = enable ? kFrameNormal : kFrameDisabled;
}

void Spinner::OnMouseDown(int, int x, int y)
{
    if (!enabled_)
        return;
    // Holding an arrow repeats the direction of a click on it.
    const int s = sign_ < 0 ? -1 : 1;
    const Arrow arrow = ArrowAt(x, y);
    if (arrow != Arrow::None) {
        (arrow == Arrow::First ? firstFrame_ : secondFrame_) = kFramePressed;
        // The sign's size is dropped and its direction kept: with a sign of -5, a click on the
        // first arrow moves five steps and holding it moves one step per Update, both the same
        // way.
        repeatDirection_ = arrow == Arrow::First ? -s : s;
        initialDelay_ = true;
        // Restarted on the press, so the full delay passes before the arrow repeats.
        repeatTimer_.Start(kRepeatDelayMs);
        // A horizontal pair steps on the press, a vertical one on the release; OnMouseUp has the
        // opposite test, so one click never steps twice.
        if (Horizontal())
            Step(arrow == Arrow::First ? -sign_ : sign_);
    }
    PlaySound(kSoundPress);
}

void Spinner::OnMouseUp(int, int x, int y)
{
    if (!enabled_)
        return;
    repeatDirection_ = 0;
    EventArgs args;
    // The place of the release decides, not that of the press: sliding from one arrow to the other
    // before letting go counts for the second.
    switch (ArrowAt(x, y)) {
    case Arrow::First:
        firstFrame_ = kFrameHover;
        args.value = -1;
        if (!Horizontal())
            Step(-sign_);
        break;
    case Arrow::Second:
        secondFrame_ = kFrameHover;
        args.value = 1;
        if (!Horizontal())
            Step(sign_);
        break;
    case Arrow::None:
        break;
    }
    // Also fired for a release between the arrows, with the value left at its default.
    FireEvent(kEventClick, args);
}

void Spinner::Update()
{
    if (repeatDirection_ == 0)
        return;
    // The Update in which the delay runs out merely clears the flag. From the next one on, the
    // value steps in every Update, so the repeat speed follows the tick rate.
    if (initialDelay_) {
        if (repeatTimer_.Tick())
            initialDelay_ = false;
        return;
    }
    Step(repeatDirection_);
}

void Spinner::OnMouseEnter()
{
    if (!enabled_)
        return;
    // Every movement ends a repeat: an arrow repeats only while the mouse stays still.
    OnMouseLeave();
    // This call brings no coordinates, so the cursor is asked for directly.
    const platform::gfx::MousePosition mouse = platform::gfx::CursorPosition();
    switch (ArrowAt(mouse.x, mouse.y)) {
    case Arrow::First:
        firstFrame_ = kFrameHover;
        break;
    case Arrow::Second:
        secondFrame_ = kFrameHover;
        break;
    case Arrow::None:
        break;
    }
    PlaySound(kSoundEnter);
    FireEvent(kEventMouseEnter, EventArgs{});
}

void Spinner::OnMouseMove(int, int)
{
    // The coordinates are not needed because OnMouseEnter reads the cursor itself. A move
    // therefore fires the leave event and then the enter event, even inside the same arrow.
    if (enabled_)
        OnMouseEnter();
}

void Spinner::OnMouseLeave()
{
    if (!enabled_)
        return;
    firstFrame_ = secondFrame_ = kFrameNormal;
    // Stops a held arrow from repeating once the mouse is gone, since no release may reach it
    // there.
    repeatDirection_ = 0;
    PlaySound(kSoundLeave);
    FireEvent(kEventMouseLeave, EventArgs{});
}
