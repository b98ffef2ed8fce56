// ScrollBar: a track with a draggable thumb and an arrow pair of its own, editing a position
// within min..max. HorizScrollBar mirrors every rule on the other axis.
#pragma once

#include <memory>

#include "framework/graphic/Geometry.h"
#include "framework/ui/Control.h"

class Spinner;

class ScrollBar : public Control
{
public:
    explicit ScrollBar(std::u16string_view name);
    ~ScrollBar() override;

    // The track: the bar takes its size and the track covers the bar.
    void SetImage(int imageId) override;
    // Moves the track, the thumb and the arrows along with the bar.
    void SetPos(int x, int y) override;
    void Draw(int panelX, int panelY, int fade) override;
    void Update() override;
    void Enable(bool enable) override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    // The arrow pair "scroll_button"; null without arrows.
    virtual Spinner* GetArrows() const { return arrows_.get(); }
    // Puts arrows before and after the track (the bar grows by two arrows); negative removes them.
    virtual void SetArrowImage(int imageId);
    // Two frames: enabled and disabled.
    virtual void SetThumbImage(int imageId);
    // Moves and limits the position; event 1 reports it even when nothing changed.
    virtual void ScrollBy(int delta);
    virtual int GetPos() const { return position_; }
    // Limits the position to the range and gives the arrows the click step.
    virtual void SetRange(int min, int max, int step);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int StepSize() const { return step_; }
    bool IsDragging() const { return dragging_; }
    // Panel-relative: the thumb at position min, and the track.
    Rect ThumbRect() const { return thumbRect_; }
    Rect TrackRect() const { return trackRect_; }
    // The thumb where it is drawn now, panel-relative.
    Rect CurrentThumbRect() const;

protected:
    virtual bool Horizontal() const { return false; }
    virtual std::unique_ptr<Spinner> MakeArrows(int imageId) const;
    // Along the bar's axis: y for the vertical bar, x for the horizontal one.
    int Along(int x, int y) const { return Horizontal() ? x : y; }
    int TrackLength() const;
    int ThumbLength() const;
    int ThumbOffset() const;
    void ShiftTrack(int by);
    void SyncArrowsPanel() const;

    int dragAnchor_ = 0;
    std::unique_ptr<Spinner> arrows_;
    int arrowShift_ = 0; // how far the arrows moved the track
    int thumbImage_ = -1;
    int position_ = 0;
    int max_ = 100, min_ = 0, step_ = 1;
    Rect thumbRect_;
    Rect trackRect_;
    bool dragging_ = false;
};

class HorizScrollBar : public ScrollBar
{
public:
    using ScrollBar::ScrollBar;

protected:
    bool Horizontal() const override { return true; }
    std::unique_ptr<Spinner> MakeArrows(int imageId) const override;
};
