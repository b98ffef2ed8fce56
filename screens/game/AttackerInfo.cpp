// A fighter's information panel.
#include "screens/game/AttackerInfo.h"

#include <algorithm>

#include "framework/graphic/Engine.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/UIGraphics.h"
#include "platform/Format.h"

namespace {

// Builds one fighter's panel and keeps its labels, health bar and weapon picture in step with the
// values handed in. BuildSide must run first, since it creates the controls the setters write to
// without checking. Controls are created at 0,0 and get their real positions from Layout, which
// sends each through Place, where the mirrored side flips the x. SetName and SetWeapon lay the
// panel out again because a mirrored label's position depends on the width of its text.
constexpr int kTitleFont = 2;
constexpr int kHealthMax = 1000;
constexpr std::u16string_view kNoWeapon = u"<no weapon>";

int LoadNow(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

} // namespace

void AttackerInfo::BuildSide(int side)
{
    // A second call changes nothing, so the side chosen by the first build stays.
    if (panel_)
        return;
    side_ = side;
    background_ = LoadNow(kBackground);
    // A failed load leaves -1, which must not reach MirrorImage. The mirrored handle replaces the
    // loaded one, and Place later measures it.
    if (side == kMirroredSide && background_ >= 0)
        if (graphic::Engine* engine = graphic::Engine::Instance())
            background_ = engine->MirrorImage(background_, true, false);
    CreatePanel(u"attinfo", background_, 0, 0);

    name_ = CreateLabel(u"name", 0, 0, 300, u"Gangster", false);
    name_->SetFont(kTitleFont, style);
    healthBar_ = CreateStatusBar(u"health", LoadNow(kHealthBar), 0, 0, kHealthMax);
    healthBar_->SetTooltip(u"Show the current health point.");
    weapon_ = CreateLabel(u"weapon", 0, 0, 100, kNoWeapon, false);
    weapon_->SetTooltip(u"Show the current weapon equiped.");
    shotsLabel_ = CreateLabel(u"shotleft", 0, 0, 100, u"Shot: 0", false);
    damageLabel_ = CreateLabel(u"damage", 0, 0, 100, u"Damage: NA", false);
    damageLabel_->SetTooltip(
        u"Show current damage point. Damage is determined by Weapon equiped and gangster's Strength.");
    rangeLabel_ = CreateLabel(u"range", 0, 0, 100, u"Range: NA", false);
    rangeLabel_->SetTooltip(
        u"Show range for guns. Range determine how far away a gun can shoot. Melee always has range of 2.");
    weaponPicture_ = CreatePicture(u"weaponimg", LoadNow(kNoWeaponPicture), 0, 0);
    weaponPicture_->SetTooltip(u"Show the current weapon equiped.");
    Layout();
}

void AttackerInfo::Place(Control& control, int x, int y) const
{
    // Flips x about the background's width. With a background 600 wide, text 80 wide and x 165,
    // the result is 600 - 165 - 80 = 355, so the text's right edge sits 165 from the right border.
    // Measured text is used where there is some, because a label's own width can exceed what is
    // visible; a picture or bar uses its control width.
    if (side_ == kMirroredSide) {
        const Size background = ui::ImageSize(background_);
        const char16_t* text = control.GetText();
        const int width = text && *text
                              ? ui::MeasureText(control.Font(), text, static_cast<int>(control.Style())).width
                              : control.Width();
        x = background.width - x - width;
    }
    control.SetPos(x, y);
}

void AttackerInfo::Layout()
{
    if (!panel_)
        return;
    Place(*name_, 165, 25);
    Place(*healthBar_, 155, 45);
    Place(*weapon_, 250, 85);
    Place(*damageLabel_, 250, 105);
    Place(*rangeLabel_, 360, 105);
    Place(*shotsLabel_, 250, 125);
    Place(*weaponPicture_, 165, 95);
}

void AttackerInfo::SetName(std::u16string_view name)
{
    name_->SetText(name);
    Layout();
}

void AttackerInfo::SetHealth(int health)
{
    // Clamped before scaling to the bar's 0 to 1000: 45 gives 450, and 130 is held at 100 and
    // gives 1000.
    health_ = std::clamp(health, 0, 100);
    healthBar_->SetValue(health_ * 10);
}

void AttackerInfo::SetWeapon(bool armed, int picture, std::u16string_view name, int range)
{
    if (!armed) {
        weaponPicture_->SetImage(-1);
        weapon_->SetText(kNoWeapon);
        range_ = 2;
        rangeLabel_->SetText(platform::FormatWide("Range: %d", 2));
    } else {
        weaponPicture_->SetImage(picture);
        weapon_->SetText(name);
        SetRange(range);
    }
    Layout();
}

void AttackerInfo::SetShots(int shots)
{
    shots_ = std::max(shots, 0);
    shotsLabel_->SetText(platform::FormatWide("Shot: %d", shots_));
}

void AttackerInfo::SetDamage(int damage)
{
    damage_ = std::max(damage, 0);
    damageLabel_->SetText(damage_ == 0 ? std::u16string(u"Damage: NA")
                                       : platform::FormatWide("Damage: %d", damage_));
}

void AttackerInfo::SetRange(int range)
{
    // The value is stored as given, even below 1, where just the label changes to NA.
    range_ = range;
    rangeLabel_->SetText(range < 1 ? std::u16string(u"Range: NA") : platform::FormatWide("Range: %d", range));
}
