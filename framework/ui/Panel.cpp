// Panel: drawing, hit tests and message routing to controls.
#include "framework/ui/Panel.h"

#include <algorithm>
#include <cstdlib>

#include "framework/ui/UIGraphics.h"
#include "platform/gfx/MessageQueue.h"

namespace gfx = platform::gfx;

// A longer name is cut to its first 63 UTF-16 units.
Panel::Panel(std::u16string_view name) : name_(name.substr(0, kMaxName))
{
    controls_.reserve(10);
}

Panel::~Panel()
{
    DeleteControls();
}

Control* Panel::AddControl(std::unique_ptr<Control> control)
{
    if (!control)
        return nullptr;
    Control* raw = control.get();
    // The size before push_back is the slot the control is about to take, so the first control
    // gets index 0.
    raw->SetPanel(this, static_cast<int>(controls_.size()));
    controls_.push_back(std::move(control));
    if (!focused_)
        focused_ = raw;
    return raw;
}

void Panel::SetPos(int x, int y)
{
    MoveTo(x, y);
}

void Panel::SetSize(int width, int height)
{
    Resize(width, height);
}

void Panel::SetAlpha(int fade)
{
    // The ceiling keeps the alpha, 255 - fade_, from going below 0: a fade of 300 is stored as 255
    // and gives alpha 0.
    fade_ = std::min(fade, 255);
}

void Panel::SetBackground(int imageId, bool stretch)
{
    background_ = imageId;
    stretch_ = stretch;
    // A negative id removes the picture but leaves the panel at its present size.
    if (imageId >= 0) {
        const Size size = ui::ImageSize(imageId);
        SetSize(size.width, size.height);
    }
}

void Panel::Draw()
{
    if (background_ >= 0) {
        if (stretch_)
            ui::DrawImageRect(background_, Rect{left_, top_, right_, bottom_}, 255 - fade_);
        else
            ui::DrawImageAt(background_, static_cast<float>(left_), static_cast<float>(top_), 255 - fade_);
    }
    // Controls are painted in the order they were added, so a later one covers an earlier one.
    for (const auto& control : controls_)
        if (control->IsVisible())
            control->Draw(left_, top_, fade_);
}

void Panel::Update()
{
    // A control's tick may not add or delete controls of its own panel safely mid-loop; index
    // and generation guard against both.
    const unsigned generation = generation_;
    // The size is read again on every pass, so a control added by a tick is ticked in the same
    // round. A changed generation ends the loop even if the handler has already filled the panel
    // with new controls.
    for (std::size_t i = 0; i < controls_.size() && generation == generation_; ++i)
        controls_[i]->Update();
}

namespace {

// The edges themselves do not count: with the panel at 100, a control at 20 and a width of 50, x
// hits from 121 to 169. The sums are done in 64 bits so that extreme coordinates cannot overflow.
bool StrictlyInside(const Control& c, int panelX, int panelY, int x, int y)
{
    const long long left = static_cast<long long>(panelX) + c.Left();
    const long long top = static_cast<long long>(panelY) + c.Top();
    const long long width = std::llabs(static_cast<long long>(c.Right()) - c.Left());
    const long long height = std::llabs(static_cast<long long>(c.Bottom()) - c.Top());
    return left < x && x < left + width && top < y && y < top + height;
}

bool Hittable(const Control& c)
{
    return !c.IsMouseTransparent() && c.IsVisible();
}

} // namespace

Control* Panel::HitTest(int x, int y) const
{
    // The search runs in drawing order and stops at the first match, so where two controls overlap
    // the earlier one gets the mouse, although the later one is painted on top.
    for (const auto& control : controls_)
        if (Hittable(*control) && StrictlyInside(*control, left_, top_, x, y))
            return control.get();
    return nullptr;
}

const char16_t* Panel::TooltipAt(int x, int y) const
{
    const char16_t* found = nullptr;
    // There is no early exit: a later match overwrites an earlier one, so the tooltip can belong
    // to a different control than HitTest returns.
    for (const auto& control : controls_)
        if (Hittable(*control) && control->GetTooltip() && StrictlyInside(*control, left_, top_, x, y))
            found = control->GetTooltip();
    return found;
}

Control* Panel::FindControl(std::u16string_view name) const
{
    for (const auto& control : controls_)
        if (control->Name() == name)
            return control.get();
    return nullptr;
}

void Panel::DeleteControls()
{
    // The generation moves on and the three pointers are cleared before the first control dies, so
    // code reached from a destructor finds no pointer to a deleted control.
    ++generation_;
    focused_ = nullptr;
    captured_ = nullptr;
    hovered_ = nullptr;
    while (!controls_.empty()) {
        // Taken out of the vector before it is destroyed, so controls_ does not list a control
        // whose destructor is running.
        std::unique_ptr<Control> last = std::move(controls_.back());
        controls_.pop_back();
        last.reset();
    }
}

bool Panel::HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!enabled_)
        return false;
    // A control hidden since the last message must not receive this one. It loses capture or focus
    // silently, without OnFocusLost.
    if (captured_ && !captured_->IsVisible())
        captured_ = nullptr;
    if (focused_ && !focused_->IsVisible())
        focused_ = nullptr;
    const int x = gfx::PointX(lParam);
    const int y = gfx::PointY(lParam);
    switch (message) {
    case gfx::kWmMouseMove:
        MouseMove(x, y);
        // Moves are reported as not consumed, so panels below also see them and can update their
        // own hover state.
        return false;
    case gfx::kWmKeyDown:
        // Capture outranks focus for keys as well as for the mouse.
        if (Control* target = captured_ ? captured_ : focused_)
            target->OnKeyDown(static_cast<int>(wParam));
        return false;
    case gfx::kWmChar:
        if (Control* target = captured_ ? captured_ : focused_)
            target->OnChar(static_cast<char16_t>(wParam));
        return false;
    case gfx::kWmLButtonDown:
        return MouseDown(kMouseLeft, x, y);
    case gfx::kWmRButtonDown:
        return MouseDown(kMouseRight, x, y);
    case gfx::kWmLButtonUp:
        return MouseUp(kMouseLeft, x, y);
    case gfx::kWmRButtonUp:
        return MouseUp(kMouseRight, x, y);
    default:
        return false;
    }
}

void Panel::MouseMove(int x, int y)
{
    // Any handler called below may delete the controls. A changed generation means that hit and
    // the other local pointers are dead, so the method returns without touching them.
    const unsigned generation = generation_;
    Control* hit = HitTest(x, y);
    if (hit != hovered_) {
        if (hovered_) {
            Control* old = hovered_;
            old->OnMouseLeave();
            if (generation != generation_)
                return;
            ui::SetCursor(0);
        }
        // Set before OnMouseEnter, so a handler that asks the panel for the hovered control finds
        // itself.
        hovered_ = hit;
        if (hit) {
            hit->OnMouseEnter();
            if (generation != generation_)
                return;
        }
    }
    // During a drag the captured control gets the move wherever the mouse is, and the cursor shape
    // is left alone. Hover was still updated above for the control under the mouse.
    if (captured_) {
        captured_->OnMouseMove(x, y);
    } else if (hit) {
        hit->OnMouseMove(x, y);
        if (generation != generation_)
            return;
        ui::SetCursor(hit->GetCursor(x, y));
    }
}

bool Panel::MouseDown(int button, int x, int y)
{
    if (!StrictlyContains(x, y))
        return false;
    const unsigned generation = generation_;
    Control* hit = HitTest(x, y);
    // Remembered before the handler runs, since the handler may release the capture and the press
    // must still count as consumed.
    const bool hadCapture = captured_ != nullptr;
    if (Control* target = captured_ ? captured_ : hit)
        target->OnMouseDown(button, x, y);
    // The press did its work, so it is consumed, but hit may point to a deleted control and must
    // not receive the focus.
    if (generation != generation_)
        return true;
    // The old control hears of the loss before the new one gains the focus. A press on an empty
    // spot has no hit and so leaves the panel without focus.
    if (hit != focused_ && focused_) {
        focused_->OnFocusLost();
        if (generation != generation_)
            return true;
    }
    focused_ = hit;
    if (hit) {
        hit->OnFocus();
        if (generation != generation_)
            return true;
    }
    // A panel without a background lets a press between its controls through to the panel below;
    // with a background it swallows the press.
    return hit || hadCapture || captured_ || background_ >= 0;
}

bool Panel::MouseUp(int button, int x, int y)
{
    if (!StrictlyContains(x, y))
        return false;
    Control* hit = HitTest(x, y);
    // The capture holder gets the release even when another control lies under the mouse; a scroll
    // bar ends its drag this way.
    if (captured_) {
        captured_->OnMouseUp(button, x, y);
        return true;
    }
    if (hit) {
        hit->OnMouseUp(button, x, y);
        return true;
    }
    return background_ >= 0;
}

bool Panel::DropAt(int x, int y, int image, std::uintptr_t payload)
{
    Control* hit = HitTest(x, y);
    if (!hit || !hit->HasHandler(kEventDrop))
        return false;
    EventArgs args;
    // The event's value carries the image id, while the payload travels beside it as a separate
    // argument.
    args.value = image;
    hit->FireEvent(kEventDrop, args, payload);
    return true;
}
