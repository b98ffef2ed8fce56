// The resource bar: fades in, holds four seconds, fades out and hides.
#include "screens/game/ResourceBar.h"

#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "platform/Format.h"
#include "screens/game/WorldAccess.h"

// Shows how money, korv and wealth changed since their previous values, in a bar that is driven
// through its states by repeated UpdateFade calls. Show starts the cycle at alpha 255 and fills
// the labels, then UpdateFade counts down to 0, holds, counts back up to 255 and hides the bar.
// Build sets up the hold timer and the labels, which Refresh fills in the same order.
void ResourceBar::Build()
{
    CreatePanel(u"resbar", LoadPagePicture(u"menu\\ResBarBk.pic"), 192, 677);
    const int xs[3] = {20, 155, 290};
    const std::u16string_view names[3] = {u"money", u"korv", u"wealth"};
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i] = CreateLabel(names[i], xs[i], 12, 135, u"0", false);
    hold_.Start(kHoldMs);
}

void ResourceBar::Show(bool show)
{
    const gameworld::PlayerValues player = gameworld::ReadPlayer(false);
    if (!player.present || (player.money == player.prevMoney && player.wealth == player.prevWealth &&
                            player.korv == player.prevKorv))
        return;
    UIFactory::Show(show);
    if (!show)
        return;
    state_ = kFadingIn;
    fadeValue_ = 255;
    if (panel_)
        panel_->SetAlpha(255);
    Refresh();
}

void ResourceBar::Refresh()
{
    const gameworld::PlayerValues player = gameworld::ReadPlayer(false);
    // An empty first slot means that Build has not created the labels yet.
    if (!player.present || !values_[0])
        return;
    // The order must match the label names in Build: money, korv, wealth.
    const int changes[3] = {player.money - player.prevMoney, player.korv - player.prevKorv,
                            player.wealth - player.prevWealth};
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const int d = changes[i];
        if (d > 0) {
            // Only gains need an explicit sign: 500 after 450 gives "+50", while 450 after 500
            // gives "-50" from the number itself.
            values_[i]->SetText(platform::FormatWide("%c%d", '+', d));
            values_[i]->SetColor(kGainColour);
        } else {
            values_[i]->SetText(platform::FormatWide("%d", d));
            values_[i]->SetColor(d < 0 ? kLossColour : kSameColour);
        }
    }
}

void ResourceBar::UpdateFade()
{
    if (!IsShown())
        return;
    switch (state_) {
    case kFadingIn:
        // From 255 in steps of 20, the twelfth call leaves 15 and the thirteenth gives -5, which
        // is clamped to 0 and starts the hold.
        fadeValue_ -= kFadeStep;
        if (fadeValue_ < 1) {
            fadeValue_ = 0;
            state_ = kHolding;
            hold_.Tick(); // the hold counts from now
            hold_.elapsed = 0;
        }
        break;
    case kHolding:
        if (hold_.Tick())
            state_ = kFadingOut;
        break;
    case kFadingOut:
        fadeValue_ += kFadeStep;
        if (fadeValue_ >= 255) {
            fadeValue_ = 255;
            state_ = kHiding;
        }
        break;
    default:
        // Reached one call after the alpha is back at 255. The base version is called directly, so
        // the test for changed values in this class's Show does not apply.
        UIFactory::Show(false);
        return;
    }
    if (panel_)
        panel_->SetAlpha(fadeValue_);
}
