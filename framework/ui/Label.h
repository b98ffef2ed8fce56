// Label: a text, optionally word-wrapped to its width, with an optional icon before it, a
// background picture and a hover colour. Clicking it fires event 0.
#pragma once

#include <string>

#include "framework/ui/Control.h"

class Label : public Control
{
public:
    using Control::Control;

    void SetText(std::u16string_view text) override;
    void SetSize(int width, int height) override;
    void Draw(int panelX, int panelY, int fade) override;
    void SetFont(int fontId, std::uint32_t style) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    // Lays the text out again: wraps it (or sizes the label to it) and sets the height.
    virtual void Layout();
    // An icon drawn before the text, tinted with the text colour; negative = none.
    virtual void SetIcon(int imageId);
    virtual void SetIconGap(int gap);

    void SetWrap(bool wrap);
    // A text that comes from outside the program (a save's player name, a script's text) is laid
    // out and drawn plain, without markup.
    void SetPlainText(bool plain);
    void SetHoverColor(bool enabled, std::uint32_t argb);

    bool IsHovered() const { return hovered_; }
    bool IsWrapped() const { return wrap_; }
    int TextHeight() const { return textHeight_; }
    int Icon() const { return icon_; }
    // The text as drawn: a copy of the text, with line breaks where it wraps.
    const std::u16string& LaidOutText() const { return laidOut_; }

    // Where the text starts inside the label; pages set these directly.
    float textOffsetX = 0.0f;
    float textOffsetY = 0.0f;

private:
    std::u16string Wrapped(const std::u16string& text) const;

    int textHeight_ = 0;
    bool hovered_ = false;
    bool hoverHighlight_ = false;
    bool wrap_ = false;
    bool plain_ = false;
    std::uint32_t hoverColour_ = 0xFFFFFFFF;
    int icon_ = -1;
    int iconGap_ = 8;
    int iconExtra_ = 0; // the width the last layout added for the icon
    std::u16string laidOut_;
};
