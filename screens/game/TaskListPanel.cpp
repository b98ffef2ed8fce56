// The task list page.
#include "screens/game/TaskListPanel.h"

#include "core/StringTable.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/ScrollBar.h"
#include "framework/ui/Spinner.h"
#include "platform/Format.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/LabelList.h"
#include "screens/game/WorldAccess.h"

namespace {

constexpr std::uint32_t kPickHighlight = 0xFFB40000;

const std::u16string& Text(int id)
{
    return StringTable::Instance().Get(id);
}

int LoadPictureNow(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    // Without a graphics engine the result is -1, the value for no picture, so the page can still
    // be built.
    return engine ? engine->LoadImage(path, true) : -1;
}

} // namespace

void TaskListPanel::Build()
{
    CreatePanel(u"TaskList", LoadPictureNow(u"menu\\TaskListBk.pic"), 65, 10);
    font = 4;
    style = 0;
    auto list = std::make_unique<LabelList>(u"TableItem1");
    list->SetPos(5, 82);
    list->SetSize(200, 338);
    list->SetFont(font, style);
    list->SetColor(textColour);
    list->SetBullet(Text(153));
    list->SetHoverColor(true, kPickHighlight);
    list->SetRowGap(4);
    // The page's address travels as the handler's number and OnPick casts it back, so the page
    // must outlive its list.
    list->SetHandler(kEventClick, &TaskListPanel::OnPick, reinterpret_cast<std::uintptr_t>(this));
    // The panel takes ownership; list_ only points to the control.
    list_ = GetPanel()->Add(std::move(list));

    turn_ = CreateLabel(u"turn", 128, 45, 100, u"", false);

    scroll_ = CreateScrollBar(u"scroll", LoadPictureNow(u"menu\\scrollbkh.pic"),
                              LoadPictureNow(u"menu\\scrollh.pic"), LoadPictureNow(u"menu\\ScrollArrowh.pic"),
                              25, 425, 0, 100, 1, false);
    const auto page = reinterpret_cast<std::uintptr_t>(this);
    scroll_->SetHandler(kEventValueChanged, &TaskListPanel::OnScroll, page);
    if (Spinner* arrows = scroll_->GetArrows())
        arrows->SetHandler(kEventClick, &TaskListPanel::OnScroll, page);
}

void TaskListPanel::Show(bool show)
{
    // The rows are rebuilt before the base class shows the page, so old tasks do not appear.
    if (show)
        Refresh();
    GameUI::Show(show);
}

void TaskListPanel::Refresh()
{
    // Null until Build has run, so an early refresh does nothing.
    if (!list_)
        return;
    list_->ClearRows();
    for (const gameworld::TaskRow& task : gameworld::RunningTasks()) {
        // The id passes through an unsigned 32-bit value so that a negative one is not
        // sign-extended; Cancel reverses the casts.
        const int row =
            list_->AddRow(task.text, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(task.id)), -1);
        list_->SetRowTooltip(row, Text(154));
    }
    scroll_->Show(list_->Overflows());
    scroll_->SetRange(0, list_->RowCount(), 1);

    turn_->SetText(platform::FillFormat(Text(155), {gameworld::Day()}));
    // Placed after the text is set, since the width depends on it: a label 60 wide starts at 210 -
    // 60 = 150.
    turn_->SetPos(kDayRightEdge - turn_->Width(), turn_->Top());
}

void TaskListPanel::OnPick(std::u16string_view, const EventArgs& args)
{
    reinterpret_cast<TaskListPanel*>(args.param)->Cancel(args.value);
}

void TaskListPanel::Cancel(int row)
{
    if (row < 0 || row >= list_->RowCount())
        return;
    // The id must be read before RemoveRow, which shifts the rows after it.
    const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(list_->GetRow(row)));
    gameworld::CancelTask(id);
    list_->RemoveRow(row);
    // Cancelling may change what other open pages show, so they are refreshed too.
    if (GameUIManager* pages = GameUIManager::Instance())
        pages->RefreshShown();
}

void TaskListPanel::OnScroll(std::u16string_view, const EventArgs& args)
{
    auto* page = reinterpret_cast<TaskListPanel*>(args.param);
    // Bar and arrows both arrive here, so the position is read from the bar and not from the
    // event.
    page->list_->ScrollTo(page->scroll_->GetPos());
}
