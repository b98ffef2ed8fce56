// AttackerInfo: a gang-war fighter's information panel: name, health, weapon with its picture,
// shots left, damage and range. The enemy's panel is the player's mirrored.
#pragma once

#include <cstdint>

#include "screens/game/GameUI.h"

class Label;
class Picture;
class StatusBar;

class AttackerInfo : public GameUI
{
public:
    static constexpr int kPlainSide = 0;
    static constexpr int kMirroredSide = 2;
    static constexpr const char16_t* kBackground = u"menu\\AttInfoBk.pic";
    static constexpr const char16_t* kHealthBar = u"menu\\GWHBar_Large.pic";
    static constexpr const char16_t* kNoWeaponPicture = u"GameData\\AvatarSmall\\gun_AK47.pic";

    void Build() override { BuildSide(kPlainSide); }
    void BuildSide(int side);
    // The shown values; each label follows.
    void SetName(std::u16string_view name);
    void SetHealth(int health);
    // A weapon's picture (-1 clears it), its name and its range; none reads "<no weapon>", range 2.
    void SetWeapon(bool armed, int picture, std::u16string_view name, int range);
    void SetShots(int shots);
    void SetDamage(int damage);
    void SetRange(int range);
    // Places the controls; mirrored for the enemy's side.
    void Layout();

    int Side() const { return side_; }
    int Health() const { return health_; }
    int Shots() const { return shots_; }
    int Damage() const { return damage_; }
    int Range() const { return range_; }
    Label* NameLabel() const { return name_; }
    Label* WeaponLabel() const { return weapon_; }
    Label* ShotsLabel() const { return shotsLabel_; }
    Label* DamageLabel() const { return damageLabel_; }
    Label* RangeLabel() const { return rangeLabel_; }
    Picture* WeaponPicture() const { return weaponPicture_; }
    StatusBar* HealthBar() const { return healthBar_; }

private:
    void Place(Control& control, int x, int y) const;

    Label* name_ = nullptr;
    Label* weapon_ = nullptr;
    Label* shotsLabel_ = nullptr;
    Label* damageLabel_ = nullptr;
    Label* rangeLabel_ = nullptr;
    Picture* weaponPicture_ = nullptr;
    StatusBar* healthBar_ = nullptr;
    int background_ = -1;
    int side_ = kPlainSide;
    int damage_ = 0, range_ = 0, shots_ = 0, health_ = 0;
};
