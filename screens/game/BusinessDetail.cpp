// The business detail page.
#include "screens/game/BusinessDetail.h"

#include "core/StringTable.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/StatusBar.h"
#include "platform/Format.h"
#include "screens/game/TalkWorld.h"

namespace {

// Lays out a page of captions and values once, then refills the values from a snapshot of one
// business. Build creates the controls with placeholder texts, and ShowBusiness reads the business
// and writes each field, taking number formats from the string table. The identifier in business_
// links the two later steps: Refresh shows that business again, and 0 means there is none to show.
constexpr std::uint32_t kLightText = 0xFFFFFFFA;
constexpr int kCaptionX = 15;
constexpr int kValueX = 95;
constexpr int kFarValueX = 145;
constexpr int kCaptionWidth = 100;
constexpr int kValueWidth = 185;
// "%d" formats for money and for wealth, and the income of a business that earns nothing.
constexpr int kMoneyFormat = 127;
constexpr int kWealthFormat = 128;
constexpr int kNoIncomeText = 120;
constexpr int kMaxLevel = 5;

const std::u16string& Text(int id)
{
    return StringTable::Instance().Get(id);
}

int LoadPictureNow(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

// The format is itself a string table entry, so the wording around a number comes from the table.
std::u16string Number(int format, int value)
{
    return platform::FillFormat(Text(format), {value});
}

} // namespace

void BusinessDetail::Build()
{
    CreatePanel(u"BuzzDetail", LoadPictureNow(kPictures[0]), 65, 10);
    // Starts with no picture, so the first business shown has nothing to unload.
    avatar_ = CreatePicture(u"BuzzAvatar", -1, 3, 2);
    CreatePicture(u"pin", LoadPagePicture(kPictures[1]), -3700, -2200);
    name_ = CreateLabel(u"BuzzName", 30, 190, kValueWidth, Text(116), false);
    name_->SetFont(2, 2);
    name_->SetPlainText(true);
    textColour = kLightText;

    // Adds a caption and its value on the same line and returns just the value label, because the
    // captions are not changed afterwards.
    const auto row = [this](std::u16string_view caption, std::u16string_view value, int y, int valueX,
                            int captionText, std::u16string_view valueText) {
        CreateLabel(caption, kCaptionX, y, kCaptionWidth, Text(captionText), false);
        return CreateLabel(value, valueX, y, kValueWidth, valueText, false);
    };
    type_ = row(u"TypeLbl", u"BuzzType", 230, kValueX, 117, Text(117));
    price_ = row(u"PriceLbl", u"Price", 250, kValueX, 118, Text(118));
    income_ = row(u"IncomeLbl", u"Income", 270, kValueX, 119, Text(120));
    upkeep_ = row(u"UpkeepLbl", u"Upkeep", 290, kValueX, 121, u"0");
    protector_ = row(u"ProtectorLbl", u"Protector", 310, kFarValueX, 122, u"0");
    CreateLabel(u"LvlLbl", kCaptionX, 340, kCaptionWidth, Text(123), false);
    // The bar's maximum is the same constant that ShowBusiness clamps the level to, so the two
    // must stay together.
    level_ = CreateStatusBar(u"buzzlvl", LoadPagePicture(kPictures[2]), kValueX, 337, kMaxLevel);
    wealth_ = row(u"WealthLbl", u"Wealth", 360, kFarValueX, 124, u"0");
    wealthPer_ = row(u"WealthPerLbl", u"WealthPer", 380, kFarValueX, 125, u"0");
    description_ = CreateLabel(u"BuzzDesc", kCaptionX, 410, kValueWidth, Text(126), true);
}

void BusinessDetail::Refresh()
{
    if (business_ != 0)
        ShowBusiness(business_);
}

void BusinessDetail::ShowBusiness(std::int32_t business)
{
    gameworld::BusinessView view;
    // When the read fails, the page keeps both its contents and the business it remembered.
    if (!gameworld::ReadBusiness(business, view))
        return;
    business_ = business;
    // The page unloads the picture it replaces. If the new handle is the same, unloading would
    // take away the image about to be shown; a negative handle has nothing to unload.
    if (avatar_->Image() != view.picture && avatar_->Image() >= 0)
        if (graphic::Engine* engine = graphic::Engine::Instance())
            engine->UnloadImage(avatar_->Image());
    avatar_->SetImage(view.picture);

    name_->SetText(view.name);
    type_->SetText(view.typeName);
    description_->SetText(view.description);
    price_->SetText(Number(kMoneyFormat, view.price));
    // An income of 0 shows a text from the table in place of a number.
    income_->SetText(view.income == 0 ? Text(kNoIncomeText) : Number(kMoneyFormat, view.income));
    upkeep_->SetText(Number(kMoneyFormat, view.upkeep));
    wealth_->SetText(Number(kWealthFormat, view.wealth));
    wealthPer_->SetText(Number(kWealthFormat, view.wealthPer));
    protector_->SetText(platform::FillFormat(u"%d", {view.protection}));
    // A level of 7 fills the bar at 5 and a negative one leaves it at 0.
    level_->SetValue(std::clamp(view.level, 0, kMaxLevel));
}
