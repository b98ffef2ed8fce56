// GangWarMain: the gang war's full-screen page: the two fighters' portraits, the battle line, the
// combat log with its spinner, and the hint that asks the player to pick a gangster.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"

class AttackerBar;
class LabelList;
class Picture;
class Spinner;

class GangWarMain : public GameUI
{
public:
    static constexpr int kPlayerPortraitX = 50;
    static constexpr int kEnemyPortraitX = 865;
    static constexpr int kPortraitY = 70;
    static constexpr int kMaxLogLines = 16;
    static constexpr int kShownLogLines = 4;
    static constexpr const char16_t* kSheet = u"menu\\Attackers.pic";
    static constexpr const char16_t* kSpinner = u"menu\\spinner.pic";
    static constexpr const char16_t* kSwitchHint = u"menu\\GWSwitchInfoBk.pic";

    // The gang-war pages draw white text in the first font.
    GangWarMain();

    void Build() override;
    // Also clears the interface's tooltip.
    void Show(bool show) override;
    // A line of the combat log; the log keeps the last 16 and shows the last 4.
    void PrintLog(std::u16string_view text);
    void ClearLog();
    static void OnLogScroll(std::u16string_view name, const EventArgs& args);

    AttackerBar* Bar() const { return bar_; }
    Picture* Portrait(bool playerSide) const { return playerSide ? playerPortrait_ : enemyPortrait_; }
    Picture* SwitchHint() const { return hint_; }
    LabelList* LogList() const { return logList_; }
    Spinner* LogSpinner() const { return spinner_; }
    const std::deque<std::u16string>& LogLines() const { return lines_; }
    int LogPosition() const { return logPosition_; }

private:
    Picture* playerPortrait_ = nullptr;
    Picture* enemyPortrait_ = nullptr;
    Spinner* spinner_ = nullptr;
    LabelList* logList_ = nullptr;
    std::deque<std::u16string> lines_;
    int logPosition_ = 0;
    Picture* hint_ = nullptr;
    AttackerBar* bar_ = nullptr;
};
