// The day's changes of money, Korvane points and wealth, shown after each turn.
#pragma once

#include <array>
#include <cstdint>

#include "core/Timer.h"
#include "screens/game/GameUI.h"

class Label;

// The day's changes of money, Korvane points and wealth; fades in, holds, fades out and hides.
class ResourceBar : public GameUI
{
public:
    enum FadeState : int
    {
        kFadingIn = 0,
        kFadingOut = 1,
        kHolding = 2,
        kHiding = 3,
    };
    static constexpr int kFadeStep = 20;
    static constexpr std::uint32_t kHoldMs = 4000;
    static constexpr std::uint32_t kGainColour = 0xFF005000;
    static constexpr std::uint32_t kLossColour = 0xFFBE0000;
    static constexpr std::uint32_t kSameColour = 0xFF000000;

    void Build() override;
    // Showing does nothing when none of the three values changed.
    void Show(bool show) override;
    void Refresh() override;
    void UpdateFade();

    int FadeValue() const { return fadeValue_; }
    int State() const { return state_; }
    Label* Value(int i) const { return values_[static_cast<std::size_t>(i)]; }

private:
    std::array<Label*, 3> values_{}; // money, korv, wealth
    int fadeValue_ = 255;
    int state_ = kFadingIn;
    Timer hold_;
};
