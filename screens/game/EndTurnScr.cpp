// The end-of-turn screen: a black picture over the whole screen and the day text.
#include "screens/game/EndTurnScr.h"

#include "framework/ui/Control.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"

namespace {

using ui::kScreenHeight;
using ui::kScreenWidth;

} // namespace

void EndTurnScr::Build()
{
    Panel* panel = CreatePanel(u"EndTurnScr", -1, 0, 0);
    panel->SetSize(kScreenWidth, kScreenHeight);
    picture_ = CreatePicture(u"bkimg", LoadPagePicture(u"menu\\black.pic"), 0, 0);
    picture_->SetSize(kScreenWidth, kScreenHeight);
    // Needs picture_ to exist already, as SetFade otherwise only stores the number. At 255 the
    // screen begins invisible.
    SetFade(255);
    label_ = CreateLabel(u"etm", 0, 0, 100, u"", false);
    label_->SetColor(0xFFFFFFFF);
    labelTimer.Start(kLabelTickMs);
}

void EndTurnScr::SetText(std::u16string_view text)
{
    label_->SetText(text);
    label_->Layout();
    // Width and height are read only after Layout, so that they belong to the new text and not to
    // the previous one.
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
    // Before Build there is no picture; the value is then only stored, and Build sets it back to
    // 255.
    if (picture_)
        picture_->alphaReduction = fade;
}
