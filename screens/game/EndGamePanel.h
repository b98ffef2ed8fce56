// The page that shows the picture of the game's outcome.
#pragma once

#include <string_view>

#include "screens/game/GameUI.h"

// The picture of the game's outcome, shown modally.
class EndGamePanel : public GameUI
{
public:
    static constexpr int kFirstWidth = 640;
    static constexpr int kFirstHeight = 480;

    void Build() override;
    // Shows the outcome's picture in a modal loop.
    void ShowResult(int code);
    // The picture of an outcome code; any code without its own picture is death's.
    static std::u16string_view PictureFor(int code);
    int shownCode = 0;
};
