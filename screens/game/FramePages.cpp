// The resource bar, the end-of-turn screen and the end-of-game page.
#include "framework/graphic/Engine.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"
#include "platform/Format.h"
#include "screens/game/GameToolbar.h"
#include "screens/game/WorldAccess.h"

namespace {

using ui::kScreenHeight;
using ui::kScreenWidth;

// End-of-game codes with their own picture.
constexpr int kWinKillKorvane = 1;
constexpr int kWinBuyBusiness = 2;
constexpr int kWinMaxWealth = 3;
constexpr int kLosePoliceCapture = 5;

} // namespace

// ---- Resource bar ----

void ResourceBar::Build()
{
    CreatePanel(u"resbar", LoadPagePicture(u"menu\\ResBarBk.pic"), 192, 677);
    const int xs[3] = {20, 155, 290};
    const std::u16string_view names[3] = {u"money", u"korv", u"wealth"};
    // The labels are made in the order money, korv, wealth, which Refresh relies on when it fills
    // them by index.
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i] = CreateLabel(names[i], xs[i], 12, 135, u"0", false);
    hold_.Start(kHoldMs);
}

void ResourceBar::Show(bool show)
{
    // Without a player, or with all three values unchanged, the call leaves the bar as it is,
    // whatever show says.
    const gameworld::PlayerValues player = gameworld::ReadPlayer(false);
    if (!player.present || (player.money == player.prevMoney && player.wealth == player.prevWealth &&
                            player.korv == player.prevKorv))
        return;
    UIFactory::Show(show);
    if (!show)
        return;
    // Each showing restarts the cycle from invisible (255), even if the bar was in the middle of
    // fading out.
    state_ = kFadingIn;
    fadeValue_ = 255;
    if (panel_)
        panel_->SetAlpha(255);
    Refresh();
}

void ResourceBar::Refresh()
{
    const gameworld::PlayerValues player = gameworld::ReadPlayer(false);
    // Build makes the three labels together, so the first one stands for all of them.
    if (!player.present || !values_[0])
        return;
    // Same order as the labels in Build. Money going from 350 to 500 gives 150, shown as "+150".
    const int changes[3] = {player.money - player.prevMoney, player.korv - player.prevKorv,
                            player.wealth - player.prevWealth};
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const int d = changes[i];
        if (d > 0) {
            values_[i]->SetText(platform::FormatWide("%c%d", '+', d));
            values_[i]->SetColor(kGainColour);
        } else {
            // A loss brings its own minus sign from the format; zero comes here too and is shown
            // as a plain "0".
            values_[i]->SetText(platform::FormatWide("%d", d));
            values_[i]->SetColor(d < 0 ? kLossColour : kSameColour);
        }
    }
}

void ResourceBar::UpdateFade()
{
    if (!IsShown())
        return;
    // One step of the cycle per call: fade in, hold, fade out, hide. Only the hold is measured by
    // a timer; the fades move by kFadeStep each call, so their length depends on how often this is
    // called.
    switch (state_) {
    case kFadingIn:
        fadeValue_ -= kFadeStep;
        if (fadeValue_ < 1) {
            fadeValue_ = 0;
            state_ = kHolding;
            hold_.Tick(); // the hold counts from now
            hold_.elapsed = 0;
        }
        break;
    case kHolding:
        // The bar stays fully visible until the hold timer fires.
        if (hold_.Tick())
            state_ = kFadingOut;
        break;
    case kFadingOut:
        fadeValue_ += kFadeStep;
        // Held at 255 so that the alpha set below stays in range. The bar is still shown for this
        // call, and the next one takes the default branch and hides it.
        if (fadeValue_ >= 255) {
            fadeValue_ = 255;
            state_ = kHiding;
        }
        break;
    default:
        // Goes to the base class directly, since the bar's own Show would return early if the
        // values have become equal meanwhile.
        UIFactory::Show(false);
        return;
    }
    if (panel_)
        panel_->SetAlpha(fadeValue_);
}

// ---- End-of-turn screen ----

void EndTurnScr::Build()
{
    Panel* panel = CreatePanel(u"EndTurnScr", -1, 0, 0);
    panel->SetSize(kScreenWidth, kScreenHeight);
    picture_ = CreatePicture(u"bkimg", LoadPagePicture(u"menu\\black.pic"), 0, 0);
    picture_->SetSize(kScreenWidth, kScreenHeight);
    // Must follow the creation of the picture, which otherwise would keep its own transparency.
    SetFade(255);
    label_ = CreateLabel(u"etm", 0, 0, 100, u"", false);
    label_->SetColor(0xFFFFFFFF);
    labelTimer.Start(kLabelTickMs);
}

void EndTurnScr::SetText(std::u16string_view text)
{
    label_->SetText(text);
    // Without this step the centring below could use the size of the old text.
    label_->Layout();
    label_->SetPos((kScreenWidth - label_->Width()) / 2, (kScreenHeight - label_->Height()) / 2);
    tickCount = 0;
}

void EndTurnScr::ShowLabel(bool show)
{
    label_->Show(show);
}

void EndTurnScr::SetFade(int fade)
{
    fadeValue = fade;
    // Allows a call before Build, when only fadeValue can be kept.
    if (picture_)
        picture_->alphaReduction = fade;
}

// ---- End-of-game page ----

void EndGamePanel::Build()
{
    CreatePanel(u"egp", -1, (kScreenWidth - kFirstWidth) / 2, (kScreenHeight - kFirstHeight) / 2)
        ->SetSize(kFirstWidth, kFirstHeight);
}

std::u16string_view EndGamePanel::PictureFor(int code)
{
    switch (code) {
    case kWinKillKorvane:
        return u"menu\\EndGame_KillKV.pic";
    case kWinBuyBusiness:
        return u"menu\\EndGame_BuyBusiness.pic";
    case kWinMaxWealth:
        return u"menu\\EndGame_MaxWealth.pic";
    case kLosePoliceCapture:
        return u"menu\\EndGame_Capture.pic";
    // Unlisted codes share the death picture, so a new outcome needs both a constant and a case to
    // look different.
    default:
        return u"menu\\EndGame_Dead.pic";
    }
}

void EndGamePanel::ShowResult(int code)
{
    shownCode = code;
    const int picture = LoadPagePicture(PictureFor(code));
    int width = kFirstWidth, height = kFirstHeight;
    // The size comes from the loaded picture, so pictures of different sizes need no table here;
    // without a record the 640 by 480 default remains.
    if (graphic::Engine* engine = graphic::Engine::Instance())
        if (const graphic::ImageRecord* image = engine->GetImage(picture)) {
            width = image->width;
            height = image->height;
        }
    panel_->SetBackground(picture, false);
    panel_->SetSize(width, height);
    panel_->SetPos((kScreenWidth - width) / 2, (kScreenHeight - height) / 2);
    // Shown only after picture, size and position are set, as the call holds until the modal page
    // ends.
    if (UIManager* ui = UIManager::Instance())
        ui->ShowModal(panel_);
}
