// The base of everything a panel shows: geometry, picture, texts, font and colour, the per-event
// handlers and interface sounds, and the virtual operations through which a panel draws a control,
// ticks it and hands it mouse and keyboard input. Also the event record and the handler type.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/ui/Bounds.h"

class Panel;

// Control events by number: the index of a control's handler slot.
constexpr int kEventClick = 0;        // Button, CmdButton, Label, AnimCtrl on release; Spinner
constexpr int kEventValueChanged = 1; // CheckBox, TextBox, StatusBar, ScrollBar, ListBox
constexpr int kEventPick = 3;         // game controls and the city map
constexpr int kEventDrop = 4;         // Panel::DropAt
constexpr int kEventFocus = 5;
constexpr int kEventFocusLost = 6;
constexpr int kEventMouseEnter = 7;
constexpr int kEventMouseLeave = 8;
constexpr int kEventCount = 9; // event 2 exists but is never fired

// Interface sounds by sound event: the index of a control's sound slot (0 is never played here).
constexpr int kSoundPress = 1;
constexpr int kSoundCharacter = 2;
constexpr int kSoundSelect = 3;
constexpr int kSoundFocus = 4;
constexpr int kSoundFocusLost = 5;
constexpr int kSoundEnter = 6;
constexpr int kSoundLeave = 7;
constexpr int kSoundEventCount = 8;

// The event record handed to a handler. The firing control leaves every field it does not use 0.
// param and object carry pointers (a page, a data object), so they are pointer-sized.
struct EventArgs
{
    std::uintptr_t param = 0;  // the firing call's parameter, else the handler's registered argument
    std::uintptr_t object = 0; // the city map's picked object
    std::int32_t value = 0;    // new state, position, index, frame, dragged image, item
    char16_t character = 0;    // a text box's typed character
    std::int32_t button = 0;   // a game list's mouse button: 0 left, 2 right
};

// Pages react to controls only through plain functions like this one, told apart by the name of
// the control that fired. The control passes its own name.
using EventHandler = void (*)(std::u16string_view controlName, const EventArgs& args);

// Mouse buttons as the controls receive them.
constexpr int kMouseLeft = 0;
constexpr int kMouseRight = 2;

class Control : public Bounds
{
public:
    // Names hold at most this many characters; longer ones are cut.
    static constexpr std::size_t kMaxName = 63;

    explicit Control(std::u16string_view name);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    // Handlers and pictures. Event and sound numbers outside their tables are ignored.
    virtual void SetHandler(int event, EventHandler handler, std::uintptr_t argument);
    // An identifier >= 0 also sizes the control to the picture.
    virtual void SetImage(int imageId);
    virtual void SetText(std::u16string_view text);
    // Null while no text was ever set.
    virtual const char16_t* GetText() const;
    virtual void SetTooltip(std::u16string_view text);
    // Null when the control has no tooltip.
    virtual const char16_t* GetTooltip() const;
    virtual void SetCursor(int index);
    // The cursor to show at a screen point over the control.
    virtual int GetCursor(int x, int y);
    // Moves the rectangle (relative to the panel), keeping its size.
    virtual void SetPos(int x, int y);
    virtual void SetSize(int width, int height);
    // Draws at the panel's position; fade is the panel's, subtracted from the picture's alpha.
    virtual void Draw(int panelX, int panelY, int fade);
    // Once per frame, visible or not.
    virtual void Update();
    virtual void SetExtra(int a, int b);
    virtual void Enable(bool enable);
    virtual void Show(bool show);
    virtual void SetFont(int fontId, std::uint32_t style);
    virtual void SetColor(std::uint32_t argb);
    virtual void SetSound(int soundEvent, int soundId);
    // Plays the sound of a sound event on the interface channel when one is set.
    virtual void PlaySound(int soundEvent);
    // Calls the event's handler, if any, with args.param = param when param is not 0, else the
    // argument registered with the handler.
    virtual void FireEvent(int event, EventArgs args, std::uintptr_t param = 0);
    virtual bool HasHandler(int event) const;

    // Input from the panel; mouse points are in screen coordinates.
    virtual void OnMouseDown(int button, int x, int y);
    virtual void OnMouseUp(int button, int x, int y);
    virtual void OnChar(char16_t character);
    virtual void OnKeyDown(int virtualKey);
    virtual void OnFocusLost();
    virtual void OnFocus();
    virtual void OnMouseEnter();
    virtual void OnMouseMove(int x, int y);
    virtual void OnMouseLeave();

    // The holding panel's left and top; 0 without a panel.
    int GetPanelX() const;
    int GetPanelY() const;
    void SetName(std::u16string_view name);
    const std::u16string& Name() const { return name_; }

    // Set by Panel::AddControl.
    void SetPanel(Panel* panel, int index)
    {
        panel_ = panel;
        index_ = index;
    }
    Panel* GetPanel() const { return panel_; }
    int Index() const { return index_; }

    int Image() const { return image_; }
    bool IsVisible() const { return visible_; }
    bool IsEnabled() const { return enabled_; }
    bool IsMouseTransparent() const { return mouseTransparent_; }
    int Font() const { return font_; }
    std::uint32_t Style() const { return style_; }
    std::uint32_t Color() const { return colour_; }
    int Sound(int soundEvent) const;
    int ExtraA() const { return extraA_; }
    int ExtraB() const { return extraB_; }
    int CursorIndex() const { return cursor_; }

    // Subtracted from the alpha of the base picture; owners write it directly.
    int alphaReduction = 0;

protected:
    // Whether the screen point lies strictly inside the rectangle moved by the panel's position.
    bool ContainsScreenPoint(int x, int y) const;

    bool mouseTransparent_ = false;
    Panel* panel_ = nullptr;
    std::optional<std::u16string> text_;
    std::optional<std::u16string> tooltip_;
    int image_ = -1;
    std::u16string name_;
    int index_ = 0;
    struct HandlerSlot
    {
        EventHandler handler = nullptr;
        std::uintptr_t argument = 0;
    };
    std::array<HandlerSlot, kEventCount> handlers_{};
    int extraA_ = 0, extraB_ = -1;
    int cursor_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    int font_ = 0;
    std::uint32_t style_ = 0;
    std::uint32_t colour_ = 0xFF000000;
    std::array<int, kSoundEventCount> sounds_;
};

// A picture that the mouse passes through: hit tests and tooltips skip it.
class Picture : public Control
{
public:
    explicit Picture(std::u16string_view name) : Control(name) { mouseTransparent_ = true; }
};
