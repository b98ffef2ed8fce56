// One row of a directory: picture, title and subtitle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/ui/Control.h"

// A directory row: picture, title and subtitle over a background that the hover can swap.
class DirectoryItem : public Control
{
public:
    using Control::Control;
    ~DirectoryItem() override;

    void Draw(int panelX, int panelY, int fade) override;
    void Update() override {}
    // Also measures the title line on "Hg".
    void SetFont(int fontId, std::uint32_t style) override;
    void OnFocusLost() override { hovered_ = false; }
    void OnFocus() override { hovered_ = true; }

    void SetTitle(std::u16string_view title) { title_ = std::u16string(title); }
    void SetSubtitle(std::u16string_view subtitle) { subtitle_ = std::u16string(subtitle); }
    void SetPicture(int imageId);
    void SetHotTrackImage(int imageId) { hotTrack_ = imageId; }

    const std::u16string& Title() const { return title_; }
    const std::u16string& Subtitle() const { return subtitle_; }
    int PictureId() const { return picture_; }
    bool IsHovered() const { return hovered_; }
    int TitleLineHeight() const { return titleLineHeight_; }

private:
    int hotTrack_ = -1;
    std::u16string title_;
    std::u16string subtitle_;
    int picture_ = -1;
    int pictureWidth_ = 0;
    int titleLineHeight_ = 0;
    bool hovered_ = false;
};
