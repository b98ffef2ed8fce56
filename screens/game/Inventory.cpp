// The player's items.
#include "screens/game/Inventory.h"

#include <algorithm>

#include "core/StringTable.h"
#include "framework/ui/Panel.h"
#include "framework/ui/ScrollBar.h"
#include "framework/ui/UIManager.h"
#include "platform/Format.h"
#include "screens/game/ContactList.h"
#include "screens/game/CustListBox.h"
#include "screens/game/DirectoryItem.h"
#include "screens/game/DirectoryWorld.h"
#include "screens/game/GameUIManager.h"

namespace {

// Keeps a list page in step with the player's items and turns a pick on a row into a drag or into
// an addition to the transaction table. Fill clears the page and sends each item through AddItem,
// which appends to entries_ and list_ together, so one row number fits both. OnPick carries that
// number back to PickRow, where selectMode decides between table and drag. Build has to run first,
// since rows are dropped while there is no list.
const std::u16string& Text(int id)
{
    return StringTable::Instance().Get(id);
}

} // namespace

void Inventory::Build()
{
    if (panel_)
        return;
    textColour = kTextColour;
    Directory::Build();
    panel_->SetBackground(LoadListPicture(kPageBackground), false);
    list_->SetName(u"Inventory");
    list_->SetTooltip(Text(113));
    list_->SetHandler(kEventPick, &Inventory::OnPick, reinterpret_cast<std::uintptr_t>(this));
    scroll_ = AddRowScrollBar(*this, *this);
    scroll_->Show(false);
}

void Inventory::Show(bool show)
{
    GameUI::Show(show);
    Fill();
}

void Inventory::SetSelectMode(bool on)
{
    GameUI::SetSelectMode(on);
    if (list_)
        list_->SetTooltip(Text(on ? 115 : 113));
}

void Inventory::Clear()
{
    Directory::Clear();
    entries_.clear();
}

void Inventory::Fill()
{
    ++fills;
    if (!list_)
        return;
    Clear();
    for (const gameworld::ItemRow& row : gameworld::InventoryItems())
        AddItem({row.item, row.count});
}

void Inventory::AddItem(Entry entry)
{
    gameworld::ItemRow row;
    // An item that cannot be described is left out of both entries_ and list_, which keeps their
    // row numbers equal.
    if (!list_ || !gameworld::DescribeItem(entry.item, entry.count, row))
        return;
    auto item = CreateItem(u"item", row.picture, row.name);
    item->SetSubtitle(platform::FillFormat(Text(114), {entry.count}));
    entries_.push_back(entry);
    list_->AddEntry(std::move(item), 0);
    scroll_->Show(list_->GetCount() > list_->GetVisibleRows());
}

void Inventory::PickRow(int row, int button)
{
    // The entry by its row, never by the row's data.
    if (row < 0 || row >= static_cast<int>(entries_.size()))
        return;
    const Entry entry = entries_[static_cast<std::size_t>(row)];
    gameworld::ItemRow item;
    if (!gameworld::DescribeItem(entry.item, entry.count, item))
        return;
    if (selectMode) {
        if (entry.count <= 0)
            return;
        const int inTable = gameworld::CountInTable(item.name);
        // A right click takes up to 100 but no more than is left: with 250 owned and 180 in the
        // table it adds 70. Once all 250 are in the table, the test below fails for every button.
        const int amount = button == kMouseRight ? std::min(kRightClickAmount, entry.count - inTable) : 1;
        if ((inTable == 0 || inTable < entry.count) && amount > 0) {
            gameworld::AddItemToTable(item.name, amount);
            if (GameUIManager* pages = GameUIManager::Instance())
                pages->Page(kTransTablePage)->Refresh();
        }
        return;
    }
    // The identifier passes through uint32_t so that a negative one is not sign-extended in a
    // 64-bit uintptr_t.
    if (UIManager* ui = UIManager::Instance())
        ui->StartDrag(item.dragPicture, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(entry.item)));
}

void Inventory::OnPick(std::u16string_view, const EventArgs& args)
{
    reinterpret_cast<Inventory*>(args.param)->PickRow(args.value, args.button);
}
