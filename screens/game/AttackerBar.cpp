// The battle line: drawing the two sides, placing the fighters and reading the player's clicks.
#include "screens/game/AttackerBar.h"

#include <algorithm>

#include "framework/graphic/Engine.h"
#include "framework/ui/AnimCtrl.h"
#include "framework/ui/UIGraphics.h"

namespace {

// The line's landmarks, in pixels from the bar's left edge.
constexpr int kPlayerFront = 106; // where the player's fighter reaches with its cell's pixel 0
constexpr int kEnemyFront = 915;  // the same for the enemy, counted from the right
constexpr int kPlayerFighterX = 96;
constexpr int kEnemyFighterX = 925;
constexpr int kMarkerTop = 15;
constexpr int kWalkStep = 2;

constexpr int kCursorBack = 1;
constexpr int kCursorForward = 2;
constexpr int kCursorAttack = 3;

int LoadNow(const char16_t* path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

// Starts on strip 0 in a loop; PlayFighter changes the strip later.
std::unique_ptr<AnimCtrl> MakeFighter(std::u16string_view name, int picture)
{
    auto fighter = std::make_unique<AnimCtrl>(name);
    fighter->SetImage(picture);
    fighter->SetAnimation(AttackerBar::kFighterStrips, AttackerBar::kFighterFrames, false);
    fighter->Play(0, true);
    return fighter;
}

} // namespace

AttackerBar::AttackerBar(std::u16string_view name) : Control(name)
{
    const int picture = LoadNow(kFighterPicture);
    graphic::Engine* engine = graphic::Engine::Instance();
    // Both fighters share one picture, mirrored left to right for the enemy. Without an engine or
    // a picture the enemy gets -1.
    const int mirrored = engine && picture >= 0 ? engine->MirrorImage(picture, true, false) : -1;
    playerFighter_ = MakeFighter(u"pa", picture);
    enemyFighter_ = MakeFighter(u"ea", mirrored);
}

AttackerBar::~AttackerBar() = default;

void AttackerBar::SetImage(int imageId)
{
    // Remembered before the base call, which may change the size.
    const int width = Width(), height = Height();
    Control::SetImage(imageId);
    // The bar keeps the size it was given; the sheet only sets the icon size.
    if (width > 0 && height > 0)
        SetSize(width, height);
    const Size sheet = ui::ImageSize(imageId);
    // The sheet holds four columns and two rows, so one of 400 by 200 gives icons of 100 by 100.
    iconWidth_ = sheet.width / 4;
    iconHeight_ = sheet.height / 2;
    playerMarker_ = LoadNow(kPlayerMarker);
    enemyMarker_ = LoadNow(kEnemyMarker);
    PlaceFighters();
}

// Splits the bar into three zones: 0 on the enemy's side, 1 between the fronts, -1 from the
// player's front back. With icons 50 wide and both pixels 0, the enemy zone starts at 866, the
// middle runs from 107 to 865 and the rest is -1. The enemy is tested first and wins where zones
// overlap.
int AttackerBar::ClickAt(int x) const
{
    const int barX = x - GetPanelX() - left_;
    if (barX > kEnemyFront - iconWidth_ - enemyPixel_)
        return 0;
    return barX > playerPixel_ + kPlayerFront ? 1 : -1;
}

// The reverse of ClickAt: the middle of the zone for that click, in screen coordinates. With the
// same numbers, click 1 gives (107 + 865) / 2 = 486 from the bar's left edge.
int AttackerBar::ScreenXOf(int click) const
{
    const int playerFront = playerPixel_ + kPlayerFront;
    const int enemyEdge = kEnemyFront - iconWidth_ - enemyPixel_;
    int from = 0, to = playerFront;
    if (click == 0)
        from = enemyEdge + 1, to = Width();
    else if (click > 0)
        from = playerFront + 1, to = enemyEdge;
    return GetPanelX() + left_ + (from + to) / 2;
}

int AttackerBar::GetCursor(int x, int y)
{
    switch (ClickAt(x)) {
    case 0:
        return kCursorAttack;
    case 1:
        return kCursorForward;
    default:
        return kCursorBack;
    }
}

void AttackerBar::OnMouseUp(int button, int x, int y)
{
    // A button released outside the bar does nothing.
    if (!ContainsScreenPoint(x, y))
        return;
    const int click = ClickAt(x);
    EventArgs args;
    if (click == 0) {
        FireEvent(kEventClick, args);
        return;
    }
    // A move is reported as a changed value, 1 forward or -1 back; an attack goes out as a plain
    // click above.
    args.value = click;
    FireEvent(kEventValueChanged, args);
}

void AttackerBar::PlaceFighters()
{
    playerFighter_->SetPos(left_ + playerPixel_ + kPlayerFighterX, top_);
    // Both pixel values grow towards the opponent, so the enemy's is subtracted. Its width comes
    // off too, because its place is measured from its right edge.
    enemyFighter_->SetPos(left_ + kEnemyFighterX - enemyPixel_ - enemyFighter_->Width(), top_);
}

// Moves one fighter a step and returns true once it has arrived; now skips the walk.
bool AttackerBar::StepToward(bool playerSide, int cell, bool now)
{
    int& ownCell = playerSide ? playerCell_ : enemyCell_;
    int& pixel = playerSide ? playerPixel_ : enemyPixel_;
    const int target = cell * kCellPixels;
    bool arrived = now;
    if (!now) {
        // The cell changes only on arrival, so the direction stays the same during the walk. With
        // equal cells the forward branch runs, and a pixel already on the target arrives at once.
        if (ownCell > cell) {
            pixel -= kWalkStep;
            arrived = pixel <= target;
        } else {
            pixel += kWalkStep;
            arrived = pixel >= target;
        }
    }
    if (arrived) {
        ownCell = cell;
        // Takes back an overshoot: from 59 towards 60 the step lands on 61 and is set to 60.
        pixel = target;
    }
    PlaceFighters();
    return arrived;
}

void AttackerBar::ClearFlags()
{
    playerFlags_.clear();
    enemyFlags_.clear();
}

void AttackerBar::SetCell(bool playerSide, int cell, int pixel)
{
    (playerSide ? playerCell_ : enemyCell_) = cell;
    (playerSide ? playerPixel_ : enemyPixel_) = pixel;
    PlaceFighters();
}

void AttackerBar::SetRange(bool playerSide, int range)
{
    (playerSide ? playerRange_ : enemyRange_) = range;
}

void AttackerBar::SetFlags(bool playerSide, const std::vector<std::int32_t>& flags)
{
    (playerSide ? playerFlags_ : enemyFlags_) = flags;
}

void AttackerBar::PlayFighter(bool playerSide, int strip, bool loop)
{
    Fighter(playerSide).Play(strip, loop);
}

void AttackerBar::Update()
{
    playerFighter_->Update();
    enemyFighter_->Update();
}

int AttackerBar::PlayerMarkerX() const
{
    const int x = playerRange_ * kCellPixels + playerPixel_ + 152;
    // With enemyPixel_ 0, an x of 860 stays, while 870 is past 869 and becomes 884.
    return left_ + (x > 869 - enemyPixel_ ? 884 - enemyPixel_ : x);
}

int AttackerBar::EnemyMarkerX() const
{
    const int x = 900 - enemyRange_ * kCellPixels - iconWidth_ - enemyPixel_;
    // A long range would carry the marker past the player's fighter, so it stops at the player's
    // front.
    return left_ + std::max(x, playerPixel_ + kPlayerFront);
}

void AttackerBar::DrawQueue(bool playerSide, int panelX, int panelY, int alpha) const
{
    const std::vector<std::int32_t>& flags = Flags(playerSide);
    const int row = playerSide ? 0 : iconHeight_;
    // Entry 0 is left out; the front places belong to the animated fighters. Going from the back
    // to the front lets nearer icons cover those behind them.
    for (int i = static_cast<int>(flags.size()) - 1; i >= 1; --i) {
        // A flag other than 0 picks the third column of the sheet, 0 the first.
        const int column = 2 * iconWidth_ * (flags[static_cast<std::size_t>(i)] != 0 ? 1 : 0);
        const int x = playerSide ? playerPixel_ - kCellPixels * i + kPlayerFront
                                 : kEnemyFront + kCellPixels * i - enemyPixel_ - iconWidth_;
        const Rect dst{panelX + left_ + x, panelY + top_, panelX + left_ + x + iconWidth_,
                       panelY + top_ + iconHeight_};
        ui::DrawImageRegion(image_, dst, Rect{column, row, column + iconWidth_, row + iconHeight_}, alpha);
    }
}

void AttackerBar::Draw(int panelX, int panelY, int fade)
{
    // Fade runs opposite to alpha: 0 is fully opaque and 255 invisible.
    const int alpha = 255 - fade;
    if (image_ >= 0) {
        DrawQueue(true, panelX, panelY, alpha);
        DrawQueue(false, panelX, panelY, alpha);
    }
    // PlaceFighters has already added the bar's own position, so only the panel's is passed. Drawn
    // after the queues, the fighters lie over them, and the markers come on top.
    playerFighter_->Draw(panelX, panelY, fade);
    enemyFighter_->Draw(panelX, panelY, fade);
    const float markerY = static_cast<float>(panelY + top_ + kMarkerTop);
    ui::DrawImageAt(playerMarker_, static_cast<float>(panelX + PlayerMarkerX()), markerY, alpha);
    ui::DrawImageAt(enemyMarker_, static_cast<float>(panelX + EnemyMarkerX()), markerY, alpha);
}
