// TextBox: a one-line text field with a blinking caret while it has the focus. It takes only
// printable characters, Backspace and Ctrl+V.
#pragma once

#include "core/Timer.h"
#include "framework/ui/Control.h"

class TextBox : public Control
{
public:
    static constexpr int kDefaultMaxLength = 250;
    static constexpr std::uint32_t kCaretBlinkMs = 600;

    explicit TextBox(std::u16string_view name);

    // Keeps at most the maximum length.
    void SetText(std::u16string_view text) override;
    void Draw(int panelX, int panelY, int fade) override;
    void Update() override;
    void OnChar(char16_t character) override;
    void OnFocusLost() override;
    void OnFocus() override;

    // Cuts the text to the new maximum.
    void SetMaxLength(int length);
    int MaxLength() const { return maxLength_; }
    void SetMargins(int x, int y);
    bool IsFocused() const { return focused_; }
    bool IsCaretShown() const { return caretShown_; }
    const std::u16string& Text() const { return *text_; }

    // Whether a typed or pasted character may enter a box: the printable ASCII characters and the
    // characters of the language's own character set.
    static bool Accepts(char16_t character);

private:
    int marginX_ = 3, marginY_ = 3;
    Timer blink_;
    int maxLength_ = kDefaultMaxLength;
    bool focused_ = false;
    bool caretShown_ = false;
};
