// The transaction table page.
#include "screens/game/TransTablePage.h"

#include "core/StringTable.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/Spinner.h"
#include "framework/ui/UIGraphics.h"
#include "platform/Format.h"
#include "screens/game/GameCtrl.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/TalkWorld.h"
#include "screens/game/VLabelList.h"

namespace {

constexpr int kRightCaptionEnd = 410;
constexpr int kPictureTop = 45;
constexpr int kNameTop = 105;
constexpr int kRowStep = 100;
// A right click takes this many at once.
constexpr int kRightClickAmount = 100;
constexpr int kTableText = 0xFFFFFFFA;

const std::u16string& Text(int id)
{
    return StringTable::Instance().Get(id);
}

int LoadPictureNow(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

bool TwoColumns(int mode)
{
    // Only these modes use the left caption, and the second table beside the picture view.
    return mode == 1 || mode == 4;
}

} // namespace

void TransTablePage::Build()
{
    CreatePanel(u"TransTable", LoadPictureNow(kPictures[0]), 292, 185);
    const auto page = reinterpret_cast<std::uintptr_t>(this);
    rightCaption_ = CreateLabel(u"TTCap1", 350, 10, 100, Text(65), false);
    leftCaption_ = CreateLabel(u"TTCap1", 10, 10, 100, Text(66), false);
    // As an int the constant is -6; the cast restores the 32 bits 0xFFFFFFFA. It is set before the
    // lists below take their colour from textColour.
    textColour = static_cast<std::uint32_t>(kTableText);

    const int spinnerPicture = LoadPagePicture(kPictures[1]);
    // The first table has its spinner at the right edge, the second at the left; the last two
    // numbers are the alignment and the tooltip's text id.
    const struct
    {
        int x, spinnerX, align, tooltip;
    } tables[] = {{150, 393, 2, 67}, {30, 4, 0, 68}};
    for (std::size_t t = 0; t < std::size(tables); ++t) {
        auto table = std::make_unique<VLabelList>(u"TableItem1");
        table->SetPos(tables[t].x, 35);
        table->SetSize(240, 90);
        table->SetTooltip(Text(tables[t].tooltip));
        table->SetAlign(tables[t].align);
        table->SetFont(font, style);
        table->SetColor(textColour);
        table->SetHoverColor(true, hoverColour);
        // Only the first table reacts to picks; the second is for display.
        if (t == 0)
            table->SetHandler(kEventPick, &TransTablePage::OnChange, page);
        tables_[t] = GetPanel()->Add(std::move(table));

        Spinner* spinner = CreateSpinner(t == 0 ? u"spinner1" : u"spinner2", spinnerPicture,
                                         tables[t].spinnerX, 30, 0, 100, 1, false, -1);
        spinner->SetGap(60);
        // The spinner is bound to the page's own index, which OnScroll and Sync read, so the array
        // must stay in place while the spinner lives.
        spinner->Bind(&firstShown_[t]);
        spinner->SetHandler(kEventClick, &TransTablePage::OnScroll, page);
        spinner->Show(false);
        spinners_[t] = spinner;
    }
    for (int row = 0; row < kRows; ++row) {
        Label* name = CreateLabel(u"name", 75, 60, 110, u"", true);
        name->SetTooltip(Text(67));
        name->SetHoverColor(true, hoverColour);
        // The handler's number is the row here, not the page's address, so OnRowClick has to find
        // the page through the manager.
        name->SetHandler(kEventClick, &TransTablePage::OnRowClick, static_cast<std::uintptr_t>(row));
        auto picture = std::make_unique<HotPicture>(u"item");
        picture->SetTooltip(Text(67));
        picture->SetLinked(name);
        picture->SetHandler(kEventClick, &TransTablePage::OnRowClick, static_cast<std::uintptr_t>(row));
        names_[static_cast<std::size_t>(row)] = name;
        pictures_[static_cast<std::size_t>(row)] = GetPanel()->Add(std::move(picture));
    }
    // Comes last because Sync touches each control created above. Setting even the unchanged mode
    // empties the game's tables.
    SetMode(gameworld::TableMode());
}

void TransTablePage::SetSelectMode(bool on)
{
    GameUI::SetSelectMode(on);
    gameworld::SetTableSelectMode(on);
}

void TransTablePage::SetMode(int mode)
{
    // The page keeps no entries of its own: each change goes to the game's table first, and Sync
    // then redraws from it.
    gameworld::SetTableMode(mode);
    Sync();
}

void TransTablePage::SetCaption(std::u16string_view caption, std::optional<std::u16string_view> caption2)
{
    gameworld::SetTableCaption(caption, caption2);
    Sync();
}

void TransTablePage::AddItem(std::u16string_view key, std::u16string_view text, int column, int count)
{
    gameworld::AddTableItem(key, text, column, count);
    Sync();
}

void TransTablePage::ClearTables()
{
    gameworld::ClearTables();
    Sync();
}

void TransTablePage::Refresh()
{
    Sync();
}

void TransTablePage::Sync()
{
    const int mode = gameworld::TableMode();
    const std::u16string caption = gameworld::TableCaption();
    rightCaption_->SetText(caption);
    // The caption is aligned to the right by its measured width: a text 90 wide starts at 410 - 90
    // = 320.
    rightCaption_->SetPos(kRightCaptionEnd - ui::MeasureText(font, caption, style).width, 10);
    leftCaption_->SetText(gameworld::TableCaption2());
    leftCaption_->Show(TwoColumns(mode));
    for (int t = 0; t < 2; ++t) {
        VLabelList& table = *tables_[static_cast<std::size_t>(t)];
        table.Clear();
        for (const gameworld::TableEntryView& entry : gameworld::TableEntries(t))
            table.AddCount(entry.key, 0, entry.count);
        int& first = firstShown_[static_cast<std::size_t>(t)];
        // Removing entries can leave the index past the end. With eight entries and index 7,
        // dropping one leaves seven, and 7 >= 7 resets it to 0. An empty table also gives 0.
        if (first >= table.GetCount())
            first = 0;
        table.SetSelection(first);
        // Seven entries are already enough to show the spinner.
        spinners_[static_cast<std::size_t>(t)]->Show(table.GetCount() >= kScrollFrom);
    }
    // Must follow the loop, as the view is picked by the number of rows just filled in.
    ChooseView();
}

void TransTablePage::ChooseView()
{
    // Four entries still show as pictures; a fifth switches to the lists.
    showsPictures_ = tables_[0]->GetCount() <= kRows;
    const bool twoColumns = TwoColumns(gameworld::TableMode());
    if (showsPictures_)
        Layout();
    for (int row = 0; row < kRows; ++row) {
        pictures_[static_cast<std::size_t>(row)]->Show(showsPictures_);
        names_[static_cast<std::size_t>(row)]->Show(showsPictures_);
    }
    tables_[0]->Show(!showsPictures_);
    // In the list view the second table shows in every mode, in the picture view only in the
    // two-column modes.
    tables_[1]->Show(!showsPictures_ || twoColumns);
}

void TransTablePage::Layout()
{
    const std::vector<gameworld::TableEntryView> entries = gameworld::TableEntries(0);
    const int n = static_cast<int>(entries.size());
    // The pictures fill up towards the right: one entry starts at 425 - 100 = 325, four start at
    // 25, and the last is at 325 either way.
    int x = 425 - kRowStep * n;
    for (int row = 0; row < kRows; ++row) {
        HotPicture& picture = *pictures_[static_cast<std::size_t>(row)];
        Label& name = *names_[static_cast<std::size_t>(row)];
        if (row >= n) {
            // Image -1 also marks the row as empty for OnRowClick, which ignores clicks on it.
            picture.SetImage(-1);
            picture.SetSize(0, 0);
            name.SetText(u"");
            continue;
        }
        const gameworld::TableEntryView& entry = entries[static_cast<std::size_t>(row)];
        int image = gameworld::TableEntryPicture(entry.key, entry.text);
        if (image < 0)
            image = LoadPictureNow(kPictures[2]);
        picture.SetImage(image);
        // The count is shown only above one: three of "Rope" read "3 Rope", a single one just
        // "Rope".
        const std::u16string shown =
            entry.count > 1 ? platform::FillFormat(u"%d %s", {entry.count, std::u16string_view(entry.key)})
                            : entry.key;
        name.SetText(shown);
        picture.SetPos(x, kPictureTop);
        const int nameWidth = ui::MeasureText(0, shown, 0).width;
        // Centres the name under its picture; a name wider than the picture starts left of it.
        // With widths 60 and 80 the offset is -10.
        name.SetPos(x + (picture.Width() - nameWidth) / 2, kNameTop);
        x += kRowStep;
    }
}

void TransTablePage::TakeFromEntry(int index, int button)
{
    gameworld::RemoveTableCount(0, index, button == kMouseRight ? kRightClickAmount : 1);
    // Below seven entries Sync hides the spinner, so the player could no longer scroll back; the
    // list returns to its top. This must happen before Sync applies the index.
    if (static_cast<int>(gameworld::TableEntries(0).size()) < kScrollFrom)
        firstShown_[0] = 0;
    Sync();
}

void TransTablePage::OnChange(std::u16string_view, const EventArgs& args)
{
    if (auto* page = reinterpret_cast<TransTablePage*>(args.param))
        page->TakeFromEntry(args.value, args.button);
}

void TransTablePage::OnRowClick(std::u16string_view, const EventArgs& args)
{
    GameUIManager* pages = GameUIManager::Instance();
    auto* page = pages ? static_cast<TransTablePage*>(pages->Page(kTransTablePage)) : nullptr;
    const auto row = static_cast<int>(args.param);
    // The row is checked before it indexes the array, and the page before it is used, so the order
    // of these tests matters.
    if (!page || row < 0 || row >= kRows || page->pictures_[static_cast<std::size_t>(row)]->Image() < 0)
        return;
    page->TakeFromEntry(row, args.button);
}

void TransTablePage::OnScroll(std::u16string_view, const EventArgs& args)
{
    auto* page = reinterpret_cast<TransTablePage*>(args.param);
    if (!page)
        return;
    // The event does not say which spinner moved, so both tables are set from their own index; the
    // unmoved one keeps its place.
    for (std::size_t t = 0; t < 2; ++t)
        page->tables_[t]->SetSelection(page->firstShown_[t]);
}
