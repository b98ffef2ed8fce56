// AttackerBar: the gang war's battle line. Sixteen steps between the two sides' safe points, each
// fighter walking on its own half, the waiting gangsters lined up behind them, and the range
// markers that show how far each fighter reaches. A click on the enemy fighter is an attack
// (event 0); a click elsewhere on the line is one step forward or back (event 1, value +1 or -1).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/ui/Control.h"

class AnimCtrl;

class AttackerBar : public Control
{
public:
    static constexpr int kCellPixels = 46;
    static constexpr int kStartCell = 6;
    static constexpr int kFighterStrips = 4;
    static constexpr int kFighterFrames = 30;
    static constexpr const char16_t* kFighterPicture = u"menu\\Unit2.pic";
    static constexpr const char16_t* kPlayerMarker = u"menu\\Crosshair.pic";
    static constexpr const char16_t* kEnemyMarker = u"menu\\CrosshairL.pic";

    explicit AttackerBar(std::u16string_view name);
    ~AttackerBar() override;

    // The gangster sheet: two rows (player, enemy) of four icons (armed, then melee, twice). Also
    // loads both range markers.
    void SetImage(int imageId) override;
    int GetCursor(int x, int y) override;
    void Draw(int panelX, int panelY, int fade) override;
    void Update() override;
    void OnMouseUp(int button, int x, int y) override;

    // Puts both fighters where their cells say, relative to the bar's panel.
    void PlaceFighters();
    // now: the side's cell and pixel are set at once; otherwise the pixel moves 2 toward the cell
    // and snaps there on arrival. True on arrival.
    bool StepToward(bool playerSide, int cell, bool now);
    void ClearFlags();

    // What the controller copies from the war every frame.
    void SetCell(bool playerSide, int cell, int pixel);
    void SetRange(bool playerSide, int range);
    void SetFlags(bool playerSide, const std::vector<std::int32_t>& flags);
    // Starts a strip of a fighter's animation.
    void PlayFighter(bool playerSide, int strip, bool loop);

    int Cell(bool playerSide) const { return playerSide ? playerCell_ : enemyCell_; }
    int Pixel(bool playerSide) const { return playerSide ? playerPixel_ : enemyPixel_; }
    int Range(bool playerSide) const { return playerSide ? playerRange_ : enemyRange_; }
    const std::vector<std::int32_t>& Flags(bool playerSide) const
    {
        return playerSide ? playerFlags_ : enemyFlags_;
    }
    int IconWidth() const { return iconWidth_; }
    int IconHeight() const { return iconHeight_; }
    AnimCtrl& Fighter(bool playerSide) const { return playerSide ? *playerFighter_ : *enemyFighter_; }
    // Where the range markers are drawn, relative to the bar's panel.
    int PlayerMarkerX() const;
    int EnemyMarkerX() const;
    // The screen x of the middle of the stretch of the line where a click means that: 0 attack, +1
    // step forward, -1 step back (the pointer shows the same there).
    int ScreenXOf(int click) const;

private:
    // The click's meaning: 0 attack, +1 step forward, -1 step back.
    int ClickAt(int x) const;
    void DrawQueue(bool playerSide, int panelX, int panelY, int alpha) const;

    std::vector<std::int32_t> playerFlags_;
    std::vector<std::int32_t> enemyFlags_;
    int playerCell_ = kStartCell;
    int playerPixel_ = kStartCell * kCellPixels;
    int enemyCell_ = kStartCell;
    int enemyPixel_ = kStartCell * kCellPixels;
    int iconWidth_ = 0;
    int iconHeight_ = 0;
    int playerMarker_ = -1;
    int enemyMarker_ = -1;
    int playerRange_ = 2;
    int enemyRange_ = 2;
    std::unique_ptr<AnimCtrl> playerFighter_;
    std::unique_ptr<AnimCtrl> enemyFighter_;
};
