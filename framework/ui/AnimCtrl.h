// AnimCtrl: plays the frames of a picture cut into strips (rows or columns), one frame per
// 10 ms tick at most. A click reports the frame shown.
#pragma once

#include "core/Timer.h"
#include "framework/graphic/Geometry.h"
#include "framework/ui/Control.h"

class AnimCtrl : public Control
{
public:
    static constexpr std::uint32_t kFrameMs = 10;

    explicit AnimCtrl(std::u16string_view name);

    void SetImage(int imageId) override;
    void Draw(int panelX, int panelY, int fade) override;
    void Update() override;
    void OnMouseUp(int button, int x, int y) override;

    // framesAcross: a strip is a row and its frames run left to right; otherwise a strip is a
    // column and its frames run down. Starts strip 0 playing in a loop.
    void SetAnimation(int strips, int framesPerStrip, bool framesAcross);
    // A strip beyond the strip count plays strip 0.
    void Play(int strip, bool loop);

    int Strip() const { return strip_; }
    int Frame() const { return frame_; }
    bool IsPlaying() const { return playing_; }
    bool IsLooping() const { return looping_; }
    int FrameWidth() const { return frameWidth_; }
    int FrameHeight() const { return frameHeight_; }
    Rect SourceRect() const;

private:
    void ComputeFrameSize();

    int imageWidth_ = 0, imageHeight_ = 0;
    int strips_ = 1;
    int framesPerStrip_ = 1;
    int strip_ = 0;
    int frame_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool framesAcross_ = false;
    bool playing_ = false;
    bool looping_ = false;
    Timer timer_;
};
