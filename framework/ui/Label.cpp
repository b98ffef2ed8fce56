// Label: layout, word wrap and drawing.
#include "framework/ui/Label.h"

#include <cmath>
#include <vector>

#include "framework/ui/UIGraphics.h"

// Turns a text into a laid-out string and a rectangle that fits it, then draws the background,
// icon and text from those results. Changes to the text, size, font, icon, wrapping or markup run
// Layout again, which rewrites the string, the text height and the right and bottom edges. Drawing
// does no layout of its own, so it shows whatever the last layout stored.
void Label::SetText(std::u16string_view text)
{
    Control::SetText(text);
    Layout();
}

void Label::SetSize(int width, int height)
{
    Control::SetSize(width, height);
    // The new width holds no icon room yet. Without this reset Layout would subtract the old room
    // from the width just asked for.
    iconExtra_ = 0;
    Layout();
}

void Label::SetFont(int fontId, std::uint32_t style)
{
    Control::SetFont(fontId, style);
    Layout();
}

void Label::SetIcon(int imageId)
{
    icon_ = imageId;
    Layout();
}

void Label::SetIconGap(int gap)
{
    // Does not lay out again: set the gap before the icon or the text, or the rectangle keeps the
    // room for the old gap.
    iconGap_ = gap;
}

void Label::SetWrap(bool wrap)
{
    wrap_ = wrap;
    Layout();
}

void Label::SetPlainText(bool plain)
{
    plain_ = plain;
    Layout();
}

void Label::SetHoverColor(bool enabled, std::uint32_t argb)
{
    hoverHighlight_ = enabled;
    hoverColour_ = argb;
}

// Splits at spaces, tabs and carriage returns, then fills lines greedily with whole pieces. Runs
// of blanks collapse to one space, and a line feed stays inside its piece, where it forces a
// break.
std::u16string Label::Wrapped(const std::u16string& text) const
{
    const int style = static_cast<int>(style_);
    auto width = [&](std::u16string_view piece) {
        return ui::MeasureText(font_, piece, style, plain_).width;
    };
    // Pages write this field directly, and converting a NaN or infinite float to an integer is
    // undefined.
    const float offset = std::isfinite(textOffsetX) ? textOffsetX : 0.0f;
    // The offset is taken off both sides and truncated: a width of 200 and an offset of 5.7 leave
    // 190.
    const long long limit = static_cast<long long>(right_ - left_) - 2 * static_cast<long long>(offset);
    const int spaceWidth = width(u" ");

    std::vector<std::u16string> pieces;
    std::u16string piece;
    for (char16_t c : text) {
        if (c == u' ' || c == u'\t' || c == u'\r') {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            // A moved-from string has unspecified contents, so it is emptied before reuse.
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));

    std::u16string out;
    long long lineWidth = 0;
    for (const std::u16string& p : pieces) {
        const int w = width(p);
        lineWidth += w;
        const std::size_t lineBreak = p.find(u'\n');
        // The piece brings its own break, so neither a space nor another break goes before it.
        if (lineBreak == 0) {
            lineWidth = w;
        } else if (lineWidth >= limit) {
            out.push_back(u'\n');
            lineWidth = w;
        } else if (lineBreak != std::u16string::npos) {
            if (lineWidth - w > 0)
                out.push_back(u' ');
            // Only the part from the break onwards lies on the new line, so only that part counts.
            lineWidth = width(std::u16string_view(p).substr(lineBreak));
        } else if (lineWidth - w > 0) {
            out.push_back(u' ');
            // Counts the space for the pieces to come. With a limit of 100, a space of 5 and
            // pieces of 40, 40 and 17, the sum reaches 102 and the third wraps; without the space
            // it would be 97 and stay.
            lineWidth += spaceWidth;
        }
        out += p;
    }
    return out;
}

void Label::Layout()
{
    if (!text_)
        return;
    laidOut_.clear();
    // The icon's room is added anew by every layout, never on top of the previous one.
    right_ = ui::SaturatingAdd(right_, -static_cast<long long>(iconExtra_));
    iconExtra_ = 0;
    if (!wrap_) {
        laidOut_ = *text_;
        // Without wrapping the text decides the width, and one set through SetSize is replaced.
        right_ = ui::SaturatingAdd(left_,
                                   ui::MeasureText(font_, laidOut_, static_cast<int>(style_), plain_).width);
    } else {
        laidOut_ = Wrapped(*text_);
    }
    textHeight_ = ui::MeasureText(font_, laidOut_, static_cast<int>(style_), plain_).height;
    int height = textHeight_;
    if (icon_ >= 0) {
        const Size icon = ui::ImageSize(icon_);
        if (icon.height > height)
            height = icon.height;
        iconExtra_ = ui::SaturatingAdd(iconGap_, icon.width);
        right_ = ui::SaturatingAdd(right_, iconExtra_);
    }
    bottom_ = ui::SaturatingAdd(top_, height);
}

void Label::Draw(int panelX, int panelY, int fade)
{
    float x = static_cast<float>(left_ + panelX);
    float y = static_cast<float>(top_ + panelY);
    const std::uint32_t colour = hovered_ ? hoverColour_ : colour_;
    if (image_ >= 0)
        ui::DrawImageAt(image_, x, y, 255 - fade);
    if (icon_ >= 0) {
        const Size icon = ui::ImageSize(icon_);
        // Each step starts from the last. With a label 30 high, an icon of 20 and a text of 14,
        // the icon goes 5 down and the text 3 further, which centres the text at 8.
        y += static_cast<float>(((bottom_ - top_) - icon.height) / 2);
        ui::DrawImageAtTinted(icon_, x, y, ui::WithAlpha(colour, 255 - fade));
        y += static_cast<float>((icon.height - textHeight_) / 2);
        x += static_cast<float>(iconGap_ + icon.width);
    }
    // The panel's fade does not reach the text.
    ui::DrawText(font_, laidOut_, x + textOffsetX, y + textOffsetY, colour, static_cast<int>(style_), plain_);
}

void Label::OnMouseUp(int, int, int)
{
    if (enabled_)
        FireEvent(kEventClick, EventArgs{});
}

void Label::OnMouseEnter()
{
    if (enabled_ && hoverHighlight_)
        hovered_ = true;
}

void Label::OnMouseLeave()
{
    // Does not test enabled_, so a label disabled under the mouse still loses its highlight.
    if (hoverHighlight_)
        hovered_ = false;
}
