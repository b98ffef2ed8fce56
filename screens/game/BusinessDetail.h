// The business detail page: the picture, name, type, price, income, upkeep, protection, level,
// wealth and description of a business, shown when the talk partner owns one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screens/game/GameUI.h"

class Label;
class Picture;
class StatusBar;

class BusinessDetail : public GameUI
{
public:
    static constexpr std::array<std::u16string_view, 3> kPictures{u"menu\\BuzzDetailBk.pic", u"menu\\pin.pic",
                                                                  u"menu\\BuzzLevel.pic"};

    void Build() override;
    // The shown business again.
    void Refresh() override;
    // Fills the page with a business instance (an identifier); it stays until another is shown.
    void ShowBusiness(std::int32_t business);

    std::int32_t ShownBusiness() const { return business_; }
    // A new or loaded game: the business shown before is no longer there.
    void Forget() { business_ = 0; }
    Picture* Avatar() const { return avatar_; }
    Label* Name() const { return name_; }
    Label* Type() const { return type_; }
    Label* Price() const { return price_; }
    Label* Income() const { return income_; }
    Label* Upkeep() const { return upkeep_; }
    Label* Protector() const { return protector_; }
    Label* Wealth() const { return wealth_; }
    Label* WealthPer() const { return wealthPer_; }
    StatusBar* LevelBar() const { return level_; }
    Label* Description() const { return description_; }

private:
    Picture* avatar_ = nullptr;
    Label* name_ = nullptr;
    Label* type_ = nullptr;
    Label* price_ = nullptr;
    Label* income_ = nullptr;
    Label* upkeep_ = nullptr;
    Label* protector_ = nullptr;
    Label* wealth_ = nullptr;
    Label* wealthPer_ = nullptr;
    StatusBar* level_ = nullptr;
    Label* description_ = nullptr;
    std::int32_t business_ = 0;
};
