// The blackjack page: building, opening and closing, the phases of a round and the click handlers.
#include "screens/cards/CardGamePanel.h"

#include <memory>

#include "framework/app/GameApp.h"
#include "framework/app/GameSettings.h"
#include "framework/graphic/Engine.h"
#include "framework/media/AmbientSounds.h"
#include "framework/media/Jukebox.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "platform/Format.h"
#include "screens/cards/CardTable.h"
#include "world/EventEngine.h"
#include "world/Player.h"

namespace {

// Runs the blackjack page as a small state machine with a betting, a playing and a finished phase.
// Build creates the controls once and hands the page's address to the clickable ones; a click
// handler gets the page back from its event, changes the CardGameModel held by the table control,
// then updates the dealer's sentence, the messages or the phase as needed. Stay, double, and a hit
// or deal that decides the round all end in FinishRound. Build has to come before opening, and the
// money has to be bound before Show, which copies it into the counter and unbinds it on hiding.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr int kStrokeFont = 6;
constexpr int kLabelButtonWidth = 300;
constexpr int kJukeboxNextTrack = 2;
using ui::kScreenHeight, ui::kScreenWidth;

constexpr const char16_t* kNotEnoughMoney = u"You don't have enough money!";

// Without an engine the identifier is -1, and Build passes it on to the controls like any other.
int LoadNow(const char16_t* path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

} // namespace

CardGamePanel::CardGamePanel()
{
    textColour = 0xFF000000;
    hoverColour = 0xFF3CFF41;
    thirdColour = 0xFF000000;
    font = 3;
    style = 0;
}

CardGamePanel::~CardGamePanel() = default;

CardGamePanel& CardGamePanel::PageOf(const EventArgs& args)
{
    // The parameter is the page address given to SetHandler in LabelButton and Build, so the cast
    // holds only for controls registered that way.
    return *reinterpret_cast<CardGamePanel*>(args.param);
}

Label* CardGamePanel::LabelButton(std::u16string_view name, int x, int y, std::u16string_view text,
                                  Handler handler)
{
    Label* label = CreateLabel(name, x, y, kLabelButtonWidth, text, false);
    label->SetHoverColor(true, hoverColour);
    label->SetHandler(kEventClick, handler, reinterpret_cast<std::uintptr_t>(this));
    return label;
}

void CardGamePanel::Build()
{
    // A second pass would create every control again and point table_, chat_ and the others at the
    // new set.
    if (panel_)
        return;
    CreatePanel(u"cardgame", LoadNow(u"menu\\CardGameBk.pic"), 0, 0);
    // The table covers the whole logical screen whatever the background's size, so that every
    // click over it lands on it and none on the game pages below.
    panel_->SetSize(kScreenWidth, kScreenHeight);

    auto table = std::make_unique<CardGame>();
    table->SetFont(kStrokeFont, 0);
    table->SetColor(kWhite);
    // The panel takes ownership; table_, like chat_ and video_ below, is a plain pointer that must
    // not be used after the panel is gone.
    table_ = panel_->Add(std::move(table));

    // The nine labels share four places, at heights 620, 640, 660 and 680. SetPhase shows at most
    // one label per place, for example hit while playing, deal while betting and new when
    // finished, so a new label needs a free place or a phase of its own.
    LabelButton(u"new", 345, 620, u"- Start New Round", &OnNewRound);
    LabelButton(u"hit", 345, 620, u"- Hit Me!", &OnHit);
    LabelButton(u"deal", 345, 620, u"- Deal!", &OnDeal);
    LabelButton(u"stay", 345, 640, u"- Stay...", &OnStay);
    LabelButton(u"clear", 345, 640, u"- Clear Bets", &OnClearBets);
    LabelButton(u"double", 345, 660, u"- Double!", &OnDouble);
    LabelButton(u"rebet", 345, 660, u"- Rebet", &OnRebet);
    LabelButton(u"inc", 345, 680, u"- Buy Insurance", &OnInsurance);
    LabelButton(u"close", 345, 680, u"- Finish Playing", &OnClose);

    auto chat = std::make_unique<DealerChat>(u"dealerChat");
    chat->SetPos(36, 185);
    chat->SetSize(165, 85);
    chat->SetFont(font, style);
    chat->SetWrap(true);
    chat->SetHoverColor(false, kWhite);
    chat->SetCursorChar(u'_');
    chat->SetColor(kWhite);
    chat->SetText(u"");
    chat_ = panel_->Add(std::move(chat));

    video_ = panel_->Add(std::make_unique<DealerVideo>(u"scene", true, true));

    CreatePicture(u"load", LoadNow(u"menu\\CardLoadMsg.pic"), 360, 350);

    struct Chip
    {
        const char16_t* name;
        const char16_t* picture;
        int x, y;
    };
    // The names are more than labels: OnChip derives the chip's value from them and EnableChips
    // looks the buttons up by them, so all three places must agree.
    const Chip chips[] = {{u"chip10", u"menu\\chip10.pic", 66, 461},
                          {u"chip25", u"menu\\chip25.pic", 101, 496},
                          {u"chip100", u"menu\\chip100.pic", 143, 524}};
    for (const Chip& chip : chips) {
        Button* button = CreateButton(chip.name, LoadNow(chip.picture), chip.x, chip.y, -1, -1);
        button->SetHandler(kEventClick, &OnChip, reinterpret_cast<std::uintptr_t>(this));
    }

    // Loops over the addresses of the two members so that each created label is stored directly in
    // msg_ or wl_; isMsg then selects the name and the position.
    for (Label** label : {&msg_, &wl_}) {
        const bool isMsg = label == &msg_;
        *label = CreateLabel(isMsg ? u"msg" : u"wl", isMsg ? 290 : 445, isMsg ? 320 : 215, kLabelButtonWidth,
                             u"", false);
        (*label)->SetFont(kStrokeFont, style);
        (*label)->SetColor(kWhite);
    }

    // The page starts as if a round had just ended: only New Round and Finish Playing are offered,
    // and the chips are disabled.
    SetPhase(false, true, false);
}

void CardGamePanel::Open(EventEngine& engine)
{
    if (Player* human = engine.Human())
        OpenWithMoney(human->moneyScore);
}

void CardGamePanel::OpenWithMoney(std::int32_t& money)
{
    // While the table is shown the call is ignored, so the money of a running round cannot be
    // exchanged for another.
    if (!panel_ || IsShown())
        return;
    // Only the address is kept, so the caller's variable must outlive the time the table is open.
    table_->Model().BindMoney(&money);
    Show(true);
}

void CardGamePanel::Show(bool show)
{
    // A repeated Show(true) would otherwise reshuffle the shoe and reset the messages in the
    // middle of a round.
    if (!panel_ || show == IsShown())
        return;
    // Comes before the loading below, because the panel must already be visible for the extra
    // frame to show the loading picture.
    UIFactory::Show(show);
    CardGameModel& model = table_->Model();
    if (!show) {
        if (host_)
            host_->SetPagesEnabled(true);
        video_->Stop();
        table_->FreePictures();
        // Nothing of the game may be reached while the table is closed: the game can end meanwhile.
        model.BindMoney(nullptr);
        return;
    }
    // Runs at the first opening only: closing unloads the card faces but leaves this flag set, and
    // the suit tables keep their picture identifiers.
    if (!picturesLoaded_) {
        // One frame with the loading picture before the pictures load.
        if (GameApp* app = GameApp::Instance())
            app->Render();
        table_->LoadPictures();
        ShowControl(u"load", false);
        picturesLoaded_ = true;
    }
    SetMessages(u"", u"");
    Say(u"Click on New Round to begin...");
    // Has to follow LoadPictures: cards take their face pictures from the suit tables when the
    // shoe is rebuilt, so a shoe built earlier would carry none of them.
    model.shoe.Shuffle();
    // Starts the counter at rest; otherwise it would walk from the amount of the last opening to
    // the present one.
    model.displayedMoney = model.Money();
    if (host_)
        host_->SetPagesEnabled(false);
    if (const GameSettings* settings = GameSettings::Instance(); settings && settings->videos)
        OpenVideo();
}

void CardGamePanel::OpenVideo()
{
    // A video that cannot be played leaves the dealer's picture empty; the table plays on.
    video_->Open(kVideoFile);
    // Must come after Open, which on success sets the control to the video's own size.
    video_->SetSize(220, 165);
    video_->SetPos(10, 8);
    video_->Seek(0.0);
}

void CardGamePanel::ShowControl(std::u16string_view name, bool show)
{
    if (Control* control = panel_->FindControl(name))
        control->Show(show);
}

// Outside the betting phase the chips stay visible but are disabled, unlike the labels, which are
// hidden.
void CardGamePanel::EnableChips(bool enable)
{
    for (const char16_t* name : {u"chip10", u"chip25", u"chip100"})
        if (Control* control = panel_->FindControl(name))
            control->Enable(enable);
}

void CardGamePanel::Say(std::u16string_view sentence)
{
    chat_->SetText(sentence);
}

void CardGamePanel::SetMessages(std::u16string_view msg, std::u16string_view wl)
{
    msg_->SetText(msg);
    wl_->SetText(wl);
}

void CardGamePanel::SetPhase(bool betting, bool finished, bool playing)
{
    const CardGameModel& model = table_->Model();
    ShowControl(u"new", finished);
    ShowControl(u"deal", betting);
    ShowControl(u"clear", betting);
    ShowControl(u"hit", playing);
    ShowControl(u"stay", playing);
    ShowControl(u"double", playing);
    // The count is checked first because GetCard returns an Ace for an index out of range, so an
    // empty dealer's hand would look like one worth insuring.
    ShowControl(u"inc", playing && model.dealer.Count() > 0 && model.dealer.GetCard(0).rank == kAce);
    const std::int32_t previous = model.previousBet.Value();
    // The amount is written into the label each time betting begins: a previous bet of one 10 and
    // one 25 reads "- Rebet (35$)". With a previous bet of 0 the label stays hidden and keeps its
    // old text.
    if (Control* rebet = panel_->FindControl(u"rebet")) {
        if (betting && previous > 0)
            rebet->SetText(platform::FormatWide("- Rebet (%d$)", previous));
        rebet->Show(betting && previous > 0);
    }
    ShowControl(u"close", betting || finished);
    EnableChips(betting);
}

void CardGamePanel::FinishRound()
{
    CardGameModel& model = table_->Model();
    // Settle pays the money as well as giving the result, so it must run once per round. The
    // finished phase set at the end hides the buttons that could bring it here again.
    switch (model.Settle()) {
    case kResultWin:
        wl_->SetText(u"You Win!");
        // With a 21 or a blackjack the calling handler has already said its own sentence, which
        // must not be overwritten; only a win with an open hand needs one here.
        if (model.player.state == kHandOpen)
            Say(u"You win the game! Click on New Round to play again.");
        break;
    case kResultLose:
        wl_->SetText(u"You Lose.");
        // OnHit has already announced a bust, so that sentence stays.
        if (model.player.state != kHandBust)
            Say(u"You lose the game. Do you want to play again?");
        break;
    case kResultInsuranceWon:
        wl_->SetText(u"Even.");
        Say(u"You win the Insurance Bet.");
        break;
    case kResultPush:
        wl_->SetText(u"Push...");
        Say(u"It's a Push! The game is drawn.");
        break;
    }
    SetPhase(false, true, false);
}

void CardGamePanel::OnNewRound(std::u16string_view, const EventArgs& args)
{
    CardGamePanel& page = PageOf(args);
    page.SetMessages(u"", u"");
    page.table_->Model().ResetRound();
    page.Say(u"Plese select your bet and then click on Deal to start the game!");
    page.SetPhase(true, false, false);
}

void CardGamePanel::OnDeal(std::u16string_view, const EventArgs& args)
{
    CardGamePanel& page = PageOf(args);
    CardGameModel& model = page.table_->Model();
    // Leaves the betting phase as it is, so chips can still be placed.
    if (model.bet.Value() == 0) {
        page.Say(u"You need to bet before you could play. You could bet 10$ up to 300$");
        return;
    }
    model.Deal();
    // Follows Deal because SetPhase reads the dealer's first card to decide whether insurance is
    // offered.
    page.SetPhase(false, false, true);
    switch (model.player.state) {
    case kHandBlackjack:
        page.msg_->SetText(u"BlackJack!!");
        // Spoken before FinishRound, so that a push, a loss or a won insurance can replace the
        // sentence with its own.
        page.Say(u"You got a Blackjack! You win the game!");
        page.FinishRound();
        break;
    // On two cards this is an Ace with a Ten, 11 + 10 = 21; an Ace with a picture card takes the
    // case above.
    case kHandTwentyOne:
        page.msg_->SetText(u"Got 21!");
        page.Say(u"You got a Blackjack! You win the game!");
        page.FinishRound();
        break;
    default:
        if (model.dealer.GetCard(0).rank == kAce)
            page.Say(u"Do you want to buy insurance against Dealer's Blackjack?");
        else
            page.Say(u"Do yu want to Hit or Stay the game?");
        break;
    }
}

void CardGamePanel::OnHit(std::u16string_view, const EventArgs& args)
{
    CardGamePanel& page = PageOf(args);
    CardGameModel& model = page.table_->Model();
    model.player.AddCard(model.shoe.DrawCard());
    switch (model.player.state) {
    case kHandBust:
        page.msg_->SetText(u"Busted!!");
        page.Say(u"You are Busted! You lose you bet");
        page.FinishRound();
        break;
    case kHandTwentyOne:
    case kHandBlackjack:
        page.msg_->SetText(u"Got 21!");
        page.Say(u"You got a 21! You win the game!");
        page.FinishRound();
        break;
    default:
        page.Say(u"Do you want to Hit or Stay?");
        break;
    }
}

void CardGamePanel::OnStay(std::u16string_view, const EventArgs& args)
{
    PageOf(args).FinishRound();
}

void CardGamePanel::OnDouble(std::u16string_view, const EventArgs& args)
{
    CardGamePanel& page = PageOf(args);
    // Doubling brings exactly one more card, so the round is settled at once. When it is refused,
    // the playing phase continues and the player can still hit or stay.
    if (page.table_->Model().DoubleDown())
        page.FinishRound();
    else
        page.Say(kNotEnoughMoney);
}

void CardGamePanel::OnInsurance(std::u16string_view, const EventArgs& args)
{
    CardGamePanel& page = PageOf(args);
    if (!page.table_->Model().BuyInsurance())
        page.Say(kNotEnoughMoney);
}

void CardGamePanel::OnRebet(std::u16string_view, const EventArgs& args)
{
    CardGamePanel& page = PageOf(args);
    // The result is also true when chips already lie on the bet, so clicking again gives no
    // message.
    if (!page.table_->Model().RepeatBet())
        page.Say(kNotEnoughMoney);
}

void CardGamePanel::OnClearBets(std::u16string_view, const EventArgs& args)
{
    PageOf(args).table_->Model().ClearBet();
}

void CardGamePanel::OnChip(std::u16string_view name, const EventArgs& args)
{
    CardGamePanel& page = PageOf(args);
    // An unknown name becomes 0, which the model rejects as NotAChip, and nothing is said.
    const std::int32_t value = name == u"chip10" ? 10 : name == u"chip25" ? 25 : name == u"chip100" ? 100 : 0;
    // The money is checked before the limit: with 50 left and 275 on the bet, a 100 chip is
    // reported as too expensive, not as over the limit.
    switch (page.table_->Model().PlaceChip(value)) {
    case ChipResult::NotEnoughMoney:
        page.Say(kNotEnoughMoney);
        break;
    case ChipResult::OverLimit:
        page.Say(u"You can only bet up to 300$ maximum...");
        break;
    case ChipResult::Placed:
    case ChipResult::NotAChip:
        break;
    }
}

void CardGamePanel::OnClose(std::u16string_view, const EventArgs& args)
{
    CardGamePanel& page = PageOf(args);
    CardGameModel& model = page.table_->Model();
    // A bet placed but not yet dealt is still the player's stake and goes back to the money; a
    // dealt bet has been settled already. Nothing is offered for a rebet at the next opening.
    if (model.player.Count() == 0)
        model.ClearBet();
    // Clears the counts without paying, since the stake has by now been either returned or
    // settled.
    model.bet.ClearCounts();
    model.previousBet.ClearCounts();
    model.ResetRound();
    model.SetPeek(false);
    page.SetPhase(false, true, false);
    page.Say(u"");
    // Has to come after ClearBet: hiding unbinds the money, and a stake returned later would be
    // lost.
    page.Show(false);
    if (page.host_) {
        page.host_->RefreshShown();
        page.host_->CloseAllPages(false);
        page.host_->SetPagesEnabled(true);
    }
    if (Jukebox* jukebox = Jukebox::Instance())
        jukebox->SetMode(kJukeboxNextTrack);
    if (AmbientSounds* ambient = AmbientSounds::Instance())
        ambient->SetEnabled(true);
}
