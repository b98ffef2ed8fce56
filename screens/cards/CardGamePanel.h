// CardGamePanel: the casino's blackjack page, a full-screen panel ("cardgame") over the game screen
// with the table, the dealer and the buttons of each phase of a round. It plays with the human
// player's MoneyScore and changes nothing else of the game world.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "framework/ui/UIFactory.h"

class CardGame;
class DealerChat;
class DealerVideo;
class EventEngine;
class Label;
class Button;
struct EventArgs;

// What the table asks of the in-game page manager while it opens and closes. Every call is
// optional: a page without a host simply skips them.
class CardTableHost
{
public:
    virtual ~CardTableHost() = default;
    // Off while the table is open: the other pages and their shortcuts take no input.
    virtual void SetPagesEnabled(bool enabled) = 0;
    // After the table closes by its own button: the shown pages are refreshed and the default
    // pages (map, toolbar, tutorial) come back.
    virtual void RefreshShown() = 0;
    virtual void CloseAllPages(bool all) = 0;
};

class CardGamePanel : public UIFactory
{
public:
    static constexpr const char16_t* kVideoFile = u"GameData\\Movie\\CasinoGuy.dat";
    // The pictures the page and its table load at once (the card faces are read at their first draw).
    static constexpr std::array<std::u16string_view, 9> kPictures{
        u"menu\\CardGameBk.pic",       u"menu\\CardLoadMsg.pic",      u"menu\\chip10.pic",
        u"menu\\chip25.pic",           u"menu\\chip100.pic",          u"GameData\\Cards\\card.pic",
        u"GameData\\Cards\\Bet10.pic", u"GameData\\Cards\\Bet25.pic", u"GameData\\Cards\\Bet100.pic",
    };

    CardGamePanel();
    ~CardGamePanel() override;

    // The page manager's face of the table.
    void SetHost(CardTableHost* host) { host_ = host; }
    // Opens the table on the running game's human player; nothing without one.
    void Open(EventEngine& engine);
    // Opens the table on any money (the human player's MoneyScore in game).
    void OpenWithMoney(std::int32_t& money);
    // Hides the table and leaves the round as it stands (the page manager closing its pages).
    void Close() { Show(false); }
    bool IsOpen() const { return IsShown(); }
    // Once per frame: the controls tick with the UI manager, so there is nothing more to do; kept
    // so that the page manager drives every page alike.
    void Update() {}

    // Showing starts a fresh shoe and puts the money counter on the money; hiding stops the video
    // and unloads the card faces.
    void Show(bool show) override;
    void Build() override;

    // Exactly one of the three is true.
    void SetPhase(bool betting, bool finished, bool playing);
    void FinishRound();

    static void OnNewRound(std::u16string_view name, const EventArgs& args);
    static void OnDeal(std::u16string_view name, const EventArgs& args);
    static void OnHit(std::u16string_view name, const EventArgs& args);
    static void OnStay(std::u16string_view name, const EventArgs& args);
    static void OnDouble(std::u16string_view name, const EventArgs& args);
    static void OnChip(std::u16string_view name, const EventArgs& args);
    static void OnRebet(std::u16string_view name, const EventArgs& args);
    static void OnClearBets(std::u16string_view name, const EventArgs& args);
    static void OnInsurance(std::u16string_view name, const EventArgs& args);
    static void OnClose(std::u16string_view name, const EventArgs& args);

    CardGame* Table() const { return table_; }
    DealerChat* Chat() const { return chat_; }
    DealerVideo* Video() const { return video_; }
    bool PicturesLoaded() const { return picturesLoaded_; }

private:
    using Handler = void (*)(std::u16string_view, const EventArgs&);
    Label* LabelButton(std::u16string_view name, int x, int y, std::u16string_view text, Handler handler);
    static CardGamePanel& PageOf(const EventArgs& args);
    void Say(std::u16string_view sentence);
    void SetMessages(std::u16string_view msg, std::u16string_view wl);
    void ShowControl(std::u16string_view name, bool show);
    void EnableChips(bool enable);
    void OpenVideo();

    CardTableHost* host_ = nullptr;
    bool picturesLoaded_ = false;
    CardGame* table_ = nullptr;
    DealerChat* chat_ = nullptr;
    DealerVideo* video_ = nullptr;
    Label* msg_ = nullptr;
    Label* wl_ = nullptr;
};
