// TextBox: typing, pasting, the caret and clipped drawing.
#include "framework/ui/TextBox.h"

#include <algorithm>
#include <array>

#include "core/StringTable.h"
#include "core/TextUtil.h"
#include "framework/ui/UIGraphics.h"

namespace {

// Edits one line of text and draws it clipped to the box. OnChar takes each character, passes it
// through Accepts and changes the text, while SetText stores what it is given without that filter.
// Update flips the caret on a timer whether or not the box has the focus; Draw shows it only with
// the focus. The length limit is kept by SetText, SetMaxLength and OnChar together.
constexpr char16_t kPaste = 0x16; // Ctrl+V
constexpr char16_t kBackspace = 8;
constexpr std::size_t kPasteBuffer = 1024;
constexpr char16_t kCaret[] = u"|";

} // namespace

TextBox::TextBox(std::u16string_view name) : Control(name)
{
    // The other methods dereference text_ without a check, so it must hold a string from the
    // start.
    text_ = std::u16string();
    blink_.Start(kCaretBlinkMs);
}

bool TextBox::Accepts(char16_t c)
{
    if (c >= 0x20 && c <= 0x7E)
        return true;
    // 0x7F to 0x9F, DEL and the C1 control characters, are refused here along with everything
    // below 0x20.
    if (c < 0xA0 || !CharSet::Exists())
        return false;
    const CharSet& set = CharSet::Instance();
    return set.HasCodeFile() && set.Characters().find(c) != std::u16string::npos;
}

void TextBox::SetText(std::u16string_view text)
{
    text_ = std::u16string(text.substr(0, static_cast<std::size_t>(maxLength_)));
}

void TextBox::SetMaxLength(int length)
{
    // A negative limit would become a huge size when cast to size_t, so it counts as 0.
    maxLength_ = std::max(length, 0);
    if (text_->size() > static_cast<std::size_t>(maxLength_))
        text_->resize(static_cast<std::size_t>(maxLength_));
}

void TextBox::SetMargins(int x, int y)
{
    marginX_ = x;
    marginY_ = y;
}

void TextBox::OnFocus()
{
    focused_ = true;
    PlaySound(kSoundFocus);
    FireEvent(kEventFocus, EventArgs{});
}

void TextBox::OnFocusLost()
{
    focused_ = false;
    PlaySound(kSoundFocusLost);
    FireEvent(kEventFocusLost, EventArgs{});
}

void TextBox::Update()
{
    if (blink_.Tick())
        caretShown_ = !caretShown_;
}

void TextBox::OnChar(char16_t character)
{
    if (!enabled_)
        return;
    std::u16string& text = *text_;
    if (character == kPaste) {
        std::array<char16_t, kPasteBuffer> buffer{};
        PasteFromClipboard(buffer.data(), buffer.size());
        // Line breaks, tabs and other control characters of the clipboard never enter the box.
        std::u16string pasted;
        // Reading stops at the first zero; the buffer starts zeroed, so it reads as empty if
        // nothing was written.
        for (const char16_t* p = buffer.data(); *p; ++p)
            if (Accepts(*p))
                pasted.push_back(*p);
        if (!pasted.empty()) {
            // The pasted text replaces the old text and is cut to the maximum length. With nothing
            // acceptable pasted, control falls through and Accepts refuses the Ctrl+V character
            // itself.
            SetText(pasted);
            return;
        }
    }
    if (character == kBackspace) {
        if (!text.empty())
            text.pop_back();
    } else {
        // A full box or a refused character ends here, without event or sound.
        if (text.size() >= static_cast<std::size_t>(maxLength_) || !Accepts(character))
            return;
        text.push_back(character);
    }
    EventArgs args;
    args.character = character;
    FireEvent(kEventValueChanged, args);
    PlaySound(kSoundCharacter);
}

void TextBox::Draw(int panelX, int panelY, int fade)
{
    Control::Draw(panelX, panelY, fade);
    const std::u16string& text = *text_;
    const int style = static_cast<int>(style_);
    // What the player types is drawn as typed: never markup.
    const int textWidth = ui::MeasureText(font_, text, style, true).width;
    int x = left_ + panelX + marginX_;
    const int y = top_ + panelY + marginY_;
    if (focused_) {
        // With the focus, text too long for the box shifts left until the caret fits: box 100,
        // margins 3, text 120 and caret 4 give 120 + 6 + 4 - 100 = 30 pixels, so the caret ends at
        // the right margin. Without the focus the start of the text shows.
        const long long excess = static_cast<long long>(textWidth) + 2LL * marginX_ +
                                 ui::MeasureText(font_, kCaret, style).width - (right_ - left_);
        if (excess > 0)
            x = ui::SaturatingAdd(x, -excess);
    }
    const Rect clip{left_ + panelX + marginX_, top_ + panelY + marginY_, right_ + panelX - marginX_,
                    bottom_ + panelY - marginY_};
    ui::SetViewport(&clip);
    ui::DrawText(font_, text, static_cast<float>(x), static_cast<float>(y), colour_, style, true);
    if (focused_ && caretShown_)
        ui::DrawText(font_, kCaret, static_cast<float>(x + textWidth), static_cast<float>(y), colour_, style);
    // The viewport is engine state; left set, it would clip whatever is drawn next.
    ui::SetViewport(nullptr);
}
