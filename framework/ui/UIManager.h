// UIManager: owns every panel, keeps the z-order of the shown ones, draws them over a full-screen
// background that can cross-fade, and offers every window message to them from the top down. It
// also runs modal panels in a nested message loop, carries drag and drop and refreshes the
// tooltip label.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

class Control;
class Label;
class Panel;

class UIManager
{
public:
    // Becomes the instance (a later manager takes it over).
    UIManager();
    // Deletes every panel and so every control.
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    static UIManager* Instance();

    // A new panel, placed and sized; it belongs to the manager until the manager goes.
    Panel* CreatePanel(std::u16string_view name, int x, int y, int width, int height);
    // Puts a hidden panel on top of the z-order; a shown or modal panel stays where it is.
    void ShowPanel(Panel* panel);
    void HidePanel(Panel* panel);
    bool IsShown(const Panel* panel) const;
    // The shown panels, bottom first.
    std::vector<Panel*> VisiblePanels() const;
    const std::vector<std::unique_ptr<Panel>>& Panels() const { return panels_; }

    // With fadeFrames > 0 the image fades in over the current background, one alpha step per
    // frame, at most 255 frames; otherwise it replaces the background at once.
    void SetBackground(int imageId, int fadeFrames);
    int Background() const { return background_; }
    int CrossfadeImage() const { return crossfadeImage_; }
    int CrossfadeFrames() const { return crossfadeFrames_; }

    // Once per frame, in every mode but the intro.
    void Draw();
    void Update();
    // The window procedure hands every message here first. Key-downs and characters are never
    // consumed, so the application still sees every key.
    void HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

    // A shown text box has the focus: typed letters are text then, not the program's shortcuts.
    bool TextBoxFocused() const;

    // Shows the tooltip under the cursor in the tooltip label, or hides the label.
    void UpdateTooltip();
    const char16_t* TooltipAt(int x, int y) const;
    // The shown panels bottom up, then the modal panel; the panel found is written to panelOut.
    Control* FindControl(std::u16string_view name, Panel** panelOut = nullptr) const;

    // The image follows the cursor until the next left-button release; the control under it that
    // handles event 4 receives the payload.
    void StartDrag(int imageId, std::uintptr_t payload);
    int DragImage() const { return dragImage_; }
    std::uintptr_t DragPayload() const { return dragPayload_; }

    // Runs the panel modally in a nested message loop until EndModal; returns EndModal's result,
    // -1 at once while another modal panel is shown, and -1 when the loop ended by a quit.
    int ShowModal(Panel* panel);
    // Ends the modal loop with a result (posts WM_USER+10); nothing without a modal panel.
    void EndModal(int result);
    Panel* Modal() const { return modal_; }
    bool SwallowsNextMessage() const { return swallowNext_; }

    // The nested loop of ShowModal: returns false when it took WM_QUIT and true when it took
    // WM_USER+10. The application installs its main loop here (frames keep running inside); an
    // empty function restores the built-in loop, which takes the thread's queued messages and,
    // whenever the queue is empty, runs the frame function (or sleeps a millisecond).
    using MessageLoop = std::function<bool()>;
    void SetMessageLoop(MessageLoop loop) { loop_ = std::move(loop); }
    void SetFrameFunction(std::function<void()> frame) { frame_ = std::move(frame); }

    // A label that a page names as the tooltip display; pages set it directly and place it.
    Label* tooltipLabel = nullptr;

private:
    bool RunBuiltInLoop();
    void Route(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

    int background_ = -1;
    int crossfadeImage_ = -1;
    int crossfadeFrames_ = 0;
    std::vector<std::unique_ptr<Panel>> panels_;
    std::list<Panel*> visible_; // front = bottom, back = top
    // The panel being offered the current message; cleared when that panel is hidden meanwhile,
    // which ends the routing of the message.
    std::list<Panel*>::iterator routing_;
    bool routingValid_ = false;
    Panel* modal_ = nullptr;
    int modalResult_ = 0;
    bool modalEnded_ = false;
    bool swallowNext_ = false;
    int dragImage_ = -1;
    std::uintptr_t dragPayload_ = 0;
    MessageLoop loop_;
    std::function<void()> frame_;
};
