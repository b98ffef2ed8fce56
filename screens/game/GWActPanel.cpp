// The gang war's action panel: the scenario's orders, found by group key every time they are read.
#include "screens/game/GWActPanel.h"

#include "framework/ui/Panel.h"
#include "screens/game/Directory.h"
#include "screens/game/LabelList.h"
#include "world/Activity.h"
#include "world/EventEngine.h"
#include "world/ScenarioData.h"

namespace {

constexpr int kGroupRow = 0;
constexpr int kBackRow = 3;

EventEngine* Game()
{
    // An engine without a game counts as no engine, so callers need just one null test.
    EventEngine* engine = EventEngine::Instance();
    return engine && engine->HasGame() ? engine : nullptr;
}

ActivityGroup* FindGroup(std::u16string_view key)
{
    // The pointer is meant for the current call only; what the panel keeps is the key.
    EventEngine* engine = Game();
    return engine ? engine->Scenario().FindActivityGroup(key) : nullptr;
}

} // namespace

GWActPanel::GWActPanel()
{
    font = 1;
    textColour = 0xFFFFFFFF;
}

void GWActPanel::Build()
{
    // A second call must not make another panel and list.
    if (panel_)
        return;
    CreatePanel(u"GWActPanel", LoadListPicture(kBackground), kX, kY);
    auto list = std::make_unique<LabelList>(u"actlist");
    list->SetPos(20, 25);
    list->SetSize(390, 150);
    list->SetFont(font, style);
    list->SetColor(textColour);
    list->SetHoverColor(true, hoverColour);
    list->SetBullet(u"- ");
    list->SetRowGap(4);
    list->SetHandler(kEventClick, &GWActPanel::OnAction, reinterpret_cast<std::uintptr_t>(this));
    // The panel owns the list from here and list_ only points at it. It has to be set before
    // ShowRoot, because Refresh returns without it.
    list_ = panel_->Add(std::move(list));
    ShowRoot();
}

void GWActPanel::ClearTabs()
{
    tabs_.clear();
    rowIds_.clear();
    if (list_)
        list_->ClearRows();
}

void GWActPanel::ShowRoot()
{
    tabs_.assign(1, kRootGroup);
    Refresh();
}

void GWActPanel::Refresh()
{
    if (!list_)
        return;
    list_->ClearRows();
    // Rows and ids are emptied and filled together, so that a row number is also an index into
    // rowIds_.
    rowIds_.clear();
    if (tabs_.empty())
        tabs_.assign(1, kRootGroup);
    EventEngine* engine = Game();
    ActivityGroup* group = FindGroup(tabs_.back());
    if (!engine || !group)
        return;
    for (const auto& activity : group->activities) {
        // Hidden activities get no row, so row numbers differ from activity positions: with the
        // second of three hidden, row 1 is the third activity.
        if (!activity->IsVisible(*engine))
            continue;
        const int row = list_->AddRow(activity->actName, 0, -1);
        list_->SetRowTooltip(row, activity->description);
        rowIds_.push_back(activity->actID);
    }
    if (panel_)
        panel_->SetPos(kX, kY);
}

void GWActPanel::ChooseRow(int row)
{
    if (row < 0 || row >= static_cast<int>(rowIds_.size()))
        return;
    EventEngine* engine = Game();
    ActivityGroup* group = tabs_.empty() ? nullptr : FindGroup(tabs_.back());
    Activity* activity = group ? group->FindActivity(rowIds_[static_cast<std::size_t>(row)]) : nullptr;
    if (!engine || !activity)
        return;
    if (activity->kind == kGroupRow) {
        // A group that is disabled or has no sub-group leaves the open tab as it is.
        if (activity->subGroup && activity->IsEnabled(*engine))
            tabs_.push_back(activity->subGroup->key);
    } else if (activity->kind == kBackRow) {
        // Goes to the root from any depth, not just one tab up.
        tabs_.resize(1);
    } else {
        // A copy, so the id stays valid even if the handler changes the activities.
        const std::u16string id = activity->actID;
        // A refused order, or no handler, keeps the current tab open.
        if (onOrder && onOrder(id))
            tabs_.resize(1);
    }
    Refresh();
}

void GWActPanel::OnAction(std::u16string_view, const EventArgs& args)
{
    // The parameter is the panel's address given to SetHandler in Build; the value is the clicked
    // row.
    reinterpret_cast<GWActPanel*>(args.param)->ChooseRow(args.value);
}
