// The citizen directory: categories, pages of citizens and the picks.
#include "screens/game/CitDirectory.h"

#include "core/StringTable.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "platform/Format.h"
#include "screens/game/CityMap.h"
#include "screens/game/CustListBox.h"
#include "screens/game/DirectoryItem.h"
#include "screens/game/DirectoryWorld.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/LabelList.h"
#include "screens/game/TalkScreen.h"
#include "screens/game/TutorialPage.h"

namespace {

// Switches one panel between a list of categories and a paged list of the citizens in the chosen
// one. Refresh loads the category rows, PickCategory or SetFilter starts a category at its first
// page, and Fill loads the page that begins at pageStart_. Two vectors tie rows to data by index:
// categoryKeys_ for categories and rows_ for citizens, so each must grow together with its list.
// PickRow then either adds the citizen to the table or opens a talk, depending on select mode.
constexpr std::uint32_t kFilterColour = 0xFFDCDCDC;
constexpr int kCategoryStyle = 2;
constexpr int kCategoryGap = 10;

const std::u16string& Text(int id)
{
    return StringTable::Instance().Get(id);
}

// The handlers are static, so the page travels as the event parameter; Build registers each of
// them with this page's address.
CitDirectory& PageOf(const EventArgs& args)
{
    return *reinterpret_cast<CitDirectory*>(args.param);
}

} // namespace

void CitDirectory::Build()
{
    if (panel_)
        return;
    textColour = kTextColour;
    // The base build has to come first, since panel_ and list_ are used right after it.
    Directory::Build();
    panel_->SetBackground(LoadListPicture(kPageBackground), false);
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    list_->SetTooltip(Text(99));
    list_->SetHandler(kEventPick, &CitDirectory::OnPick, self);

    prev_ = CreateButton(u"prev", LoadListPicture(kPrevPicture), 25, 5, -1, -1);
    prev_->SetTooltip(Text(101));
    prev_->SetHandler(kEventClick, &CitDirectory::OnPrevPage, self);
    filter_ = CreateLabel(u"filter", 80, 15, 100, Text(102), false);
    filter_->SetTooltip(Text(103));
    filter_->SetColor(kFilterColour);
    filter_->SetHoverColor(true, hoverColour);
    filter_->SetHandler(kEventClick, &CitDirectory::OnBackToCategories, self);
    next_ = CreateButton(u"next", LoadListPicture(kNextPicture), 170, 5, -1, -1);
    next_->SetTooltip(Text(105));
    next_->SetHandler(kEventClick, &CitDirectory::OnNextPage, self);

    auto categories = std::make_unique<LabelList>(u"CitFilter");
    categories->SetPos(10, 65);
    categories->SetSize(200, 600);
    categories->SetFont(font, kCategoryStyle);
    categories->SetColor(kTextColour);
    categories->SetRowGap(kCategoryGap);
    categories->SetHoverColor(true, hoverColour);
    categories->SetHandler(kEventClick, &CitDirectory::OnFilter, self);
    categories_ = panel_->Add(std::move(categories));

    // The rows are filled while category_ is still empty, so no citizens are loaded yet.
    Refresh();
    ShowCategories(true);
}

void CitDirectory::Show(bool show)
{
    GameUI::Show(show);
    if (show)
        Refresh();
    else
        category_.clear();
}

void CitDirectory::SetSelectMode(bool on)
{
    GameUI::SetSelectMode(on);
    if (!list_)
        return;
    list_->SetTooltip(Text(on ? 106 : 107));
    // Leaving select mode returns to the categories; entering it keeps the current view.
    if (!on)
        ShowCategories(true);
}

bool CitDirectory::ShowingCategories() const
{
    return categories_ && categories_->IsVisible();
}

void CitDirectory::ShowCategories(bool categories)
{
    if (!panel_)
        return;
    categories_->Show(categories);
    // The list and its navigation are visible exactly when the categories are not.
    for (Control* control : {static_cast<Control*>(next_), static_cast<Control*>(prev_),
                             static_cast<Control*>(filter_), static_cast<Control*>(list_)})
        control->Show(!categories);
}

void CitDirectory::Refresh()
{
    // In select mode the rows and the current page are left alone.
    if (selectMode || !categories_)
        return;
    categories_->ClearRows();
    categoryKeys_.clear();
    for (const gameworld::CategoryRow& row : gameworld::Categories()) {
        // The size before the push is the index the new key will get, so the first row carries 0.
        const int index = categories_->AddRow(row.text, categoryKeys_.size(), LoadListPicture(row.picture));
        categories_->SetRowTooltip(index, row.description);
        categoryKeys_.push_back(row.key);
    }
    if (!category_.empty())
        Fill(std::u16string(category_));
}

void CitDirectory::Clear()
{
    Directory::Clear();
    rows_.clear();
    category_.clear();
}

void CitDirectory::Fill(std::u16string_view key)
{
    if (!list_)
        return;
    // Copied before category_ is cleared, because the key may be a view into that very string.
    const std::u16string wanted(key);
    Directory::Clear();
    rows_.clear();
    category_.clear();
    // An empty key sets no filter and leaves category_ empty, which makes NextPage and PrevPage do
    // nothing.
    if (!wanted.empty())
        category_ = gameworld::SetCitizenFilter(wanted);
    const gameworld::PageOfCitizens page = gameworld::FilteredPage(pageStart_, kPageSize);
    for (std::int32_t citizen : page.citizens)
        AddCitizen(citizen);
    // A category can have shrunk since the page was chosen, so an empty later page falls back to
    // the first. The second call starts at 0 and cannot repeat this, and it has already named the
    // list, hence the return.
    if (page.citizens.empty() && pageStart_ > 0) {
        pageStart_ = 0;
        Fill(wanted);
        return;
    }
    // The tutorial waits for a pick in a category by the list's name.
    list_->SetName(wanted);
}

void CitDirectory::AddCitizen(std::int32_t citizenId)
{
    gameworld::CitizenRow row;
    // A citizen that cannot be described gets neither an entry nor a place in rows_, which keeps
    // the two aligned.
    if (!list_ || !gameworld::DescribeCitizen(citizenId, row))
        return;
    auto item = CreateItem(u"foo", row.picture, row.title);
    item->SetSubtitle(row.subtitle);
    // The step through 32 unsigned bits stops a negative identifier from being sign-extended in a
    // wider uintptr_t.
    list_->AddEntry(std::move(item), static_cast<std::uintptr_t>(static_cast<std::uint32_t>(citizenId)));
    rows_.push_back(citizenId);
}

void CitDirectory::SetFilter(std::u16string_view key, bool lock)
{
    ShowCategories(false);
    pageStart_ = 0;
    Fill(key);
    // Must follow ShowCategories, which makes the filter label visible again. Hiding it when
    // locked removes the click that leads back to the categories.
    filter_->Show(!lock);
}

void CitDirectory::PickCategory(int row)
{
    if (row < 0 || row >= static_cast<int>(categoryKeys_.size()))
        return;
    ShowCategories(false);
    pageStart_ = 0;
    Fill(std::u16string(categoryKeys_[static_cast<std::size_t>(row)]));
}

void CitDirectory::NextPage()
{
    if (category_.empty())
        return;
    // Moves ahead first and steps back if no citizen lies there. With pages of 10 and 25 citizens
    // the start goes 0, 10, 20, and 30 is refused; with exactly 20 citizens the start 20 is
    // refused too, so no empty page appears.
    pageStart_ += kPageSize;
    if (gameworld::CountOfCategory(category_) > pageStart_)
        Fill(std::u16string(category_));
    else
        pageStart_ -= kPageSize;
}

void CitDirectory::PrevPage()
{
    if (category_.empty())
        return;
    pageStart_ -= kPageSize;
    // Already on the first page: the start returns to 0 and the list is not filled again.
    if (pageStart_ < 0) {
        pageStart_ = 0;
        return;
    }
    Fill(std::u16string(category_));
}

void CitDirectory::PickRow(int row)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    // Read before any other page is touched, so the pick does not depend on what those calls do to
    // the list.
    const std::int32_t citizen = rows_[static_cast<std::size_t>(row)];
    GameUIManager* pages = GameUIManager::Instance();
    if (selectMode) {
        gameworld::AddCitizenToTable(citizen);
        if (pages)
            pages->Page(kTransTablePage)->Refresh();
    } else if (pages) {
        pages->SetSelectMode(false);
        pages->Talk()->SetCitizen(citizen);
        pages->OpenPage(kTalkScreen, kOverlaySlot, false);
        pages->OpenPage(kActivityPanel, kOverlaySlot, false);
        // The map moves only if it has an object under the citizen's name; the talk opens either
        // way.
        if (CityMap* map = pages->GetCityMap())
            if (CDataObject* object = map->FindCitizenObject(gameworld::CitizenName(citizen)))
                map->CentreOnObject(object);
    }
    // Runs after a pick in both modes and passes the list's name, which Fill set to the requested
    // category key.
    if (pages)
        if (TutorialPage* tutorial = pages->Tutorial(); tutorial && tutorial->IsShown())
            tutorial->Advance(list_->Name());
}

void CitDirectory::OnPick(std::u16string_view, const EventArgs& args)
{
    PageOf(args).PickRow(args.value);
}
void CitDirectory::OnFilter(std::u16string_view, const EventArgs& args)
{
    PageOf(args).PickCategory(args.value);
}
void CitDirectory::OnBackToCategories(std::u16string_view, const EventArgs& args)
{
    PageOf(args).ShowCategories(true);
}
void CitDirectory::OnNextPage(std::u16string_view, const EventArgs& args)
{
    PageOf(args).NextPage();
}
void CitDirectory::OnPrevPage(std::u16string_view, const EventArgs& args)
{
    PageOf(args).PrevPage();
}
