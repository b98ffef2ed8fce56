// The black full-screen picture with the day text that the end-of-turn phases drive.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/Timer.h"
#include "screens/game/GameUI.h"

class Label;
class Picture;

// The black full-screen picture with the day text between two turns.
class EndTurnScr : public GameUI
{
public:
    static constexpr std::uint32_t kLabelTickMs = 80;

    void Build() override;
    // The label takes the text, is centred on the screen, and the tick count starts again.
    void SetText(std::u16string_view text);
    // Shows or hides the day text.
    void ShowLabel(bool show);
    // The black picture's transparency: 255 invisible, 0 black.
    void SetFade(int fade);
    int Fade() const { return fadeValue; }
    Label* Text() const { return label_; }

    int fadeValue = 255;
    Timer labelTimer;
    int tickCount = 0;

private:
    Picture* picture_ = nullptr;
    Label* label_ = nullptr;
};
