// A side's queue of waiting gangsters in a gang war.
#include "screens/game/GangQueue.h"

#include "framework/ui/Panel.h"
#include "framework/ui/ScrollBar.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/UIGraphics.h"

namespace {

// Used negated in AcceptInput. It is a relative move back towards the first row, not a target
// position.
constexpr int kScrollBack = 20;

} // namespace

// Defined here, where StatusBar is a complete type. The header only declares it, and unique_ptr
// needs the full type to delete the bar.
GWDirItem::~GWDirItem() = default;

void GWDirItem::SetHealthBar(int picture)
{
    // A second call replaces the bar, so a pointer taken earlier from HealthBar() no longer points
    // at anything.
    healthBar_ = std::make_unique<StatusBar>(u"hb");
    healthBar_->SetImage(picture);
    healthBar_->SetPos(75, 40);
    healthBar_->SetMax(100);
}

void GWDirItem::Draw(int panelX, int panelY, int fade)
{
    DirectoryItem::Draw(panelX, panelY, fade);
    // The bar's offsets are within the row, so it is drawn from the row's own corner.
    if (healthBar_)
        healthBar_->Draw(panelX + left_, panelY + top_, fade);
}

void GangQueue::Build()
{
    // Loaded once per queue; AddAttacker hands this same picture to the bar of each row.
    smallHealthBar_ = LoadListPicture(kSmallHealthBar);
    textColour = kTextColour;
    Directory::Build();
    scroll_ = CreateScrollBar(u"scroll", LoadListPicture(kScrollTrack), LoadListPicture(kScrollThumb),
                              LoadListPicture(kScrollArrows), 245, 10, 0, 100, 1, true);
    // Stays hidden until AcceptInput(true) finds that the rows overflow.
    scroll_->Show(false);
    list_->AttachScrollBar(scroll_);
    list_->SetPos(20, 35);
    list_->SetSize(235, 280);
    // The queue's own address travels as the handler's parameter and OnRowClick casts it back, so
    // the queue must stay alive and in place while its list can send events.
    list_->SetHandler(kEventPick, &GangQueue::OnRowClick, reinterpret_cast<std::uintptr_t>(this));
    list_->SetTooltip(u"Show current attacking gangsters and their health point.");
    const int background = LoadListPicture(kBackground);
    panel_->SetBackground(background, false);
    const Size size = ui::ImageSize(background);
    panel_->SetSize(size.width + 100, size.height);
    // Built closed to clicks. AcceptInput(true) opens it, and GangWarView calls that for the
    // player's queue only.
    panel_->Enable(false);
}

void GangQueue::AddAttacker(std::int32_t citizenId, int smallAvatar, std::u16string_view name,
                            std::u16string_view ability, int health)
{
    auto row = std::make_unique<GWDirItem>(u"gwdir");
    row->SetImage(rowBackground_);
    row->SetHotTrackImage(rowHotTrack_);
    row->SetColor(textColour);
    row->SetFont(font, style);
    row->SetPicture(smallAvatar);
    row->SetTitle(name);
    row->SetSubtitle(ability);
    row->SetHealthBar(smallHealthBar_);
    row->HealthBar()->SetValue(health);
    // The cast through uint32 keeps a negative identifier from being sign-extended: -1 is stored
    // as 0xFFFFFFFF, and GetAttacker's reverse casts give -1 again.
    list_->AddEntry(std::move(row), static_cast<std::uintptr_t>(static_cast<std::uint32_t>(citizenId)));
    // Only the flag changes here. The scroll bar follows it at the next AcceptInput.
    overflow_ = list_->GetCount() > list_->GetVisibleRows();
}

void GangQueue::RemoveAttacker(std::int32_t citizenId)
{
    for (int i = 0; i < list_->GetCount(); ++i)
        if (GetAttacker(i) == citizenId) {
            list_->RemoveItem(i);
            // Removal shifts the later rows up, so the loop must not go on with the old index. An
            // unknown citizen leaves the list as it was.
            break;
        }
    overflow_ = list_->GetCount() > list_->GetVisibleRows();
}

std::int32_t GangQueue::GetAttacker(int row) const
{
    if (row < 0 || row >= list_->GetCount())
        return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(list_->GetItemData(row)));
}

int GangQueue::RowCount() const
{
    return list_ ? list_->GetCount() : 0;
}

bool GangQueue::RowCentre(int row, int& x, int& y) const
{
    if (!list_ || row < list_->FirstRow() || row >= list_->GetCount())
        return false;
    // Adds up row heights from the first visible row. With the list's top at 135 on the screen,
    // its bottom at 415, the first row 2 and rows 60 high, row 4 starts at 255 and ends at 315, so
    // it shows. Row 6 would end at 435 and is refused.
    int top = list_->GetPanelY() + list_->Top();
    for (int i = list_->FirstRow(); i < row; ++i)
        top += list_->GetRowControl(i)->Height();
    const Control& shown = *list_->GetRowControl(row);
    // A row cut off by the list's lower edge counts as not showing.
    if (top + shown.Height() > list_->GetPanelY() + list_->Bottom())
        return false;
    x = list_->GetPanelX() + list_->Left() + shown.Left() + shown.Width() / 2;
    y = top + shown.Top() + shown.Height() / 2;
    return true;
}

void GangQueue::AcceptInput(bool accept)
{
    if (!panel_)
        return;
    panel_->Enable(accept);
    if (accept) {
        scroll_->Show(overflow_);
        return;
    }
    scroll_->Show(false);
    scroll_->ScrollBy(-kScrollBack);
}

void GangQueue::OnRowClick(std::u16string_view, const EventArgs& args)
{
    auto& page = *reinterpret_cast<GangQueue*>(args.param);
    // A click below the last row names no gangster.
    if (args.value < 0 || args.value >= page.RowCount())
        return;
    // An unset std::function would throw when called, and GangWarView sets one only on the
    // player's queue. The callback may clear and refill this list, so nothing here touches a row
    // after it.
    if (page.onRowClick)
        page.onRowClick(args.value);
}
