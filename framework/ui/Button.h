// Push buttons: Button shows one frame of a four-frame picture strip; CmdButton adds a centred,
// possibly multi-line caption with a hover colour.
#pragma once

#include <string>
#include <vector>

#include "framework/graphic/Geometry.h"
#include "framework/ui/Control.h"

class Button : public Control
{
public:
    // The frames of the strip, side by side.
    static constexpr int kFrameNormal = 0;
    static constexpr int kFrameHover = 1;
    static constexpr int kFramePressed = 2;
    static constexpr int kFrameDisabled = 3;

    using Control::Control;

    void SetImage(int imageId) override;
    // The size comes from the picture.
    void SetSize(int width, int height) override {}
    void Draw(int panelX, int panelY, int fade) override;
    void Enable(bool enable) override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    int Frame() const { return frame_; }
    int FrameWidth() const { return frameWidth_; }
    Rect SourceRect() const { return source_; }

protected:
    // Takes a strip of that many equal frames side by side; the control becomes one frame's size.
    void UseStrip(int imageId, int frames);
    // Shows a frame of the strip.
    void ShowFrame(int frame);

    Rect source_;
    int frameWidth_ = 0;
    int frame_ = 0;
};

class CmdButton : public Button
{
public:
    // Captions longer than this are cut.
    static constexpr std::size_t kMaxCaption = 255;

    using Button::Button;

    // Replaces the caption (measured now, with the font and style of this moment); the caption is
    // not the control's text, which stays null.
    void SetText(std::u16string_view text) override;
    void Draw(int panelX, int panelY, int fade) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    // Stores both colours and makes the normal one current.
    virtual void SetColors(std::uint32_t normal, std::uint32_t hover);

    const std::vector<std::u16string>& CaptionLines() const { return lines_; }
    int CaptionWidth() const { return captionWidth_; }
    int CaptionHeight() const { return captionHeight_; }

private:
    std::uint32_t hoverColour_ = 0xFF000000;
    std::uint32_t normalColour_ = 0xFF000000;
    int captionWidth_ = 0;
    int captionHeight_ = 0;
    std::vector<std::u16string> lines_;
    std::vector<int> lineHeights_;
};
