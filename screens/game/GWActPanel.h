// GWActPanel: the player's orders in a gang war, the rows of the scenario's activity group
// "gangwar". A row of kind 0 opens its sub-group as a new tab, a row of kind 3 goes back to the
// first tab, and any other row is an order that goes to the war by its "ActID". The panel holds
// its groups by their keys, so a new or loaded game never leaves it pointing at a deleted group.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"

class LabelList;

class GWActPanel : public GameUI
{
public:
    static constexpr const char16_t* kRootGroup = u"gangwar";
    static constexpr int kX = 297;
    static constexpr int kY = 569;
    static constexpr const char16_t* kBackground = u"menu\\GWActPanelBk.pic";

    GWActPanel();

    void Build() override;
    // Lists the rows of the open tab again.
    void Refresh() override;
    // Back to the first tab, the root group.
    void ShowRoot();
    // Empties the tabs: a new or loaded game.
    void ClearTabs();

    // An order's "ActID"; gives whether the war accepted it.
    std::function<bool(std::u16string_view actId)> onOrder;

    static void OnAction(std::u16string_view name, const EventArgs& args);

    LabelList* List() const { return list_; }
    const std::vector<std::u16string>& Tabs() const { return tabs_; }
    // The "ActID" of each listed row.
    const std::vector<std::u16string>& RowIds() const { return rowIds_; }
    // Runs the row's choice as a click on it would.
    void ChooseRow(int row);

private:
    LabelList* list_ = nullptr;
    std::vector<std::u16string> tabs_; // group keys; the first is the root group
    std::vector<std::u16string> rowIds_;
};
