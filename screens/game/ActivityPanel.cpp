// The activity panel.
#include "screens/game/ActivityPanel.h"

#include <algorithm>
#include <filesystem>

#include "framework/graphic/Engine.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "screens/game/ActLabelList.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/LabelList.h"
#include "screens/game/TalkScreen.h"
#include "screens/game/TalkWorld.h"
#include "screens/game/TransTablePage.h"
#include "screens/game/TutorialPage.h"

namespace {

// The title rests here; while it moves up it stays below.
constexpr int kTitleX = 25;
constexpr int kTitleTop = 15;
// Between 5 and 10 visible rows the list shows two columns.
constexpr int kTwoColumnsFrom = 5;
constexpr int kTwoColumnsUpTo = 10;

int LoadPictureNow(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

// The overload with an error code makes a failed lookup count as a missing picture instead of
// throwing.
bool PictureExists(const std::u16string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(platform::ResolvePath(path), ignored);
}

std::u16string TaskIconPath(std::u16string_view name)
{
    return u"GameData\\TaskIcons\\" + std::u16string(name) + u".pic";
}

TalkScreen* Talk()
{
    GameUIManager* pages = GameUIManager::Instance();
    return pages ? pages->Talk() : nullptr;
}

void ShowOnTalkScreen(const gameworld::ReplyView& reply)
{
    if (TalkScreen* talk = Talk())
        talk->ShowReply(reply);
}

// Null also when the page exists but is hidden, so one test tells the callers whether a tutorial
// is to be advanced.
TutorialPage* ShownTutorial()
{
    GameUIManager* pages = GameUIManager::Instance();
    TutorialPage* tutorial = pages ? pages->Tutorial() : nullptr;
    return tutorial && tutorial->IsShown() ? tutorial : nullptr;
}

// ShowTab stores the identifier as an unsigned 32-bit row value; going back through the same type
// keeps the sign, so -5 stored as 4294967291 comes out as -5.
std::int32_t RowActivity(const LabelList& list, int row)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(list.GetRow(row)));
}

} // namespace

void ActivityPanel::Build()
{
    CreatePanel(u"ActivityPanel", LoadPictureNow(kPictures[0]), kBelowTable.x, kBelowTable.y);
    const auto page = reinterpret_cast<std::uintptr_t>(this);

    auto list = std::make_unique<ActLabelList>(u"ActCtrl");
    list->SetPos(15, 15);
    list->SetSize(395, 275);
    list->SetFont(font, style);
    list->SetColor(0xFFFFFFFF);
    list->SetHoverColor(true, hoverColour);
    list->SetRowGap(2);
    list->SetTargetGap(2);
    list->unfold = true;
    list->SetColumns(2);
    list->SetHandler(kEventClick, &ActivityPanel::OnItemClick, page);
    list->SetSound(0, LoadPageSound(kClickSound));
    // The panel takes ownership of the list; list_ only points to it.
    list_ = GetPanel()->Add(std::move(list));

    title_ = CreateLabel(u"title", kTitleX, kTitleTop, 300, u"", false);
    title_->SetColor(0xFFFFFFFF);
    title_->Show(false);

    // Taken after list_ is set, since the scroll handlers get the list as their parameter, while
    // the list and the cancel button pass the panel.
    const auto listParam = reinterpret_cast<std::uintptr_t>(list_);
    up_ = CreateButton(u"UpScroll", LoadPagePicture(kPictures[1]), 415, 230, -1, -1);
    up_->SetHandler(kEventClick, &ActivityPanel::OnScrollUp, listParam);
    down_ = CreateButton(u"DownScroll", LoadPagePicture(kPictures[2]), 415, 265, -1, -1);
    down_->SetHandler(kEventClick, &ActivityPanel::OnScrollDown, listParam);
    cancel_ = CreateButton(u"but", LoadPagePicture(kPictures[3]), 360, 305, -1, -1);
    cancel_->SetHandler(kEventClick, &ActivityPanel::OnCancel, page);
    ShowScrollButtons();
}

void ActivityPanel::MoveTo(Spot where)
{
    GetPanel()->SetPos(where.x, where.y);
}

void ActivityPanel::ShowScrollButtons()
{
    const bool overflow = list_->Overflows();
    up_->Show(overflow);
    down_->Show(overflow);
}

// Rebuilds the whole panel for one group: it records the tab, opens or closes the transaction
// table, refills the list and places the title. Opening a sub-group, stepping back and returning
// to the root all end here.
void ActivityPanel::ShowTab(std::u16string_view groupKey)
{
    const gameworld::GroupView group = gameworld::ReadGroup(groupKey);
    const std::u16string key = group.present ? group.key : std::u16string(groupKey);
    // Showing the top tab again, as PopTab and ShowRootTab do, must not push it a second time.
    if (tabs_.empty() || tabs_.back() != key)
        tabs_.push_back(key);

    GameUIManager* pages = GameUIManager::Instance();
    if (pages) {
        if (group.tableMode != 0) {
            pages->OpenPage(kTransTablePage, kOverlaySlot, false);
            auto* table = static_cast<TransTablePage*>(pages->Page(kTransTablePage));
            table->SetMode(group.tableMode);
            table->SetCaption(group.caption, group.caption2);
            MoveTo(kBelowTable);
            pages->SetSelectMode(true);
        } else {
            pages->ClosePage(kTransTablePage);
            MoveTo(kAlone);
            pages->SetSelectMode(false);
        }
    }

    list_->ClearRows();
    gameworld::ReplyView remembered;
    int visible = 0;
    for (const gameworld::ActivityRowView& activity : gameworld::GroupRows(key)) {
        // The row carries the activity's identifier as its value, which ClickRow reads back
        // through RowActivity.
        const int row = list_->AddRow(activity.name, static_cast<std::uint32_t>(activity.activity),
                                      LoadTaskIcon(activity.activity));
        // Hidden rows are added too but do not count towards the choice of columns.
        list_->ShowRow(row, activity.visible);
        list_->SetRowTooltip(row, activity.tooltip);
        visible += activity.visible ? 1 : 0;
        // The first row that brings a reply wins, hidden or not; it is shown once the list is
        // finished.
        if (!remembered.present && activity.reply.present)
            remembered = activity.reply;
    }
    // Four visible rows give one column, five to ten give two, and eleven go back to one.
    columns_ = visible >= kTwoColumnsFrom && visible <= kTwoColumnsUpTo ? 2 : 1;
    list_->SetColumns(columns_);
    list_->Relayout(list_->FirstShown());

    // The root group has no title, and with the transaction table open the title is left out as
    // well.
    if (!titles_.empty() && group.tableMode == 0) {
        title_->SetText(gameworld::ReadActivity(titles_.back()).name);
        title_->Show(true);
        // The list starts 20 pixels below the title's height: a title 18 high puts it at 38.
        list_->SetPos(kTitleX, title_->Height() + 20);
        list_->SetSize(395, 220);
    } else {
        title_->Show(false);
        list_->SetPos(15, 13);
        list_->SetSize(395, 270);
    }
    // Laid out again because position and size have just changed; the scroll buttons below depend
    // on the result.
    list_->Relayout(list_->FirstShown());
    list_->SetName(key);
    ShowScrollButtons();
    if (remembered.present)
        ShowOnTalkScreen(remembered);
}

void ActivityPanel::ClearTabs()
{
    tabs_.clear();
    titles_.clear();
    // Stops a title on its way up; otherwise UpdateFrame would open its sub-group on the emptied
    // stack.
    animated_ = 0;
}

void ActivityPanel::ShowRootTab()
{
    if (!IsShown() || tabs_.empty())
        return;
    while (tabs_.size() > 1)
        tabs_.pop_back();
    titles_.clear();
    ShowTab(tabs_.front());
}

void ActivityPanel::PopTab()
{
    if (tabs_.empty())
        return;
    tabs_.pop_back();
    if (tabs_.empty())
        return;
    // Opening a sub-group by its row adds one title and one tab, so both go together.
    if (!titles_.empty())
        titles_.pop_back();
    ShowTab(tabs_.back());
}

void ActivityPanel::UpdateFrame()
{
    ShowScrollButtons();
    if (animated_ == 0)
        return;
    // A row at 100 has step 20, so the title stands at 80, 60, 40 and 20 on successive frames. The
    // fifth would reach 0, above its resting place, so it is set to 15 and the sub-group opens.
    const int y = animationY_ - animationStep_;
    if (y > kTitleTop) {
        title_->SetPos(kTitleX, y);
        title_->Show(true);
        animationY_ = y;
        return;
    }
    const std::int32_t row = animated_;
    // Cleared before ShowTab so that the next frame does not open the group again.
    animated_ = 0;
    // Pushed before ShowTab, which takes the title text from the top of this stack and searches it
    // for icons.
    titles_.push_back(row);
    title_->SetPos(kTitleX, kTitleTop);
    ShowTab(gameworld::ReadActivity(row).subGroupKey);
}

// Tries the activity's own icon, then those of the opened group rows, then the one for the talk
// partner's type, and ends with a fixed picture.
int ActivityPanel::LoadTaskIcon(std::int32_t activity) const
{
    std::u16string path = TaskIconPath(gameworld::ReadActivity(activity).actId);
    if (PictureExists(path))
        return LoadPictureNow(path);
    // From the innermost group outwards, so the closest group with an icon decides.
    for (auto title = titles_.rbegin(); title != titles_.rend(); ++title) {
        path = TaskIconPath(gameworld::ReadActivity(*title).actId);
        if (PictureExists(path))
            return LoadPictureNow(path);
    }
    if (const TalkScreen* talk = Talk(); talk && talk->CurrentCitizen() != 0) {
        gameworld::CitizenView partner;
        if (gameworld::ReadCitizen(talk->CurrentCitizen(), partner)) {
            path = TaskIconPath(partner.typeKey + u"_tasks");
            if (PictureExists(path))
                return LoadPictureNow(path);
        }
    }
    return LoadPictureNow(kLastTaskIcon);
}

Rect ActivityPanel::GetRowRect(int row) const
{
    const Label* control = list_->RowControl(row);
    if (!control)
        return {};
    return {control->Left(), control->Top(), control->Right(), control->Bottom()};
}

void ActivityPanel::StartTitleAnimation(std::int32_t activity, int row)
{
    animated_ = activity;
    // Has to be read before ClearRows below removes the row. A row at 100 gives step 20; one at 3
    // would give 0 and is raised to 1.
    animationY_ = GetRowRect(row).top;
    // At least a pixel a frame, so that the title always arrives.
    animationStep_ = std::max(animationY_ / 5, 1);
    title_->SetText(gameworld::ReadActivity(activity).name);
    list_->ClearRows();
}

void ActivityPanel::ClickRow(int row)
{
    const std::int32_t id = RowActivity(*list_, row);
    // Read by identifier into a local, because the cases below may clear or refill the list.
    const gameworld::ActivityView activity = gameworld::ReadActivity(id);
    if (!activity.present)
        return;
    // The tutorial hears of the click before it takes effect, even when the row turns out to be
    // disabled.
    if (TutorialPage* tutorial = ShownTutorial())
        tutorial->Advance(activity.actId);

    switch (activity.kind) {
    case kGroupRow: {
        const bool enabled = gameworld::ActivityEnabled(id);
        // The reply is shown whether or not the row is enabled, so a refused click can still get
        // an answer.
        ShowOnTalkScreen(gameworld::CurrentReply());
        // A group row that leads nowhere opens nothing.
        if (enabled && !activity.subGroupKey.empty())
            StartTitleAnimation(id, row);
        break;
    }
    case kBackRow:
        PopTab();
        if (TalkScreen* talk = Talk())
            talk->PlayIdle();
        break;
    case kReplyRow:
        ShowOnTalkScreen(gameworld::ChooseActivityReply(id));
        break;
    case kCloseRow:
        // OnCancel ignores its arguments, so empty ones will do.
        OnCancel({}, {});
        break;
    // Takes kLasting, kImmediate and unknown kinds alike.
    default: {
        const int result = gameworld::StartActivity(id);
        // Fetched before the return to the root tab, as ShowTab may put a remembered reply on the
        // talk screen. Showing this one last lets the activity's own reply stand.
        const gameworld::ReplyView reply = gameworld::CurrentReply();
        if (result != 0) {
            if (tabs_.size() > 1)
                tabs_.pop_back();
            ShowRootTab();
        }
        ShowOnTalkScreen(reply);
        break;
    }
    }
    // The click may have changed what other open pages display, so each shown page is refreshed.
    if (GameUIManager* pages = GameUIManager::Instance())
        for (int page = 0; page < kPageCount; ++page)
            if (pages->IsPageShown(page))
                pages->Page(page)->Refresh();
}

void ActivityPanel::OnItemClick(std::u16string_view, const EventArgs& args)
{
    if (auto* panel = reinterpret_cast<ActivityPanel*>(args.param))
        panel->ClickRow(args.value);
}

void ActivityPanel::OnScrollUp(std::u16string_view, const EventArgs& args)
{
    GameUIManager* pages = GameUIManager::Instance();
    auto* list = reinterpret_cast<LabelList*>(args.param);
    if (!pages || !list)
        return;
    // Moves by one line of rows: with two columns and row 6 first, the list goes to row 4.
    list->ScrollTo(list->FirstShown() - pages->Activities()->Columns());
}

void ActivityPanel::OnScrollDown(std::u16string_view, const EventArgs& args)
{
    GameUIManager* pages = GameUIManager::Instance();
    auto* list = reinterpret_cast<LabelList*>(args.param);
    // Stops once no row is left below the visible part.
    if (!pages || !list || !list->RowBelowBottom())
        return;
    list->ScrollTo(list->FirstShown() + pages->Activities()->Columns());
}

void ActivityPanel::OnCancel(std::u16string_view, const EventArgs&)
{
    GameUIManager* pages = GameUIManager::Instance();
    if (!pages)
        return;
    // Select mode goes off here because ShowTab may have turned it on for the transaction table.
    pages->SetSelectMode(false);
    for (int page :
         {kTalkScreen, kTransTablePage, kActivityPanel, kCitizenDetail, kBusinessDetail, kCitDirectory})
        pages->ClosePage(page);
    if (TutorialPage* tutorial = ShownTutorial())
        tutorial->Advance(u"close_ActTab");
}
