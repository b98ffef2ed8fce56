// UIManager: z-order, drawing, routing, modal loops, drag and drop, tooltips.
#include "framework/ui/UIManager.h"

#include <algorithm>
#include <string>

#include "core/Trace.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/TextBox.h"
#include "framework/ui/UIGraphics.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/gfx/Input.h"
#include "platform/gfx/MessageQueue.h"

namespace gfx = platform::gfx;

namespace {
// Keeps the shown panels in one list whose back is the top, and runs drawing, updates and window
// messages over it. Drawing goes from the bottom up with the modal panel last, while a message
// goes from the top down until a panel consumes it, or to the modal panel alone while there is
// one. Draw and Update walk a copy of the list because panels may be shown or hidden meanwhile;
// Route walks the live list and relies on HidePanel to stop it. ShowModal blocks in a nested
// message loop, which EndModal leaves by posting a message.
UIManager* instance = nullptr;
constexpr int kMaxCrossfadeFrames = 255;
} // namespace

UIManager::UIManager()
{
    instance = this;
}

UIManager::~UIManager()
{
    // The list, the modal pointer and the tooltip label own nothing, so they are dropped before
    // the panels they may point into are deleted.
    visible_.clear();
    routingValid_ = false;
    modal_ = nullptr;
    tooltipLabel = nullptr;
    panels_.clear();
    // A later manager may have taken over the instance; its pointer must survive this one's end.
    if (instance == this)
        instance = nullptr;
}

UIManager* UIManager::Instance()
{
    return instance;
}

Panel* UIManager::CreatePanel(std::u16string_view name, int x, int y, int width, int height)
{
    auto panel = std::make_unique<Panel>(name);
    panel->SetPos(x, y);
    panel->SetSize(width, height);
    panels_.push_back(std::move(panel));
    return panels_.back().get();
}

namespace {

// The checks click controls by name: a shown or modal panel's line gives where it is, and one line per
// control that takes the mouse gives its rectangle relative to the panel and its caption.
void TracePanel(std::string_view what, const Panel& panel)
{
    // A panel "Menu" at 10, 20 gives "Menu 10 20"; its control "Ok" at 5, 6 sized 80 by 20 with
    // the caption "Start" gives "Menu/Ok 5 6 80 20 Start".
    std::u16string line = panel.Name();
    for (int value : {panel.Left(), panel.Top()})
        line += u' ', line += platform::Utf8ToUtf16(std::to_string(value));
    core::Trace(what, line);
    for (const auto& control : panel.Controls()) {
        if (control->IsMouseTransparent() || control->Name().empty())
            continue;
        std::u16string item = panel.Name() + u'/' + control->Name();
        for (int value : {control->Left(), control->Top(), control->Width(), control->Height()})
            item += u' ', item += platform::Utf8ToUtf16(std::to_string(value));
        if (const auto* button = dynamic_cast<const CmdButton*>(control.get())) {
            for (const std::u16string& line : button->CaptionLines())
                item += u' ', item += line;
        } else if (const char16_t* text = control->GetText()) {
            item += u' ', item += text;
        }
        core::Trace("control", item);
    }
}

} // namespace

void UIManager::ShowPanel(Panel* panel)
{
    if (!panel || panel->shown_ || panel == modal_)
        return;
    visible_.push_back(panel);
    // The panel remembers its own list position, so HidePanel can erase it without a search. The
    // position is meaningful only while shown_ is true.
    panel->node_ = std::prev(visible_.end());
    panel->shown_ = true;
    if (core::TraceEnabled())
        TracePanel("shown", *panel);
}

void UIManager::HidePanel(Panel* panel)
{
    if (!panel || !panel->shown_)
        return;
    // Must come before the erase: Route would otherwise go on with an iterator to a removed node.
    // Hiding a different panel needs no such step, since erasing from a std::list leaves the other
    // iterators valid.
    if (routingValid_ && routing_ == panel->node_)
        routingValid_ = false;
    visible_.erase(panel->node_);
    panel->shown_ = false;
    core::Trace("hidden", panel->Name());
}

bool UIManager::IsShown(const Panel* panel) const
{
    return panel && panel->shown_;
}

std::vector<Panel*> UIManager::VisiblePanels() const
{
    return {visible_.begin(), visible_.end()};
}

bool UIManager::TextBoxFocused() const
{
    std::vector<Panel*> panels = VisiblePanels();
    if (modal_)
        panels.push_back(modal_);
    for (const Panel* panel : panels) {
        // A panel without a focused control gives null here, and dynamic_cast passes null through.
        const auto* box = dynamic_cast<const TextBox*>(panel->Focused());
        if (box && box->IsFocused() && box->IsVisible())
            return true;
    }
    return false;
}

void UIManager::SetBackground(int imageId, int fadeFrames)
{
    if (fadeFrames > 0) {
        crossfadeImage_ = imageId;
        // Draw uses 255 minus the remaining frames as alpha, so the cap keeps alpha from going
        // below 0. A fade of 100 frames starts at alpha 155 and gains 1 with each Update.
        crossfadeFrames_ = std::min(fadeFrames, kMaxCrossfadeFrames);
    } else {
        background_ = imageId;
        crossfadeFrames_ = fadeFrames;
    }
}

void UIManager::Draw()
{
    const Rect screen{0, 0, ui::kScreenWidth, ui::kScreenHeight};
    if (background_ >= 0)
        ui::DrawImageRect(background_, screen, 255);
    if (crossfadeImage_ >= 0)
        ui::DrawImageRect(crossfadeImage_, screen, 255 - crossfadeFrames_);
    // Panels are never deleted before the manager, so a copy of the list stays valid even when a
    // control shows or hides panels while it draws.
    for (Panel* panel : VisiblePanels())
        panel->Draw();
    if (modal_)
        modal_->Draw();
    if (dragImage_ >= 0) {
        // The image is centred on the cursor: with a width of 32 and the cursor at x = 100 its
        // left edge is at 84.
        const Size size = ui::ImageSize(dragImage_);
        const gfx::MousePosition mouse = gfx::CursorPosition();
        ui::DrawImageAt(dragImage_, static_cast<float>(mouse.x - size.width / 2),
                        static_cast<float>(mouse.y - size.height / 2), 255);
    }
}

void UIManager::Update()
{
    // The step from 1 to 0 ends the fade: the incoming image becomes the background and the fade
    // slot is emptied. At a count of 0 nothing happens, so the swap takes place once per fade.
    if (crossfadeFrames_ > 0 && --crossfadeFrames_ == 0) {
        background_ = crossfadeImage_;
        crossfadeImage_ = -1;
    }
    for (Panel* panel : VisiblePanels())
        panel->Update();
    if (modal_)
        modal_->Update();
}

void UIManager::HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The modal panel takes the message whether or not it consumes it; the shown panels get
    // nothing, and the swallow flag is left untouched.
    if (modal_) {
        modal_->HandleMessage(message, wParam, lParam);
        UpdateTooltip();
        return;
    }
    if (visible_.empty())
        return;
    if (swallowNext_) {
        // The first message after a modal loop returned (often the release or the move that
        // follows the click that closed it) reaches nobody.
        swallowNext_ = false;
        return;
    }
    Route(message, wParam, lParam);
    // Runs after Route, so the panels could still take the payload. A release that no panel
    // accepted ends the drag here.
    if (message == gfx::kWmLButtonUp && dragImage_ >= 0) {
        dragImage_ = -1;
        dragPayload_ = 0;
    }
    UpdateTooltip();
}

void UIManager::Route(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Needs a non-empty list, which HandleMessage has checked. Starting at the back offers the
    // message to the top panel first.
    routing_ = std::prev(visible_.end());
    routingValid_ = true;
    while (routingValid_) {
        Panel* panel = *routing_;
        // The drop is tried before the panel sees the release itself. An accepted drop clears the
        // drag, so panels further down are not offered the payload again, but the release still
        // goes through the normal handling.
        if (message == gfx::kWmLButtonUp && dragImage_ >= 0 &&
            panel->DropAt(gfx::PointX(lParam), gfx::PointY(lParam), dragImage_, dragPayload_)) {
            dragImage_ = -1;
            dragPayload_ = 0;
        }
        // A drop handler may have hidden this panel; then the message goes no further.
        if (!routingValid_)
            break;
        const bool consumed = panel->HandleMessage(message, wParam, lParam);
        // The flag is tested again because the handler may have hidden its own panel; routing_
        // must not be moved after that.
        if (consumed || !routingValid_)
            break;
        if (routing_ == visible_.begin())
            break;
        --routing_;
    }
    routingValid_ = false;
}

void UIManager::UpdateTooltip()
{
    if (!tooltipLabel)
        return;
    const gfx::MousePosition mouse = gfx::CursorPosition();
    if (const char16_t* text = TooltipAt(mouse.x, mouse.y)) {
        tooltipLabel->SetText(text);
        tooltipLabel->Show(true);
    } else {
        tooltipLabel->SetText(u"");
        tooltipLabel->Show(false);
    }
}

const char16_t* UIManager::TooltipAt(int x, int y) const
{
    if (modal_)
        return modal_->TooltipAt(x, y);
    // Goes from the bottom up, so where panels overlap the lowest one with a text at the point
    // wins.
    for (Panel* panel : visible_)
        if (const char16_t* text = panel->TooltipAt(x, y))
            return text;
    return nullptr;
}

Control* UIManager::FindControl(std::u16string_view name, Panel** panelOut) const
{
    auto found = [&](Panel* panel) -> Control* {
        Control* control = panel->FindControl(name);
        // panelOut is written only on success; after a failed search the caller's variable keeps
        // its old value.
        if (control && panelOut)
            *panelOut = panel;
        return control;
    };
    for (Panel* panel : visible_)
        if (Control* control = found(panel))
            return control;
    if (modal_)
        return found(modal_);
    return nullptr;
}

void UIManager::StartDrag(int imageId, std::uintptr_t payload)
{
    dragImage_ = imageId;
    dragPayload_ = payload;
}

int UIManager::ShowModal(Panel* panel)
{
    if (modal_ || !panel)
        return -1;
    // These panels get no messages while the modal one is up, so their focused and hovered
    // controls are told now that focus and mouse are gone. The copied list allows those handlers
    // to show or hide panels.
    for (Panel* shown : VisiblePanels()) {
        if (Control* focused = shown->Focused())
            focused->OnFocusLost();
        if (Control* hovered = shown->Hovered())
            hovered->OnMouseLeave();
    }
    modal_ = panel;
    // Reset before the loop starts, so that afterwards it tells an answer through EndModal from a
    // loop that merely stopped.
    modalEnded_ = false;
    if (core::TraceEnabled())
        TracePanel("modal", *panel);
    const bool ended = loop_ ? loop_() : RunBuiltInLoop();
    // The nested loop has taken the quit message out of the queue; posting it again lets the outer
    // loop see it and end too.
    if (!ended)
        gfx::PostQuitMessage(0);
    if (!modalEnded_) {
        // The loop ended without EndModal (a quit): nobody answered, so the caller gets -1 and
        // the panel stops being modal.
        if (modal_ == panel)
            modal_ = nullptr;
        modalResult_ = -1;
    }
    swallowNext_ = true;
    return modalResult_;
}

void UIManager::EndModal(int result)
{
    if (!modal_)
        return;
    if (Control* focused = modal_->Focused())
        focused->OnFocusLost();
    if (Control* hovered = modal_->Hovered())
        hovered->OnMouseLeave();
    // Cleared at once, so Modal() is already null while the nested loop is still running. The
    // result waits in modalResult_ until ShowModal returns it.
    modal_ = nullptr;
    modalResult_ = result;
    modalEnded_ = true;
    // The loop may be waiting for messages, so it learns of the end through the queue. Messages
    // queued ahead of this one are still handled first.
    gfx::PostMessage(gfx::kWmEndNestedLoop);
}

bool UIManager::RunBuiltInLoop()
{
    for (;;) {
        gfx::Message message;
        // Frames run only when the queue is empty, so waiting input is handled before the next
        // frame.
        if (!gfx::PeekMessage(message)) {
            if (frame_)
                frame_();
            else
                platform::SleepMs(1);
            continue;
        }
        if (message.message == gfx::kWmQuit)
            return false;
        if (message.message == gfx::kWmEndNestedLoop)
            return true;
        HandleMessage(message.message, message.wParam, message.lParam);
    }
}
