// ScrollBar and HorizScrollBar: arrows, thumb drawing and dragging.
#include "framework/ui/ScrollBar.h"

#include <algorithm>
#include <climits>

#include "framework/ui/Panel.h"
#include "framework/ui/Spinner.h"
#include "framework/ui/UIGraphics.h"

namespace {

Rect Moved(Rect r, int dx, int dy)
{
    return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

} // namespace

ScrollBar::ScrollBar(std::u16string_view name) : Control(name) {}

ScrollBar::~ScrollBar() = default;

void ScrollBar::SetImage(int imageId)
{
    // The track is copied from the bar's rectangle, so the base class has to size the bar first.
    // The thumb is placed on the track, so its picture is set after this one.
    Control::SetImage(imageId);
    trackRect_ = Rect{left_, top_, right_, bottom_};
    arrowShift_ = 0;
}

void ScrollBar::SetPos(int x, int y)
{
    // The distances are taken before the base class overwrites left_ and top_; the parts keep
    // their places relative to the bar by moving the same way.
    const int dx = x - left_;
    const int dy = y - top_;
    Control::SetPos(x, y);
    trackRect_ = Moved(trackRect_, dx, dy);
    thumbRect_ = Moved(thumbRect_, dx, dy);
    if (arrows_)
        arrows_->SetPos(arrows_->Left() + dx, arrows_->Top() + dy);
}

int ScrollBar::TrackLength() const
{
    return Horizontal() ? trackRect_.right - trackRect_.left : trackRect_.bottom - trackRect_.top;
}

int ScrollBar::ThumbLength() const
{
    return Horizontal() ? thumbRect_.right - thumbRect_.left : thumbRect_.bottom - thumbRect_.top;
}

int ScrollBar::ThumbOffset() const
{
    // An empty range has no travel, and the division below would be by zero.
    if (max_ <= min_)
        return 0;
    // A disabled bar shows its thumb at the start while position_ keeps its value for when it is
    // enabled again.
    const long long p = enabled_ ? position_ : min_;
    // The position's share of the range becomes the same share of the free track: range 0 to 50,
    // position 25, track 120 and thumb 20 give 25 * 100 / 50 = 50 pixels.
    const long long offset = (p - min_) * (static_cast<long long>(TrackLength()) - ThumbLength()) /
                             (static_cast<long long>(max_) - min_);
    return static_cast<int>(std::clamp<long long>(offset, -ui::kScreenWidth * 16, ui::kScreenWidth * 16));
}

Rect ScrollBar::CurrentThumbRect() const
{
    // thumbRect_ stays at the position for min; the offset goes into a copy, so rounding does not
    // build up.
    const int offset = ThumbOffset();
    return Horizontal() ? Moved(thumbRect_, offset, 0) : Moved(thumbRect_, 0, offset);
}

void ScrollBar::SetThumbImage(int imageId)
{
    thumbImage_ = imageId;
    const Size size = ui::ImageSize(imageId);
    // The two frames lie one above the other for a horizontal bar and side by side for a vertical
    // one, so one dimension is halved. The thumb is centred across the track: a 32 wide picture on
    // a 20 wide vertical track gives a 16 wide thumb, 2 pixels in.
    if (Horizontal()) {
        const int height = size.height / 2;
        const int top = trackRect_.top + ((trackRect_.bottom - trackRect_.top) - height) / 2;
        thumbRect_ = Rect{trackRect_.left, top, trackRect_.left + size.width, top + height};
    } else {
        const int width = size.width / 2;
        const int left = trackRect_.left + ((trackRect_.right - trackRect_.left) - width) / 2;
        thumbRect_ = Rect{left, trackRect_.top, left + width, trackRect_.top + size.height};
    }
}

std::unique_ptr<Spinner> ScrollBar::MakeArrows(int) const
{
    return std::make_unique<Spinner>(u"scroll_button");
}

std::unique_ptr<Spinner> HorizScrollBar::MakeArrows(int) const
{
    return std::make_unique<HorizSpinner>(u"scroll_button");
}

// Track and thumb move by one arrow while the bar grows by two, one for either end: 16 moves the
// track down 16 and the bottom edge 32. A negative amount undoes this exactly.
void ScrollBar::ShiftTrack(int by)
{
    if (Horizontal()) {
        trackRect_ = Moved(trackRect_, by, 0);
        thumbRect_ = Moved(thumbRect_, by, 0);
        right_ = ui::SaturatingAdd(right_, 2LL * by);
    } else {
        trackRect_ = Moved(trackRect_, 0, by);
        thumbRect_ = Moved(thumbRect_, 0, by);
        bottom_ = ui::SaturatingAdd(bottom_, 2LL * by);
    }
}

void ScrollBar::SetArrowImage(int imageId)
{
    // Arrows set again replace the old ones instead of moving the track a second time.
    if (arrows_) {
        ShiftTrack(-arrowShift_);
        arrowShift_ = 0;
        arrows_.reset();
    }
    if (imageId < 0)
        return;
    const int length = TrackLength();
    arrows_ = MakeArrows(imageId);
    // The arrows are not among the panel's controls, so the bar hands them drawing, ticks and
    // mouse calls itself. They need the panel for its screen position when testing the mouse.
    arrows_->SetPanel(panel_, index_);
    arrows_->SetImage(imageId);
    // The arrows write straight into position_, without passing through ScrollBy. The bar owns
    // them, so the pointer stays valid as long as they live.
    arrows_->Bind(&position_);
    // Two negatives make the first arrow count down: with a step of 3 the sign is -3, a click on
    // the first arrow calls Step(3), and the spinner step of -1 turns 10 into 7. A held arrow then
    // repeats by 1, not by 3.
    arrows_->SetRange(max_, min_, -step_);
    arrows_->SetStep(-1);
    arrows_->SetPos(left_, top_);
    // The gap equals the track length, so after the shift below the track fits exactly between the
    // two arrows.
    arrows_->SetGap(length);
    const Size size = ui::ImageSize(imageId);
    // One arrow is a quarter of the picture wide, as it has four frames across, and half of it
    // high, as it has two rows.
    arrowShift_ = Horizontal() ? size.width / 4 : size.height / 2;
    ShiftTrack(arrowShift_);
}

// AddControl can give the bar its panel after the arrows were made, so panel and index are passed
// on again before mouse calls that test a position.
void ScrollBar::SyncArrowsPanel() const
{
    if (arrows_)
        arrows_->SetPanel(panel_, index_);
}

void ScrollBar::Draw(int panelX, int panelY, int fade)
{
    if (arrows_)
        arrows_->Draw(panelX, panelY, fade);
    if (image_ >= 0)
        ui::DrawImageRect(image_, Moved(trackRect_, panelX, panelY), 255 - fade);
    if (thumbImage_ < 0)
        return;
    const Rect thumb = Moved(CurrentThumbRect(), panelX, panelY);
    const int width = thumbRect_.right - thumbRect_.left;
    const int height = thumbRect_.bottom - thumbRect_.top;
    // The second frame shows the disabled thumb.
    const int frame = enabled_ ? 0 : 1;
    const Rect source = Horizontal() ? Rect{0, frame * height, width, (frame + 1) * height}
                                     : Rect{frame * width, 0, (frame + 1) * width, height};
    ui::DrawImageRegion(thumbImage_, thumb, source, 255 - fade);
}

void ScrollBar::Update()
{
    if (arrows_)
        arrows_->Update();
}

void ScrollBar::Enable(bool enable)
{
    enabled_ = enable;
    if (arrows_)
        arrows_->Enable(enable);
}

void ScrollBar::ScrollBy(int delta)
{
    position_ = ui::SaturatingAdd(position_, delta);
    // The lower limit is applied last, so it wins if max is below min: limits of 5 and 3 give 5.
    position_ = std::max(std::min(position_, max_), min_);
    EventArgs args;
    args.value = position_;
    FireEvent(kEventValueChanged, args);
}

void ScrollBar::SetRange(int min, int max, int step)
{
    min_ = min;
    max_ = max;
    step_ = step;
    position_ = std::max(std::min(position_, max_), min_);
    if (arrows_)
        arrows_->SetRange(max, min, -step);
}

void ScrollBar::OnMouseDown(int button, int x, int y)
{
    if (!enabled_)
        return;
    SyncArrowsPanel();
    if (arrows_)
        arrows_->OnMouseDown(button, x, y);
    // Worked out after the arrows had their turn, because a horizontal pair already changes
    // position_ on the press and so moves the thumb.
    const Rect thumb = Moved(CurrentThumbRect(), GetPanelX(), GetPanelY());
    if (thumb.left < x && x < thumb.right && thumb.top < y && y < thumb.bottom) {
        dragging_ = true;
        dragAnchor_ = Along(x, y);
        // With the capture, moves reach the bar even after the mouse has slid off it.
        if (panel_)
            panel_->SetCaptured(this);
    }
}

void ScrollBar::OnMouseMove(int x, int y)
{
    if (enabled_ && arrows_) {
        SyncArrowsPanel();
        arrows_->OnMouseMove(x, y);
    }
    if (!dragging_)
        return;
    const long long travel = static_cast<long long>(TrackLength()) - ThumbLength();
    // A thumb as long as the track has nowhere to go, and the division below needs a positive
    // travel.
    if (travel <= 0)
        return;
    const int coordinate = Along(x, y);
    const long long delta = (static_cast<long long>(max_) - min_) * (coordinate - dragAnchor_) / travel;
    // The anchor stays while the movement is too small to count, so slow drags add up: with a
    // range of 100 over 200 pixels, the first pixel gives 0 and the second gives 1.
    if (delta != 0)
        dragAnchor_ = coordinate;
    ScrollBy(static_cast<int>(std::clamp<long long>(delta, INT_MIN, INT_MAX)));
}

void ScrollBar::OnMouseUp(int button, int x, int y)
{
    if (enabled_ && arrows_) {
        SyncArrowsPanel();
        arrows_->OnMouseUp(button, x, y);
    }
    // A release ends a drag even when the bar was disabled meanwhile (its list was emptied), so
    // the panel never stays captured by a bar that ignores the mouse.
    dragging_ = false;
    // Only the bar's own capture is released; another control may hold it by now.
    if (panel_ && panel_->Captured() == this)
        panel_->SetCaptured(nullptr);
}

void ScrollBar::OnMouseEnter()
{
    if (enabled_ && arrows_) {
        SyncArrowsPanel();
        arrows_->OnMouseEnter();
    }
}

void ScrollBar::OnMouseLeave()
{
    // No panel update is needed here, since leaving tests no position.
    if (enabled_ && arrows_)
        arrows_->OnMouseLeave();
}
