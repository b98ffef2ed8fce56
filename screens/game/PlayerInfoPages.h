// The two full-screen pages the toolbar opens over the map: the player's ledger and the shop of
// wealth items.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/ui/Control.h"
#include "framework/ui/MsgBox.h"
#include "screens/game/GameUI.h"
#include "screens/game/WorldAccess.h"

class ItemCtrl;
class Label;
class Picture;
class StatusBar;

// The pictures the player info and wealth pages load, for the data build and for tests.
inline constexpr std::array<std::u16string_view, 6> kLedgerPagePictures{
    u"menu\\PlayerInfoBk.pic", u"menu\\tooltip.pic", u"menu\\LevelBarLong.pic",
    u"menu\\HealthBar.pic",    u"menu\\button.pic",  u"menu\\WealthBk.pic",
};

class PlayerInfoPage : public GameUI
{
public:
    PlayerInfoPage();
    void Build() override;
    // Showing installs the page's tooltip label and refreshes; hiding releases the background.
    void Show(bool show) override;
    void Refresh() override;
    static void OnClose(std::u16string_view name, const EventArgs& args);

    // The counter rows, "daily" first; each has a value and a total label.
    static constexpr std::size_t kCounterRows = 9;

private:
    Label* tooltip_ = nullptr;
    Picture* avatar_ = nullptr;
    Label* name_ = nullptr;
    StatusBar* style_ = nullptr;
    StatusBar* intellect_ = nullptr;
    StatusBar* skill_ = nullptr;
    StatusBar* health_ = nullptr;
    Label* maxGang_ = nullptr;
    // money, wealth, korv, bonus: the score and its change since the previous day.
    std::array<Label*, 4> scores_{};
    std::array<Label*, 4> changes_{};
    std::array<Label*, kCounterRows> values_{};
    std::array<Label*, kCounterRows> totals_{};
    Label* tax_ = nullptr;
    Label* profit_ = nullptr;
    Label* profitTotal_ = nullptr;
};

class WealthItemPanel : public GameUI
{
public:
    void Build() override;
    // Showing refreshes and leaves no tooltips; hiding releases the background and item pictures.
    void Show(bool show) override;
    void Refresh() override;
    static void OnClose(std::u16string_view name, const EventArgs& args);
    // Event 3 of the item board: the record's value is the index of the picked wealth item.
    static void OnBuy(std::u16string_view name, const EventArgs& args);

    ItemCtrl* Board() const { return board_; }
    Label* BonusLabel() const { return bonus_; }

private:
    void Buy(int index);
    MsgBox& Box();

    ItemCtrl* board_ = nullptr;
    Label* bonus_ = nullptr;
    // The board's source, read again at every refresh; it outlives the board's use of it.
    std::vector<gameworld::WealthBoardItem> items_;
    std::unique_ptr<MsgBox> box_;
};
