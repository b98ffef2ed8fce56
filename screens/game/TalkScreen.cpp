// The talk screen.
#include "screens/game/TalkScreen.h"

#include "core/StringTable.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Panel.h"
#include "platform/Text.h"
#include "screens/game/ActivityPanel.h"
#include "screens/game/BusinessDetail.h"
#include "screens/game/CitizenDetail.h"
#include "screens/game/DropPicture.h"
#include "screens/game/GameCtrl.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/TutorialPage.h"

namespace {

// Runs a talk with one citizen, whose identifier in partner_ is the state that the methods share.
// SetCitizen stores it, opens the matching detail page, makes contact, shows the greeting and sets
// up the activity panel. Greetings, idle words and answers to gifts all pass through ShowReply,
// which puts the text in the chat and sends a clip to the citizen detail page. Items dropped on
// the avatar or chat arrive in OnGiveItem, which lets GiveItem decide. Hiding the screen resets
// the partner to 0.
const std::u16string& Text(int id)
{
    return StringTable::Instance().Get(id);
}

// Gives -1 when there is no engine, a value that ReleaseTexture ignores.
int LoadPictureNow(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

void ReleaseTexture(int image)
{
    if (graphic::Engine* engine = graphic::Engine::Instance(); engine && image >= 0)
        engine->UnloadImage(image);
}

} // namespace

void TalkScreen::Build()
{
    CreatePanel(u"CitAvatar", -1, 292, 10);
    // The avatar takes drops, so it takes the mouse.
    auto avatar = std::make_unique<DropPicture>(u"Talk_Avatar");
    // The handler's own param stays 0 because OnGiveItem finds the screen through the page manager
    // and reads the dropped item from the event's param.
    avatar->SetHandler(kEventDrop, &TalkScreen::OnGiveItem, 0);
    avatar_ = GetPanel()->Add(std::move(avatar));
    CreatePicture(u"bk", LoadPictureNow(kPictures[0]), 105, 10);

    auto chat = std::make_unique<ChatCtrl>(u"CitChat");
    chat->SetPos(135, 30);
    chat->SetSize(275, 125);
    chat->SetFont(font, style);
    chat->SetColor(textColour);
    chat->SetWrap(true);
    // Replies carry what scripts put in them: drawn as plain text, never as markup.
    chat->SetPlain(true);
    chat->SetHoverColor(false, hoverColour);
    const std::u16string& cursor = Text(kCursorText);
    // The cursor is a single character, so just the first one of the text is used, and an empty
    // text gives the null character.
    chat->SetCursorChar(cursor.empty() ? u'\0' : cursor[0]);
    chat->SetHandler(kEventDrop, &TalkScreen::OnGiveItem, 0);
    chat_ = GetPanel()->Add(std::move(chat));
    chat_->SetText(Text(kChatText));
    // The panel spans the avatar and the background, so that both take the mouse.
    GetPanel()->SetSize(430, 180);
}

void TalkScreen::Show(bool show)
{
    if (!show)
        partner_ = 0;
    GameUI::Show(show);
}

void TalkScreen::Refresh()
{
    gameworld::CitizenView partner;
    // With no readable partner, the avatar and the detail page keep what they show.
    if (!gameworld::ReadCitizen(partner_, partner))
        return;
    avatar_->SetImage(partner.largeAvatar);
    if (GameUIManager* pages = GameUIManager::Instance())
        if (GameUI* detail = pages->Page(kCitizenDetail))
            detail->Refresh();
}

void TalkScreen::SetCitizen(std::int32_t citizen)
{
    gameworld::CitizenView view;
    // The citizen is read before anything changes, so an identifier that cannot be read leaves the
    // current talk as it was.
    if (!gameworld::ReadCitizen(citizen, view))
        return;
    partner_ = citizen;
    // The old texture is released only when the new citizen uses a different image; otherwise the
    // avatar would go on to draw an image that was just unloaded. Refresh then sets the new image,
    // so it must follow both this and the change of partner_.
    if (avatar_->Image() != view.largeAvatar)
        ReleaseTexture(avatar_->Image());
    Refresh();

    GameUIManager* pages = GameUIManager::Instance();
    if (pages) {
        // A citizen with a business opens the business page in the left slot, any other the
        // citizen page. The casts are unchecked, so each page number must belong to a page of that
        // type.
        if (view.business != 0) {
            static_cast<BusinessDetail*>(pages->Page(kBusinessDetail))->ShowBusiness(view.business);
            pages->OpenPage(kBusinessDetail, kLeftSlot, false);
        } else {
            static_cast<CitizenDetail*>(pages->Page(kCitizenDetail))->ShowStats(citizen);
            pages->OpenPage(kCitizenDetail, kLeftSlot, false);
        }
    }
    // Contact is made before the greeting is read, and the detail page is already open by the time
    // the greeting's clip is played.
    gameworld::ContactCitizen(citizen);
    ShowGreeting();
    if (pages) {
        ActivityPanel* panel = pages->Activities();
        // The tabs of the previous talk are cleared before the group of this citizen's type is
        // added.
        panel->ClearTabs();
        panel->ShowTab(gameworld::TypeGroupKey(citizen));
    }
}

void TalkScreen::SetChatText(int textId)
{
    chat_->SetText(Text(textId));
}

void TalkScreen::ShowGreeting()
{
    const gameworld::ReplyView greeting = gameworld::Greeting(partner_);
    if (!greeting.present) {
        SetChatText(kNoGreetingText);
        return;
    }
    ShowReply(greeting);
}

void TalkScreen::PlayIdle()
{
    const gameworld::ReplyView words = gameworld::IdleWords(partner_);
    if (!words.present) {
        SetChatText(kNoIdleText);
        return;
    }
    ShowReply(words);
}

void TalkScreen::ShowReply(const gameworld::ReplyView& reply)
{
    if (!reply.present)
        return;
    chat_->SetText(reply.text);
    std::u16string clip = reply.clip;
    // A reply without a clip falls back to the one of the partner's type. If the partner cannot be
    // read, the new text stays in the chat and no clip is started.
    if (clip.empty()) {
        gameworld::CitizenView partner;
        if (!gameworld::ReadCitizen(partner_, partner))
            return;
        clip = partner.typeClip;
    }
    if (GameUIManager* pages = GameUIManager::Instance())
        static_cast<CitizenDetail*>(pages->Page(kCitizenDetail))->PlayVideo(clip);
}

bool TalkScreen::GiveItem(std::int32_t citizen, std::int32_t item)
{
    const gameworld::GiftPlan plan = gameworld::PlanGift(citizen, item);
    // An empty path means that the citizen does not take the item, so neither the tutorial nor an
    // activity is touched.
    if (plan.activityPath.empty())
        return false;
    GameUIManager* pages = GameUIManager::Instance();
    TutorialPage* tutorial = pages ? pages->Tutorial() : nullptr;
    // The tutorial is told of the gift by a key built from the item's major type, before the
    // activity runs.
    if (tutorial && tutorial->IsShown())
        tutorial->Advance(u"give_" + plan.majorType);
    // A gift whose activity the scenario lacks was not given: the item stays with the player.
    return gameworld::RunGift(plan.activityPath, item);
}

void TalkScreen::OnGiveItem(std::u16string_view, const EventArgs& args)
{
    GameUIManager* pages = GameUIManager::Instance();
    TalkScreen* talk = pages ? pages->Talk() : nullptr;
    // A drop with no talk open is ignored, without a refusal text.
    if (!talk || talk->partner_ == 0)
        return;
    // Keeps the low 32 bits of the param and reads them as signed, so 0xFFFFFFFF becomes -1 again.
    const auto item = static_cast<std::int32_t>(static_cast<std::uint32_t>(args.param));
    if (!talk->GiveItem(talk->partner_, item)) {
        talk->SetChatText(kRefusedGiftText);
        return;
    }
    // The activity has run by now, so its reply can be read; if there is none, ShowReply leaves
    // the chat unchanged.
    talk->ShowReply(gameworld::CurrentReply());
}
