// The toolbar: always on top during play, with the view buttons, end turn, the player's values and
// the ten category buttons.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"

class Button;
class Label;
class RadioButton;
class StatusBar;

// The pictures the toolbar, the resource bar, the end-of-turn screen and the end-of-game page
// load, for the data build and for tests.
extern const std::array<std::u16string_view, 37> kFramePagePictures;

class GameToolbar : public GameUI
{
public:
    static constexpr int kCategoryCount = 10;
    static constexpr int kTipCount = 20;
    // The category keys in button order, and each button's first tooltip text.
    static constexpr std::array<std::u16string_view, kCategoryCount> kCategoryKeys{
        u"adv", u"*hgang", u"kv", u"cit", u"obuzz", u"buzz", u"pol", u"smg", u"hptz", u"jailed"};
    static constexpr std::array<int, kCategoryCount> kCategoryTexts{1569, 1571, 1573, 1575, 1577,
                                                                    1579, 1581, 1585, 1589, 1591};
    static constexpr std::uint32_t kTaxColour = 0xFFFA0A0A;

    void Build() override;
    void Show(bool show) override;
    void Refresh() override;
    void SetExpanded(bool expanded);

    // Control handlers; the shortcuts call them with no name and the toolbar as param.
    static void OnToggle(std::u16string_view name, const EventArgs& args);
    static void OnCategoryEnter(std::u16string_view name, const EventArgs& args);
    static void OnCategoryLeave(std::u16string_view name, const EventArgs& args);
    static void OnEndTurn(std::u16string_view name, const EventArgs& args);
    static void OnOwnBusiness(std::u16string_view name, const EventArgs& args);
    static void OnMainMenu(std::u16string_view name, const EventArgs& args);
    static void OnNewspaper(std::u16string_view name, const EventArgs& args);
    static void OnTaskList(std::u16string_view name, const EventArgs& args);
    static void OnContacts(std::u16string_view name, const EventArgs& args);
    static void OnInventory(std::u16string_view name, const EventArgs& args);
    static void OnDirectory(std::u16string_view name, const EventArgs& args);
    static void OnWealthItems(std::u16string_view name, const EventArgs& args);
    static void OnPlayerInfo(std::u16string_view name, const EventArgs& args);

    // The event record the shortcuts hand to the handlers.
    EventArgs ShortcutArgs() const;
    Label* Tip(int index) const { return tips_[static_cast<std::size_t>(index)]; }
    int ClickSound() const { return clickSound_; }
    bool IsExpanded() const;

private:
    void PlayClick() const { PlayPageSound(clickSound_); }

    std::array<Label*, kTipCount> tips_{};
    std::array<Control*, 6> expandable_{};
    Button* showButton_ = nullptr;
    Button* hideButton_ = nullptr;
    Label* tax_ = nullptr;
    StatusBar* suspension_ = nullptr;
    StatusBar* health_ = nullptr;
    Label* money_ = nullptr;
    Label* wealth_ = nullptr;
    Label* korv_ = nullptr;
    Label* turn_ = nullptr;
    Label* tooltip_ = nullptr;
    std::array<RadioButton*, kCategoryCount> categories_{};
    int clickSound_ = -1;
};
