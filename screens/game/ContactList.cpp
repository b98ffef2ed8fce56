// The day's contacts.
#include "screens/game/ContactList.h"

#include "core/StringTable.h"
#include "framework/ui/Panel.h"
#include "framework/ui/ScrollBar.h"
#include "screens/game/CustListBox.h"
#include "screens/game/DirectoryItem.h"
#include "screens/game/DirectoryWorld.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/TalkScreen.h"

// Fills a list with the day's contacts and opens a talk with the one picked. Each refresh rebuilds
// the list and rows_ together, so the row number in a pick event is also the index of that
// citizen's id. The event arrives at a static handler, which finds its page through the address
// registered with it. Build has to run first, since the list and the scroll bar exist only after
// it.
ScrollBar* AddRowScrollBar(Directory& page, UIFactory& factory)
{
    ScrollBar* bar = factory.CreateScrollBar(
        u"scroll", LoadListPicture(ContactList::kScrollTrack), LoadListPicture(ContactList::kScrollThumb),
        LoadListPicture(ContactList::kScrollArrows), 20, 5, 0, 100, 1, false);
    page.List()->AttachScrollBar(bar);
    return bar;
}

void ContactList::Build()
{
    if (panel_)
        return;
    textColour = kTextColour;
    Directory::Build();
    panel_->SetBackground(LoadListPicture(kPageBackground), false);
    list_->SetName(u"contacts");
    list_->SetHandler(kEventPick, &ContactList::OnPick, reinterpret_cast<std::uintptr_t>(this));
    scroll_ = AddRowScrollBar(*this, *this);
}

void ContactList::Show(bool show)
{
    if (show)
        Refresh();
    GameUI::Show(show);
}

void ContactList::Refresh()
{
    if (!list_)
        return;
    ++refreshes;
    Directory::Clear();
    rows_.clear();
    for (const gameworld::ContactRow& contact : gameworld::Contacts()) {
        auto item = CreateItem(u"item", contact.picture, contact.name);
        // Kinds 1 to 5 take texts 108 to 112: kind 3 reads 108 + 3 - 1 = 110. A contact without a
        // reply arrives as kind 0 and gets no subtitle.
        if (contact.kind >= 1 && contact.kind <= kKindCount)
            item->SetSubtitle(StringTable::Instance().Get(kFirstKindText + contact.kind - 1));
        list_->AddEntry(std::move(item), 0);
        // Pushed in the same pass as the list entry, because PickRow looks the citizen up by row
        // number.
        rows_.push_back(contact.citizen);
    }
    scroll_->Show(list_->GetCount() > list_->GetVisibleRows());
}

void ContactList::PickRow(int row)
{
    GameUIManager* pages = GameUIManager::Instance();
    if (!pages || row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    // The talk greets with the contact's own reply: the day's contact book pairs it with the citizen.
    pages->Talk()->SetCitizen(rows_[static_cast<std::size_t>(row)]);
    pages->OpenPage(kTalkScreen, kOverlaySlot, false);
    pages->OpenPage(kActivityPanel, kOverlaySlot, false);
}

void ContactList::OnPick(std::u16string_view, const EventArgs& args)
{
    reinterpret_cast<ContactList*>(args.param)->PickRow(args.value);
}
