// The quest page.
#include "screens/game/QuestPanel.h"

#include "core/StringTable.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/WorldAccess.h"

namespace {

// Fills the quest page from a QuestSource and handles the clicks on it. Event 1 asks the source
// for the running quest: if there is one, its title is shown without the rows, otherwise Fill
// lists the next open quest of each chain. A click on an open row accepts that chain's quest and,
// on success, raises event 1 again, which reads the source afresh. Build must come first, because
// showing and filling use the labels it creates.
constexpr int kRowX = 312;
constexpr int kFirstRowY = 300;
constexpr int kRowStep = 50;
constexpr int kRowWidth = 400;
// With three rows from 300 in steps of 50, the rows end at 450 and the close label sits at 470.
constexpr int kCloseY = kFirstRowY + QuestPanel::kChains * kRowStep + 20;
constexpr int kCloseText = 318;
constexpr std::u16string_view kRowNames[QuestPanel::kChains] = {u"quest_0", u"quest_1", u"quest_2"};

class GameQuestSource : public QuestSource
{
public:
    bool CurrentTitle(std::u16string& title) override { return gameworld::CurrentQuestTitle(title); }
    bool NextOpenTitle(int chain, std::u16string& title) override
    {
        return gameworld::NextOpenQuestTitle(chain, title);
    }
    bool Accept(int chain) override { return gameworld::AcceptQuest(chain); }
};

// The click handlers are static, so each control carries the page's address as its param and the
// handler casts it back. The page must still exist whenever a click arrives.
std::uintptr_t AsParam(QuestPanel* page)
{
    return reinterpret_cast<std::uintptr_t>(page);
}

} // namespace

QuestSource& WorldQuestSource()
{
    static GameQuestSource source;
    return source;
}

QuestPanel::QuestPanel() : source_(&WorldQuestSource()) {}

void QuestPanel::SetSource(QuestSource* source)
{
    // The page keeps a bare pointer, so a source given here must outlive its use; null goes back
    // to the game's own source.
    source_ = source ? source : &WorldQuestSource();
}

void QuestPanel::Build()
{
    CreatePanel(u"quest", -1, 0, 0)->SetSize(ui::kScreenWidth, ui::kScreenHeight);
    for (int c = 0; c < kChains; ++c) {
        Label* row = CreateLabel(kRowNames[c], kRowX, kFirstRowY + c * kRowStep, kRowWidth, u"", true);
        row->SetHandler(kEventClick, &QuestPanel::OnRow, AsParam(this));
        rows_[static_cast<std::size_t>(c)] = row;
    }
    // This label lies exactly over the first row, so the two must not be visible together; OnEvent
    // hides the rows before showing it.
    current_ = CreateLabel(u"current_quest", kRowX, kFirstRowY, kRowWidth, u"", true);
    close_ = CreateLabel(u"close", kRowX, kCloseY, kRowWidth, StringTable::Instance().Get(kCloseText), false);
    close_->SetHandler(kEventClick, &QuestPanel::OnCloseClick, AsParam(this));
    HideRows();
}

void QuestPanel::OnEvent(int event)
{
    if (event != 1)
        return;
    ++openings;
    std::u16string title;
    if (!source_->CurrentTitle(title)) {
        Fill();
        return;
    }
    HideRows();
    current_->Show(true);
    close_->Show(true);
    current_->SetText(title);
}

void QuestPanel::HideRows()
{
    for (Label* row : rows_)
        row->Show(false);
    current_->Show(false);
    close_->Show(false);
}

void QuestPanel::Fill()
{
    HideRows();
    for (Label* row : rows_)
        row->Show(true);
    close_->Show(true);
    for (int c = 0; c < kChains; ++c) {
        Label* row = rows_[static_cast<std::size_t>(c)];
        std::u16string title;
        const bool open = source_->NextOpenTitle(c, title);
        // A chain with no open quest keeps its row but shows the fixed text, and disabling the row
        // makes OnRow pass over it.
        row->SetText(open ? std::u16string_view(title) : kAllCompleted);
        row->Enable(open);
    }
}

void QuestPanel::Close()
{
    GameUIManager* pages = GameUIManager::Instance();
    // With no active request there is nothing to end, so the modal loop is left alone.
    if (!pages || !pages->RequestActive())
        return;
    if (UIManager* ui = UIManager::Instance())
        ui->EndModal(0);
    pages->EndRequest();
}

void QuestPanel::OnRow(std::u16string_view name, const EventArgs& args)
{
    auto* page = reinterpret_cast<QuestPanel*>(args.param);
    if (!page)
        return;
    for (int c = 0; c < kChains; ++c) {
        Label* row = page->rows_[static_cast<std::size_t>(c)];
        if (name != kRowNames[c] || !row->IsVisible() || !row->IsEnabled())
            continue;
        page->index_ = c;
        // The accepted quest now runs: the page shows it in place of the rows.
        if (page->source_->Accept(c))
            page->OnEvent(1);
        return;
    }
}

void QuestPanel::OnCloseClick(std::u16string_view, const EventArgs& args)
{
    if (auto* page = reinterpret_cast<QuestPanel*>(args.param))
        page->Close();
}
