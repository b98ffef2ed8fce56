// The transaction table: the basket of an activity that needs goods or people. It draws the
// game's transaction table (the entries the player picked and the scripts read): up to four
// entries of the first table as pictures with their names, more as lists that scroll.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"

class HotPicture;
class Label;
class Spinner;
class VLabelList;

class TransTablePage : public GameUI
{
public:
    static constexpr std::array<std::u16string_view, 3> kPictures{
        u"menu\\TransTableBk.pic", u"menu\\spinner.pic", u"GameData\\AvatarSmall\\Haggle.pic"};
    static constexpr int kRows = 4;
    // Above this many entries a table scrolls with its spinner.
    static constexpr int kScrollFrom = 7;

    void Build() override;
    // The game's table answers the scripts only while select mode is on.
    void SetSelectMode(bool on) override;
    // Draws the game's table again: mode, captions and entries.
    void Refresh() override;

    // Modes 1 and 4 show the left caption and the second table. Both tables are emptied.
    void SetMode(int mode);
    // The right caption ends at x 410; a second text goes to the left caption.
    void SetCaption(std::u16string_view caption, std::optional<std::u16string_view> caption2);
    // A pick of the directory or the inventory.
    void AddItem(std::u16string_view key, std::u16string_view text, int column, int count);
    void ClearTables();
    // Lays out the picture view of the first table's entries.
    void Layout();

    // A pick on the first table: the record's value is the entry, its button the mouse button.
    static void OnChange(std::u16string_view name, const EventArgs& args);
    // A click on picture or name n (the handler's argument).
    static void OnRowClick(std::u16string_view name, const EventArgs& args);

    VLabelList* FirstTable() const { return tables_[0]; }
    VLabelList* SecondTable() const { return tables_[1]; }
    Spinner* FirstSpinner() const { return spinners_[0]; }
    Label* RightCaption() const { return rightCaption_; }
    Label* LeftCaption() const { return leftCaption_; }
    HotPicture* RowPicture(int row) const { return pictures_.at(static_cast<std::size_t>(row)); }
    Label* RowName(int row) const { return names_.at(static_cast<std::size_t>(row)); }
    bool ShowsPictures() const { return showsPictures_; }

private:
    // Takes amount from entry index of the first table (100 for a right click).
    void TakeFromEntry(int index, int button);
    // The two tables' lists from the game's table, and the view that suits the first one.
    void Sync();
    void ChooseView();
    static void OnScroll(std::u16string_view name, const EventArgs& args);

    Label* rightCaption_ = nullptr;
    Label* leftCaption_ = nullptr;
    std::array<VLabelList*, 2> tables_{};
    std::array<Spinner*, 2> spinners_{};
    std::array<int, 2> firstShown_{};
    std::array<Label*, kRows> names_{};
    std::array<HotPicture*, kRows> pictures_{};
    bool showsPictures_ = true;
};
