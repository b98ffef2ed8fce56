// Spinner: an arrow pair (up/down, or left/right in HorizSpinner) that steps an integer it is
// bound to within min..max, repeating one step per frame while an arrow is held still. The
// picture is a four-frame button strip; its upper half is the first arrow, its lower half the
// second.
#pragma once

#include "core/Timer.h"
#include "framework/graphic/Geometry.h"
#include "framework/ui/Button.h"

class Spinner : public Button
{
public:
    static constexpr std::uint32_t kRepeatDelayMs = 900;

    explicit Spinner(std::u16string_view name);

    void SetImage(int imageId) override;
    void SetSize(int width, int height) override {}
    void Draw(int panelX, int panelY, int fade) override;
    void Update() override;
    void Enable(bool enable) override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;
    // Pixels between the arrows (at least 0); the control grows along its axis by the change.
    virtual void SetGap(int gap);

    // value += step x direction, then limited to max and min; nothing without a bound value.
    void Step(int direction);
    // Binds and refreshes; null unbinds. The value must outlive the binding.
    void Bind(int* value);
    void SetRange(int max, int min, int sign);
    void SetStep(int step) { step_ = step; }

    int* Bound() const { return bound_; }
    int Max() const { return max_; }
    int Min() const { return min_; }
    int Sign() const { return sign_; }
    int Gap() const { return gap_; }
    int StepSize() const { return step_; }
    int RepeatDirection() const { return repeatDirection_; }
    int FirstFrame() const { return firstFrame_; }
    int SecondFrame() const { return secondFrame_; }

protected:
    enum class Arrow
    {
        None,
        First,
        Second
    };

    virtual bool Horizontal() const { return false; }
    // The arrow under a screen point.
    Arrow ArrowAt(int x, int y) const;
    // The control-relative rectangles of the two arrows and the source rectangle of a frame.
    Rect FirstArrowRect() const;
    Rect SecondArrowRect() const;
    Rect ArrowSource(Arrow arrow, int frame) const;
    int HalfImageHeight() const;

    int repeatDirection_ = 0;
    bool initialDelay_ = true;
    int* bound_ = nullptr;
    int max_ = 100, min_ = 0;
    int sign_ = 1;
    int gap_ = 0;
    int firstFrame_ = 0, secondFrame_ = 0;
    Timer repeatTimer_;
    int step_ = 1;
};

class HorizSpinner : public Spinner
{
public:
    using Spinner::Spinner;

    // Two frames plus the gap wide, half the picture high: first arrow left, second right.
    void SetImage(int imageId) override;
    void SetGap(int gap) override;

protected:
    bool Horizontal() const override { return true; }
};
