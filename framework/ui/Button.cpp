// Button and CmdButton.
#include "framework/ui/Button.h"

#include <algorithm>

#include "framework/ui/UIGraphics.h"

namespace {
// Draws push buttons from one frame of a horizontal picture strip and turns mouse input into frame
// changes, sounds and events. Setting a picture fixes the frame width and the control's size, then
// selects the source columns that drawing copies to the screen. The mouse handlers return early
// while the button is disabled, so hovering or clicking cannot replace its frame. A caption is
// split and measured once, when it is set, and drawing centres the stored lines over the frame.
constexpr int kButtonFrames = 4;
}

// Relies on the width that UseStrip computed: with frames 100 pixels wide, frame 2 covers columns
// 200 to 300.
void Button::ShowFrame(int frame)
{
    frame_ = frame;
    const Size size = ui::ImageSize(image_);
    source_ = Rect{frame * frameWidth_, 0, (frame + 1) * frameWidth_, size.height};
}

// Leaves source_ as it was, so a caller must follow with ShowFrame before the next draw.
void Button::UseStrip(int imageId, int frames)
{
    image_ = imageId;
    const Size size = ui::ImageSize(imageId);
    // Integer division drops leftover columns: a strip 403 wide with 4 frames gives 100 each, and
    // the last 3 columns are not shown.
    frameWidth_ = size.width / frames;
    Resize(frameWidth_, size.height);
}

void Button::SetImage(int imageId)
{
    UseStrip(imageId, kButtonFrames);
    ShowFrame(kFrameNormal);
}

void Button::Draw(int panelX, int panelY, int fade)
{
    if (image_ < 0)
        return;
    const Rect dst{left_ + panelX, top_ + panelY, right_ + panelX, bottom_ + panelY};
    ui::DrawImageRegion(image_, dst, source_, 255 - fade);
}

void Button::Enable(bool enable)
{
    enabled_ = enable;
    ShowFrame(enable ? kFrameNormal : kFrameDisabled);
}

void Button::OnMouseDown(int, int, int)
{
    if (!enabled_)
        return;
    ShowFrame(kFramePressed);
    PlaySound(kSoundPress);
}

void Button::OnMouseUp(int, int, int)
{
    if (!enabled_)
        return;
    ShowFrame(kFrameHover);
    // Fired last, so the handler already sees the hover frame.
    FireEvent(kEventClick, EventArgs{});
}

void Button::OnMouseEnter()
{
    if (!enabled_)
        return;
    ShowFrame(kFrameHover);
    PlaySound(kSoundEnter);
    FireEvent(kEventMouseEnter, EventArgs{});
}

void Button::OnMouseLeave()
{
    if (!enabled_)
        return;
    ShowFrame(kFrameNormal);
    PlaySound(kSoundLeave);
    FireEvent(kEventMouseLeave, EventArgs{});
}

// ---- CmdButton

void CmdButton::SetText(std::u16string_view text)
{
    lines_.clear();
    lineHeights_.clear();
    captionWidth_ = 0;
    captionHeight_ = 0;
    // The cut comes before the split, so line breaks count towards the limit too.
    text = text.substr(0, kMaxCaption);
    std::size_t start = 0;
    // Runs once more when start equals the size, then end + 1 passes it and stops the loop. For
    // "Buy\r\nNow" the lines are 0 to 3 and 5 to 8; the empty piece between \r and \n is skipped,
    // as is a blank line, and adds no height.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(u"\n\r", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        if (end > start) {
            std::u16string line(text.substr(start, end - start));
            const Size size = ui::MeasureText(font_, line, static_cast<int>(style_));
            captionWidth_ = std::max(captionWidth_, size.width);
            captionHeight_ += size.height;
            lines_.push_back(std::move(line));
            lineHeights_.push_back(size.height);
        }
        start = end + 1;
    }
}

void CmdButton::Draw(int panelX, int panelY, int fade)
{
    Button::Draw(panelX, panelY, fade);
    const int width = right_ - left_;
    const int height = bottom_ - top_;
    int y = top_ + panelY + (height - captionHeight_) / 2;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Measured with style 0, the style the line is drawn with below, so the centring fits the
        // drawn width.
        const int lineWidth = ui::MeasureText(font_, lines_[i], 0).width;
        const int x = left_ + panelX + (width - lineWidth) / 2;
        ui::DrawText(font_, lines_[i], static_cast<float>(x), static_cast<float>(y), colour_, 0);
        y += lineHeights_[i];
    }
}

void CmdButton::OnMouseEnter()
{
    // The base call runs the handler first; if that disables the button, the colour stays as it
    // is.
    Button::OnMouseEnter();
    if (enabled_)
        colour_ = hoverColour_;
}

void CmdButton::OnMouseLeave()
{
    Button::OnMouseLeave();
    if (enabled_)
        colour_ = normalColour_;
}

void CmdButton::SetColors(std::uint32_t normal, std::uint32_t hover)
{
    normalColour_ = normal;
    hoverColour_ = hover;
    colour_ = normal;
}
