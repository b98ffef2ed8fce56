// Small controls of the game screens: the typing label of the talk screen, the label with an icon
// button (activity rows), the picture that moves under the mouse, and the tutorial's bouncing
// pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Timer.h"
#include "framework/ui/Button.h"
#include "framework/ui/Control.h"
#include "framework/ui/Label.h"
#include "screens/game/WorldAccess.h"

class VideoTexture;

// A label that types its laid-out text out, two characters a frame, with a cursor character after
// the shown part.
class ChatCtrl : public Label
{
public:
    explicit ChatCtrl(std::u16string_view name);
    ~ChatCtrl() override;

    void SetText(std::u16string_view text) override;
    void Update() override;
    // Draws the typed part in place of the whole text.
    void Draw(int panelX, int panelY, int fade) override;

    void SetCursorChar(char16_t c) { cursorChar_ = c; }
    // Lays out and types the text plain, without markup (text that scripts put together).
    void SetPlain(bool plain);
    // What is on screen now: up to the first blank (zero) character.
    std::u16string_view ShownText() const;
    bool IsDone() const { return shownCount_ >= full_.size(); }

private:
    std::u16string full_;
    char16_t cursorChar_ = 0;
    bool plain_ = false;
    std::u16string shown_;
    std::size_t shownCount_ = 0;
    Timer timer_;
};

// A label with an icon button before its text; the button takes the mouse along with the label.
class LabelButton : public Label
{
public:
    explicit LabelButton(std::u16string_view name);
    ~LabelButton() override;

    void Draw(int panelX, int panelY, int fade) override;
    void Update() override {}
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void Layout() override;
    // The button's picture strip; the control takes the button's height.
    void SetIcon(int imageId) override;
    void SetIconGap(int gap) override;

    // Panel-relative: the text beside the button, centred on its height.
    Rect GetTextRect() const;
    Button& InnerButton() const { return *button_; }

private:
    // Runs the label's own layout or drawing with the rectangle set to the text area.
    template <class F> void InTextArea(F&& work);

    std::unique_ptr<Button> button_;
    int gap_ = 8;
};

// A picture that lifts under the mouse and sinks while pressed, passing the hover on to a linked
// control.
class HotPicture : public Picture
{
public:
    explicit HotPicture(std::u16string_view name);

    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    void SetLinked(Control* control) { linked_ = control; }
    bool IsPressed() const { return pressed_; }

private:
    // Moves the picture to where its hover and press states put it.
    void Place(bool hovered, bool pressed);

    Control* linked_ = nullptr;
    bool pressed_ = false;
    int offset_ = 2;
    bool hovered_ = false;
};

// The tutorial's pointer: four frames (right of, left of, above the target) that bounce towards
// the target.
class PointerCtrl : public Control
{
public:
    explicit PointerCtrl(std::u16string_view name);
    ~PointerCtrl() override;

    // The picture holds four frames side by side.
    void SetImage(int imageId) override;
    void Draw(int panelX, int panelY, int fade) override;
    void Update() override;

    void SetTarget(float x, float y);
    int Direction() const { return direction_; }
    float Offset() const { return offset_; }
    int Sense() const { return sense_; }

    // When set, the pointer shows only while a visible control of this name exists.
    std::u16string attachedName;

private:
    float targetX_ = 512.0f, targetY_ = 384.0f;
    float offset_ = 0.0f;
    int direction_ = 0;
    float speed_ = 2.0f;
    float maxOffset_ = 40.0f;
    int sense_ = 1;
};

// A picture that plays a video, rewinding it at the end when it loops.
class VideoCtrl : public Picture
{
public:
    VideoCtrl(std::u16string_view name, bool loop, bool videoOnly);
    ~VideoCtrl() override;

    void Draw(int panelX, int panelY, int fade) override;
    void Update() override;
    // False stops the video, true plays it.
    void Enable(bool enable) override;
    void Show(bool show) override;

    // Loads and starts the video and takes its picture size; a video that failed to load leaves
    // the size as it was, for the owner to set.
    void Open(std::u16string_view file);
    VideoTexture& Texture() const { return *video_; }
    bool Loops() const { return loop_; }

private:
    std::unique_ptr<VideoTexture> video_;
    bool loop_ = false;
};

// The board of wealth items: every item at its own place, the hovered one's name and description
// beside them.
class ItemCtrl : public Control
{
public:
    explicit ItemCtrl(std::u16string_view name);
    ~ItemCtrl() override;

    void Draw(int panelX, int panelY, int fade) override;
    // Goes to the description.
    void SetFont(int fontId, std::uint32_t style) override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseMove(int x, int y) override;

    // The list (gameworld::ReadWealthBoard) stays the owner's and must outlive the board or be
    // replaced first.
    void SetItemSource(const std::vector<gameworld::WealthBoardItem>* items);
    // Unloads both pictures of every item; they load again when drawn.
    void UnloadPictures();
    int Hovered() const { return hovered_; }
    Label& NameLabel() const { return *nameLabel_; }
    Label& DescriptionLabel() const { return *descLabel_; }

private:
    const std::vector<gameworld::WealthBoardItem>* items_ = nullptr;
    int hovered_ = -1;
    std::unique_ptr<Label> nameLabel_;
    std::unique_ptr<Label> descLabel_;
};
