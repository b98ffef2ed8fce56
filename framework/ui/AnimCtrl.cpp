// AnimCtrl.
#include "framework/ui/AnimCtrl.h"

#include <algorithm>

#include "framework/ui/UIGraphics.h"

// Animates a control by stepping through equal cells of one picture. SetImage and SetAnimation may
// come in either order, as both recompute the cell size; Update advances the frame on timer ticks,
// and Draw shows the cell that SourceRect finds from strip and frame.
AnimCtrl::AnimCtrl(std::u16string_view name) : Control(name)
{
    timer_.Start(kFrameMs);
}

void AnimCtrl::ComputeFrameSize()
{
    // Counts below 1 become 1, which keeps the divisions below from dividing by zero. Those round
    // down: a width of 100 with 3 frames gives 33, and the last pixel column is never shown.
    strips_ = std::max(strips_, 1);
    framesPerStrip_ = std::max(framesPerStrip_, 1);
    if (framesAcross_) {
        frameWidth_ = imageWidth_ / framesPerStrip_;
        frameHeight_ = imageHeight_ / strips_;
    } else {
        frameWidth_ = imageWidth_ / strips_;
        frameHeight_ = imageHeight_ / framesPerStrip_;
    }
    right_ = ui::SaturatingAdd(left_, frameWidth_);
    bottom_ = ui::SaturatingAdd(top_, frameHeight_);
}

void AnimCtrl::SetImage(int imageId)
{
    image_ = imageId;
    const Size size = ui::ImageSize(imageId);
    imageWidth_ = size.width;
    imageHeight_ = size.height;
    ComputeFrameSize();
}

void AnimCtrl::SetAnimation(int strips, int framesPerStrip, bool framesAcross)
{
    strips_ = strips;
    framesPerStrip_ = framesPerStrip;
    framesAcross_ = framesAcross;
    ComputeFrameSize();
    strip_ = 0;
    frame_ = 0;
    playing_ = true;
    looping_ = true;
}

void AnimCtrl::Play(int strip, bool loop)
{
    frame_ = 0;
    playing_ = true;
    looping_ = loop;
    strip_ = strip >= 0 && strip < strips_ ? strip : 0;
}

Rect AnimCtrl::SourceRect() const
{
    // With cells of 32 x 48, strip 1 and frame 2 start at (64, 48) when frames run across, and at
    // (32, 96) when they run down.
    const int x = framesAcross_ ? frame_ * frameWidth_ : strip_ * frameWidth_;
    const int y = framesAcross_ ? strip_ * frameHeight_ : frame_ * frameHeight_;
    return Rect{x, y, x + frameWidth_, y + frameHeight_};
}

void AnimCtrl::Update()
{
    // Tick is called even while the animation is stopped, because it stands first in the
    // condition.
    if (!timer_.Tick() || !playing_)
        return;
    if (++frame_ >= framesPerStrip_) {
        // The frame returns to 0 in both cases, so an animation that does not loop ends showing
        // its first frame, not its last.
        frame_ = 0;
        if (!looping_)
            playing_ = false;
    }
}

void AnimCtrl::Draw(int panelX, int panelY, int fade)
{
    if (image_ < 0)
        return;
    const Rect dst{left_ + panelX, top_ + panelY, right_ + panelX, bottom_ + panelY};
    ui::DrawImageRegion(image_, dst, SourceRect(), 255 - fade);
}

void AnimCtrl::OnMouseUp(int, int, int)
{
    EventArgs args;
    args.value = frame_;
    FireEvent(kEventClick, args);
}
