// MsgBox.
#include "framework/ui/MsgBox.h"

#include "framework/graphic/Engine.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"

namespace {

// Without an engine it yields -1, which Panel::Draw takes as no background to draw.
int LoadPicture(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

} // namespace

void MsgBox::Build()
{
    // The label doubles as the mark of a built box, so a second call keeps the controls that
    // callers may already hold.
    if (text_)
        return;
    // Loaded ahead of the panel because the picture's size is needed to centre it.
    const int background = LoadPicture(kPictures[0]);
    const Size size = ui::ImageSize(background);
    CreatePanel(u"msgbox", background, (ui::kScreenWidth - size.width) / 2,
                (ui::kScreenHeight - size.height) / 2);
    text_ = CreateLabel(u"text", 20, 25, 310, u"Message box text goes here", true);
    ok_ = CreateButton(u"ok", LoadPicture(kPictures[1]), 70, 150, -1, -1);
    cancel_ = CreateButton(u"cancel", LoadPicture(kPictures[2]), 235, 150, -1, -1);
    ok_->SetHandler(kEventClick, &MsgBox::OnOk, 0);
    cancel_->SetHandler(kEventClick, &MsgBox::OnClose, 0);
}

void MsgBox::SetText(std::u16string_view text)
{
    // Text given before Build is dropped, not kept for later.
    if (text_)
        text_->SetText(text);
}

void MsgBox::LayoutOkClose()
{
    // Build makes both buttons together, so testing ok_ covers cancel_ too.
    if (!ok_)
        return;
    ok_->SetPos(60, 130);
    cancel_->SetPos(235, 130);
    ok_->Show(true);
    cancel_->Show(true);
}

void MsgBox::LayoutOk()
{
    if (!ok_)
        return;
    ok_->SetPos(150, 130);
    ok_->Show(true);
    // Hidden, not deleted, so LayoutOkClose can bring it back on the same box.
    cancel_->Show(false);
}

bool MsgBox::ShowModal()
{
    UIManager* manager = UIManager::Instance();
    if (!manager || !panel_)
        return false;
    return manager->ShowModal(panel_) == kOk;
}

// Being static, the handler knows no particular box: it ends the manager's modal loop, and
// ShowModal compares the result with kOk.
void MsgBox::OnOk(std::u16string_view, const EventArgs&)
{
    if (UIManager* manager = UIManager::Instance())
        manager->EndModal(kOk);
}

void MsgBox::OnClose(std::u16string_view, const EventArgs&)
{
    if (UIManager* manager = UIManager::Instance())
        manager->EndModal(kCancel);
}
