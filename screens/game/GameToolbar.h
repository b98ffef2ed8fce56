// The toolbar (always on top during play: view buttons, end turn, the player's values, the ten
// category buttons), the resource bar that shows the day's changes and fades, the end-of-turn
// screen the end-of-turn phases drive, and the end-of-game page.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/Timer.h"
#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"

class Button;
class Label;
class Picture;
class RadioButton;
class StatusBar;

// The pictures these pages load, for the data build and for tests.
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

// The day's changes of money, Korvane points and wealth; fades in, holds, fades out and hides.
class ResourceBar : public GameUI
{
public:
    enum FadeState : int
    {
        kFadingIn = 0,
        kFadingOut = 1,
        kHolding = 2,
        kHiding = 3,
    };
    static constexpr int kFadeStep = 20;
    static constexpr std::uint32_t kHoldMs = 4000;
    static constexpr std::uint32_t kGainColour = 0xFF005000;
    static constexpr std::uint32_t kLossColour = 0xFFBE0000;
    static constexpr std::uint32_t kSameColour = 0xFF000000;

    void Build() override;
    // Showing does nothing when none of the three values changed.
    void Show(bool show) override;
    void Refresh() override;
    void UpdateFade();

    int FadeValue() const { return fadeValue_; }
    int State() const { return state_; }
    Label* Value(int i) const { return values_[static_cast<std::size_t>(i)]; }

private:
    std::array<Label*, 3> values_{}; // money, korv, wealth
    int fadeValue_ = 255;
    int state_ = kFadingIn;
    Timer hold_;
};

// The black full-screen picture with the day text between two turns.
class EndTurnScr : public GameUI
{
public:
    static constexpr std::uint32_t kLabelTickMs = 80;

    void Build() override;
    // The label takes the text, is centred on the screen, and the tick count starts again.
    void SetText(std::u16string_view text);
    // Shows or hides the day text.
    void ShowLabel(bool show);
    // The black picture's transparency: 255 invisible, 0 black.
    void SetFade(int fade);
    int Fade() const { return fadeValue; }
    Label* Text() const { return label_; }

    int fadeValue = 255;
    Timer labelTimer;
    int tickCount = 0;

private:
    Picture* picture_ = nullptr;
    Label* label_ = nullptr;
};

// The picture of the game's outcome, shown modally.
class EndGamePanel : public GameUI
{
public:
    static constexpr int kFirstWidth = 640;
    static constexpr int kFirstHeight = 480;

    void Build() override;
    // Shows the outcome's picture in a modal loop.
    void ShowResult(int code);
    // The picture of an outcome code; any code without its own picture is death's.
    static std::u16string_view PictureFor(int code);
    int shownCode = 0;
};
