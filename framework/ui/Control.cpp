// Control: the base behaviour shared by every control.
#include "framework/ui/Control.h"

#include <cstdlib>

#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UISound.h"

// Supplies the behaviour that controls inherit: it stores their properties, draws the picture, and
// answers input with a sound and an event. The input methods look up a sound slot through
// PlaySound and a handler slot through FireEvent, and an unset slot does nothing. Coordinates are
// kept relative to the panel, whose position is added when drawing and when testing a screen
// point.
Control::Control(std::u16string_view name)
{
    // -1 marks a slot without a sound. PlaySound accepts 0 as an identifier, so a zero fill would
    // not mean silence.
    sounds_.fill(-1);
    SetName(name);
}

Control::~Control() = default;

void Control::SetHandler(int event, EventHandler handler, std::uintptr_t argument)
{
    if (event < 0 || event >= kEventCount)
        return;
    // Replaces the earlier handler; a null one switches the event off, since HasHandler tests the
    // pointer.
    handlers_[static_cast<std::size_t>(event)] = HandlerSlot{handler, argument};
}

void Control::SetImage(int imageId)
{
    image_ = imageId;
    // A negative identifier removes the picture but keeps the current size.
    if (imageId >= 0) {
        const Size size = ui::ImageSize(imageId);
        // SetSize is virtual, so a label lays its text out again here, while a control with an
        // empty override keeps its size.
        SetSize(size.width, size.height);
    }
}

void Control::SetText(std::u16string_view text)
{
    // Even an empty text counts as set: GetText then returns an empty string, not null.
    text_ = std::u16string(text);
}

const char16_t* Control::GetText() const
{
    // The pointer goes into the control's own string and holds only until the text is next
    // replaced or the control is destroyed.
    return text_ ? text_->c_str() : nullptr;
}

void Control::SetTooltip(std::u16string_view text)
{
    tooltip_ = std::u16string(text);
}

const char16_t* Control::GetTooltip() const
{
    return tooltip_ ? tooltip_->c_str() : nullptr;
}

void Control::SetCursor(int index)
{
    cursor_ = index;
}

int Control::GetCursor(int, int)
{
    return cursor_;
}

void Control::SetPos(int x, int y)
{
    MoveTo(x, y);
}

void Control::SetSize(int width, int height)
{
    Resize(width, height);
}

void Control::Draw(int panelX, int panelY, int fade)
{
    if (image_ < 0)
        return;
    const Rect dst{left_ + panelX, top_ + panelY, right_ + panelX, bottom_ + panelY};
    // Both reductions add up: 55 from the control and a fade of 100 leave an alpha of 100.
    ui::DrawImageRect(image_, dst, 255 - alphaReduction - fade);
}

void Control::Update() {}

void Control::SetExtra(int a, int b)
{
    extraA_ = a;
    extraB_ = b;
}

void Control::Enable(bool enable)
{
    enabled_ = enable;
}

void Control::Show(bool show)
{
    visible_ = show;
}

void Control::SetFont(int fontId, std::uint32_t style)
{
    font_ = fontId;
    style_ = style;
}

void Control::SetColor(std::uint32_t argb)
{
    colour_ = argb;
}

void Control::SetSound(int soundEvent, int soundId)
{
    if (soundEvent < 0 || soundEvent >= kSoundEventCount)
        return;
    sounds_[static_cast<std::size_t>(soundEvent)] = soundId;
}

int Control::Sound(int soundEvent) const
{
    if (soundEvent < 0 || soundEvent >= kSoundEventCount)
        return -1;
    return sounds_[static_cast<std::size_t>(soundEvent)];
}

void Control::PlaySound(int soundEvent)
{
    const int id = Sound(soundEvent);
    if (id < 0)
        return;
    if (ui::UISound* player = ui::GetUISound())
        player->PlaySound(id, ui::kInterfaceSoundChannel, false);
}

void Control::FireEvent(int event, EventArgs args, std::uintptr_t param)
{
    if (!HasHandler(event))
        return;
    // Copied first, so the handler may register another one for the same event while it runs.
    const HandlerSlot slot = handlers_[static_cast<std::size_t>(event)];
    // Overwrites whatever param the caller put in args. With a registered argument of 7, a param
    // of 3 arrives as 3 and a param of 0 as 7.
    args.param = param != 0 ? param : slot.argument;
    // The handler receives a view of name_, not a copy, so it must not use that view after
    // renaming the control.
    slot.handler(name_, args);
}

bool Control::HasHandler(int event) const
{
    // The range test has to come first, as it guards the array access after it.
    return event >= 0 && event < kEventCount && handlers_[static_cast<std::size_t>(event)].handler;
}

void Control::OnMouseDown(int, int, int)
{
    PlaySound(kSoundPress);
}

void Control::OnMouseUp(int, int, int) {}

void Control::OnChar(char16_t)
{
    PlaySound(kSoundCharacter);
}

void Control::OnKeyDown(int) {}

void Control::OnFocusLost()
{
    PlaySound(kSoundFocusLost);
    FireEvent(kEventFocusLost, EventArgs{});
}

void Control::OnFocus()
{
    PlaySound(kSoundFocus);
    FireEvent(kEventFocus, EventArgs{});
}

void Control::OnMouseEnter()
{
    PlaySound(kSoundEnter);
    FireEvent(kEventMouseEnter, EventArgs{});
}

void Control::OnMouseMove(int, int) {}

void Control::OnMouseLeave()
{
    PlaySound(kSoundLeave);
    FireEvent(kEventMouseLeave, EventArgs{});
}

int Control::GetPanelX() const
{
    return panel_ ? panel_->Left() : 0;
}

int Control::GetPanelY() const
{
    return panel_ ? panel_->Top() : 0;
}

void Control::SetName(std::u16string_view name)
{
    // Handlers tell controls apart by the cut name, so two names that differ only after 63
    // characters look the same to them.
    name_ = std::u16string(name.substr(0, kMaxName));
}

bool Control::ContainsScreenPoint(int x, int y) const
{
    // Points on the edge are outside: a control from 10 to 30 in a panel at 100 accepts x from 111
    // to 129.
    return StrictlyContains(x, y, GetPanelX(), GetPanelY());
}
