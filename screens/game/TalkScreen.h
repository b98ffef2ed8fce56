// The talk screen: the partner's large avatar and a chat box in which the partner's words type
// themselves out. Opening a talk fills the partner's detail page, runs its type's "contact" event
// and gives the activity panel the type's group; items dropped on the avatar or the chat are
// gifts (or bribes) for the partner.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"
#include "screens/game/TalkWorld.h"

class ChatCtrl;

class TalkScreen : public GameUI
{
public:
    static constexpr std::array<std::u16string_view, 1> kPictures{u"menu\\TalkScreenBk.pic"};
    // Screen texts: the chat's first text, its cursor character, no greeting, no idle words, and
    // an item the partner does not take.
    static constexpr int kChatText = 80;
    static constexpr int kCursorText = 81;
    static constexpr int kNoGreetingText = 97;
    static constexpr int kNoIdleText = 98;
    static constexpr int kRefusedGiftText = 288;

    void Build() override;
    // Hiding ends the talk: the partner is forgotten.
    void Show(bool show) override;
    // The avatar shows the partner's large avatar, and the citizen detail page follows it.
    void Refresh() override;

    // Opens a talk with the citizen (an identifier; 0 does nothing).
    void SetCitizen(std::int32_t citizen);
    // The partner's identifier; 0 while no talk is open.
    std::int32_t CurrentCitizen() const { return partner_; }
    void ForgetPartner() { partner_ = 0; }

    void ShowGreeting();
    // The partner's type's "idle" event and its words (the activity panel's back row).
    void PlayIdle();
    // Shows a reply variant: its text in the chat and its clip (or the partner type's) in the
    // citizen detail page. A reply that is not present changes nothing.
    void ShowReply(const gameworld::ReplyView& reply);
    // The gift rule: true when the partner takes the item and its give activity ran.
    bool GiveItem(std::int32_t citizen, std::int32_t item);
    // Event 4 of the avatar, the chat and the citizen detail page's drop targets: the record's
    // param is the dropped item's identifier.
    static void OnGiveItem(std::u16string_view name, const EventArgs& args);

    ChatCtrl* Chat() const { return chat_; }
    Picture* Avatar() const { return avatar_; }

private:
    void SetChatText(int textId);

    Picture* avatar_ = nullptr;
    ChatCtrl* chat_ = nullptr;
    std::int32_t partner_ = 0;
};
