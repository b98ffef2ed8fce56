// The quest page: the quest that runs now, or the next open quest of each of the three chains,
// one of which the player can take on.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"

class Label;

// Where the page reads the quests: the running game, or a test's fake.
class QuestSource
{
public:
    virtual ~QuestSource() = default;
    virtual bool CurrentTitle(std::u16string& title) = 0;
    virtual bool NextOpenTitle(int chain, std::u16string& title) = 0;
    // The chain becomes current and its quest's "accept" event runs.
    virtual bool Accept(int chain) = 0;
};

QuestSource& WorldQuestSource();

// Page 13, shown modally when a script asks for the quest list.
class QuestPanel : public GameUI
{
public:
    static constexpr int kChains = 3;
    static constexpr std::u16string_view kAllCompleted = u"All Quests Comepleted";

    QuestPanel();
    void Build() override;
    // Event 1: the page is about to be shown.
    void OnEvent(int event) override;
    void HideRows();
    void Fill();
    // The close control: ends the modal loop and the page manager's request.
    void Close();

    void SetSource(QuestSource* source);
    Label* Row(int chain) const { return rows_[static_cast<std::size_t>(chain)]; }
    Label* CurrentLabel() const { return current_; }
    Control* CloseControl() const { return close_; }
    int openings = 0;

private:
    static void OnRow(std::u16string_view name, const EventArgs& args);
    static void OnCloseClick(std::u16string_view name, const EventArgs& args);

    QuestSource* source_;
    std::array<Label*, kChains> rows_{};
    Label* current_ = nullptr;
    Control* close_ = nullptr;
    int index_ = -1; // the chain whose row was chosen last; -1 for none
};
