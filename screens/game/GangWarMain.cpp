// The gang war's main page.
#include "screens/game/GangWarMain.h"

#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/Spinner.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"
#include "screens/game/AttackerBar.h"
#include "screens/game/Directory.h"
#include "screens/game/LabelList.h"

// Builds the war's full-screen page and keeps a short, scrollable combat log on it. Build must run
// before the other methods, because they use the panel's controls without testing them. PrintLog
// keeps the text in a deque and refills the list from it, then moves the start row so that the
// newest line shows. That start row is shared with the spinner: a click on the spinner changes it,
// and OnLogScroll only passes it on to the list.
GangWarMain::GangWarMain()
{
    font = 1;
    textColour = 0xFFFFFFFF;
}

void GangWarMain::Build()
{
    // A second Build keeps the first set of controls, so pointers handed out by the getters stay
    // good.
    if (panel_)
        return;
    CreatePanel(u"gwm", -1, 0, 0)->SetSize(ui::kScreenWidth, ui::kScreenHeight);
    playerPortrait_ = CreatePicture(u"plrimg", -1, kPlayerPortraitX, kPortraitY);
    enemyPortrait_ = CreatePicture(u"enmimg", -1, kEnemyPortraitX, kPortraitY);

    auto bar = std::make_unique<AttackerBar>(u"ab");
    bar->SetPos(0, 295);
    bar->SetSize(ui::kScreenWidth, 50);
    bar->SetImage(LoadListPicture(kSheet));
    // The panel takes ownership; bar_ is only a borrowed pointer, as is logList_ below.
    bar_ = panel_->Add(std::move(bar));

    auto log = std::make_unique<LabelList>(u"TableItem1");
    log->SetPos(325, 450);
    log->SetSize(380, 110);
    log->SetFont(font, style);
    log->SetColor(textColour);
    log->SetHoverColor(false, hoverColour);
    log->SetBullet(u"- ");
    log->SetRowGap(2);
    log->SetTargetGap(2);
    logList_ = panel_->Add(std::move(log));

    spinner_ = CreateSpinner(u"scroll", LoadListPicture(kSpinner), 700, 460, 0, 15, 1, false, -1);
    spinner_->SetGap(10);
    spinner_->Bind(&logPosition_);
    spinner_->Enable(false);
    spinner_->SetHandler(kEventClick, &GangWarMain::OnLogScroll, reinterpret_cast<std::uintptr_t>(this));

    hint_ = CreatePicture(u"sinfo", LoadListPicture(kSwitchHint), 30, 325);
    hint_->Show(false);
}

void GangWarMain::Show(bool show)
{
    GameUI::Show(show);
    if (show)
        if (UIManager* ui = UIManager::Instance(); ui && ui->tooltipLabel)
            ui->tooltipLabel->Show(false);
}

void GangWarMain::PrintLog(std::u16string_view text)
{
    // The oldest line goes before the new one is added, so the deque never grows past 16.
    if (static_cast<int>(lines_.size()) >= kMaxLogLines)
        lines_.pop_front();
    lines_.emplace_back(text);
    logList_->ClearRows();
    for (const std::u16string& line : lines_)
        logList_->AddRow(line, 0, -1);
    const int rows = logList_->RowCount();
    if (rows > kShownLogLines) {
        // With 6 rows the list starts at row 2 and shows rows 2 to 5. If wrapped lines push row 5
        // out, the start moves to 3, then 4, and at the latest to 5, the newest row itself.
        logPosition_ = rows - kShownLogLines;
        logList_->ScrollTo(logPosition_);
        // Long lines wrap: the newest line must still show, so the list starts later while it
        // does not fit.
        while (logList_->RowBelowBottom() && logPosition_ < rows - 1)
            logList_->ScrollTo(++logPosition_);
        // The range ends at the last row, not at the last full page of four, because the loop
        // above may have gone that far.
        spinner_->SetRange(rows - 1, 0, 1);
        spinner_->Enable(true);
    } else {
        spinner_->Enable(false);
    }
}

void GangWarMain::ClearLog()
{
    lines_.clear();
    logList_->ClearRows();
    // The spinner is bound to this value, so it has to go back to the start along with the list.
    logPosition_ = 0;
    spinner_->Enable(false);
}

void GangWarMain::OnLogScroll(std::u16string_view, const EventArgs& args)
{
    auto& page = *reinterpret_cast<GangWarMain*>(args.param);
    page.logList_->ScrollTo(page.logPosition_);
}
