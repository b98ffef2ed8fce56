// A directory row: its picture, title and subtitle, and the hover background.
#include "screens/game/DirectoryItem.h"

#include <algorithm>

#include "framework/ui/UIGraphics.h"

namespace {

// Draws one row of a directory: the background, then the picture, then the title with the subtitle
// below it. The picture's width and the title's line height are measured when they are set, so
// Draw only adds up offsets.
constexpr int kTitleStyle = 2;

} // namespace

DirectoryItem::~DirectoryItem() = default;

void DirectoryItem::SetFont(int fontId, std::uint32_t style)
{
    Control::SetFont(fontId, style);
    titleLineHeight_ = ui::MeasureText(font_, u"Hg", static_cast<int>(style_)).height;
}

void DirectoryItem::SetPicture(int imageId)
{
    picture_ = imageId;
    pictureWidth_ = ui::ImageSize(imageId).width;
}

void DirectoryItem::Draw(int panelX, int panelY, int fade)
{
    float x = static_cast<float>(left_ + panelX);
    float y = static_cast<float>(top_ + panelY);
    if (image_ >= 0) {
        const int background = hovered_ && hotTrack_ >= 0 ? hotTrack_ : image_;
        ui::DrawImageAt(background, x, y, 255 - fade);
    }
    x += 4;
    y += 2;
    if (picture_ >= 0)
        ui::DrawImageAt(picture_, x, y, 255 - fade);
    // The text starts right of the picture: one 40 wide puts it 4 + 40 + 4 = 48 from the row's
    // left edge.
    x += static_cast<float>(pictureWidth_ + 4);
    y += 2;
    ui::DrawText(font_, title_, x, y, colour_, kTitleStyle);
    y += static_cast<float>(titleLineHeight_);
    ui::DrawText(font_, subtitle_, x, y, colour_, static_cast<int>(style_));
}
