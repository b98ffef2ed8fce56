// The end-of-game page: the outcome's picture, centred and shown modally.
#include "screens/game/EndGamePanel.h"

#include "framework/graphic/Engine.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"

namespace {

using ui::kScreenHeight;
using ui::kScreenWidth;

// End-of-game codes with their own picture.
constexpr int kWinKillKorvane = 1;
constexpr int kWinBuyBusiness = 2;
constexpr int kWinMaxWealth = 3;
constexpr int kLosePoliceCapture = 5;

} // namespace

void EndGamePanel::Build()
{
    // No picture yet (-1): the page starts at 640 by 480 in the middle of the screen, and
    // ShowResult gives it the picture and final size.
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
    // Codes without a case, such as 0 or 4, end here, so the view returned is never empty.
    default:
        return u"menu\\EndGame_Dead.pic";
    }
}

void EndGamePanel::ShowResult(int code)
{
    shownCode = code;
    const int picture = LoadPagePicture(PictureFor(code));
    // The first size stays in force when there is no engine or no record for the picture.
    int width = kFirstWidth, height = kFirstHeight;
    if (graphic::Engine* engine = graphic::Engine::Instance())
        if (const graphic::ImageRecord* image = engine->GetImage(picture)) {
            width = image->width;
            height = image->height;
        }
    panel_->SetBackground(picture, false);
    panel_->SetSize(width, height);
    // Centring needs the final size, so it follows the lookup; a picture wider than the screen
    // gets a negative left.
    panel_->SetPos((kScreenWidth - width) / 2, (kScreenHeight - height) / 2);
    // Comes last because the modal loop holds this call: code after it would not run while the
    // page is up.
    if (UIManager* ui = UIManager::Instance())
        ui->ShowModal(panel_);
}
