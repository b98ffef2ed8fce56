// Panel: a rectangle of the screen with an optional background and the controls it owns. It draws
// and ticks them and routes one window message at a time to the control under the mouse, the
// captured control or the focused control.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/Control.h"

class Panel : public Bounds
{
public:
    static constexpr std::size_t kMaxName = 63;

    explicit Panel(std::u16string_view name);
    // Deletes the controls, the last added first.
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Takes the control, sets its panel and index; the first control becomes the focused one
    // (without OnFocus). Returns the control.
    Control* AddControl(std::unique_ptr<Control> control);
    template <class T> T* Add(std::unique_ptr<T> control)
    {
        T* raw = control.get();
        AddControl(std::move(control));
        return raw;
    }

    void SetPos(int x, int y);
    void SetSize(int width, int height);
    // Fade is subtracted from the alpha of the background and handed to every control's Draw.
    void SetAlpha(int fade);
    // stretch: drawn into the panel rectangle; otherwise unscaled at its corner. A picture also
    // gives the panel its size.
    void SetBackground(int imageId, bool stretch);

    void Draw();
    // Ticks every control, shown or not.
    void Update();
    // The first shown, not mouse-transparent control that strictly contains the screen point.
    Control* HitTest(int x, int y) const;
    // The tooltip of the last such control that has one; null when none.
    const char16_t* TooltipAt(int x, int y) const;
    // The first control of that name (case-sensitive); null when none.
    Control* FindControl(std::u16string_view name) const;
    // Deletes every control; focus, capture and hover end with them.
    void DeleteControls();
    // Returns whether the message was consumed, so that no panel below sees it.
    bool HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // Offers a dragged image to the control under the point: accepted when it handles event 4.
    bool DropAt(int x, int y, int image, std::uintptr_t payload);

    // The control that gets every mouse message while set (a dragged scroll bar thumb).
    void SetCaptured(Control* control) { captured_ = control; }
    Control* Captured() const { return captured_; }
    Control* Focused() const { return focused_; }
    Control* Hovered() const { return hovered_; }
    void SetFocused(Control* control) { focused_ = control; }
    void Enable(bool enable) { enabled_ = enable; }
    bool IsEnabled() const { return enabled_; }

    int Background() const { return background_; }
    bool IsStretched() const { return stretch_; }
    int Fade() const { return fade_; }
    const std::u16string& Name() const { return name_; }
    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

private:
    friend class UIManager;

    bool MouseDown(int button, int x, int y);
    bool MouseUp(int button, int x, int y);
    void MouseMove(int x, int y);

    int background_ = -1;
    bool stretch_ = false;
    int fade_ = 0;
    std::u16string name_;
    Control* focused_ = nullptr;
    Control* captured_ = nullptr;
    Control* hovered_ = nullptr;
    bool enabled_ = true;
    // Where the panel sits in the UI manager's shown list; valid while shown.
    bool shown_ = false;
    std::list<Panel*>::iterator node_;
    std::vector<std::unique_ptr<Control>> controls_;
    // Counts DeleteControls calls, so that routing notices when a handler deleted the controls
    // it was given and touches none of them afterwards.
    unsigned generation_ = 0;
};
