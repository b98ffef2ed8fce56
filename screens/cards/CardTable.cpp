// The blackjack page's controls: the table, the dealer's sentence and the dealer video.
#include "screens/cards/CardTable.h"

#include "framework/graphic/Engine.h"
#include "framework/media/VideoTexture.h"
#include "framework/ui/UIGraphics.h"
#include "platform/Format.h"

namespace {

// Paints the table, types out the dealer's sentences and plays the dealer's video. The table
// control owns the game model and draws it afresh from its current state, while its Update only
// moves the money counter; the rounds themselves are driven from outside through the model.
// LoadPictures has to run before the shoe is built, since it fills the suit tables the cards take
// their pictures from. The chat and the video keep their own progress, which their Update methods
// advance and their Draw methods only read.
constexpr int kCardStepX = 30, kCardStepY = 6;
constexpr int kCardsInFirstRow = 4;
constexpr int kPeekAlpha = 150;
constexpr int kChipStep = 5;

graphic::Engine* Gfx()
{
    return graphic::Engine::Instance();
}

int Load(const char16_t* path)
{
    graphic::Engine* engine = Gfx();
    return engine ? engine->LoadImage(path, true) : -1;
}

} // namespace

// ---- CardGame

CardGame::CardGame() : Control(u"CardGame")
{
    model_.bet.limit = model_.insurance.limit = model_.previousBet.limit = ChipStack::kLimit;
    refresh_.Start(kRefreshMs);
}

CardGame::~CardGame() = default;

void CardGame::LoadPictures()
{
    const int back = Load(u"GameData\\Cards\\card.pic");
    model_.bet.tenPicture = Load(u"GameData\\Cards\\Bet10.pic");
    model_.bet.twentyFivePicture = Load(u"GameData\\Cards\\Bet25.pic");
    model_.bet.hundredPicture = Load(u"GameData\\Cards\\Bet100.pic");
    // The faces are registered once and their identifiers reused. Without an engine the flag stays
    // false, so a later call can still register them.
    if (!facesRegistered_) {
        if (graphic::Engine* engine = Gfx()) {
            for (int suit = 0; suit < kSuitCount; ++suit) {
                std::array<std::int32_t, kRanksPerSuit> pictures{};
                // Ranks start at 1 and the array at 0, so the Ace goes to index 0 and the King to
                // index 12.
                for (int rank = kAce; rank <= kKing; ++rank)
                    pictures[static_cast<std::size_t>(rank - 1)] =
                        engine->LoadImage(CardPicturePath(suit, rank), false);
                model_.shoe.SetSuitPictures(suit, pictures);
            }
            facesRegistered_ = true;
        }
    }
    model_.dealer.mode = kAllButFirstFaceDown;
    model_.dealer.x = 430;
    model_.dealer.y = 30;
    model_.player.mode = kAllFaceUp;
    model_.player.x = 430;
    model_.player.y = 255;
    model_.dealer.back = model_.player.back = back;
}

void CardGame::FreePictures()
{
    graphic::Engine* engine = Gfx();
    // Until the faces are registered the suit tables hold only zeros, which must not be unloaded
    // as if they were pictures. The card back and the chips are not touched here.
    if (!engine || !facesRegistered_)
        return;
    for (int suit = 0; suit < kSuitCount; ++suit)
        for (std::int32_t picture : model_.shoe.Suit(suit).pictures)
            engine->UnloadImage(picture);
}

std::u16string CardGame::DealerTotalText() const
{
    if (model_.roundOver)
        return platform::FormatWide("%d", model_.dealer.Value());
    const int rank = model_.dealer.GetCard(0).rank;
    return platform::FormatWide("%d/??", rank >= kTen ? kTen : rank);
}

void CardGame::DrawHand(const CardHand& hand) const
{
    for (int i = 0; i < hand.Count(); ++i) {
        float x, y;
        // The first four cards form a falling row, and a fifth starts a second row further left.
        // For a hand at 430,30 the fourth card lies at 520,48 and the fifth at 400,84. Later cards
        // are drawn over earlier ones.
        if (i < kCardsInFirstRow) {
            x = static_cast<float>(hand.x + i * kCardStepX);
            y = static_cast<float>(hand.y + i * kCardStepY);
        } else {
            x = static_cast<float>(hand.x - kCardStepX + (i - kCardsInFirstRow) * kCardStepX);
            y = static_cast<float>(hand.y + 54);
        }
        if (!hand.IsFaceDown(i)) {
            ui::DrawImageAt(hand.GetCard(i).picture, x, y, 255);
        } else if (hand.peek) {
            // The face goes first and the back is laid over it at an alpha of 150 out of 255, so
            // that the card shows through.
            ui::DrawImageAt(hand.GetCard(i).picture, x, y, 255);
            ui::DrawImageAt(hand.back, x, y, kPeekAlpha);
        } else {
            ui::DrawImageAt(hand.back, x, y, 255);
        }
    }
}

void CardGame::DrawChips(const ChipStack& stack, int x, int y)
{
    // Each further chip is drawn 5 higher than the one before, so three chips at height 445 lie at
    // 445, 440 and 435. A count of 0 draws nothing.
    auto pile = [](int picture, int count, int px, int py) {
        for (int i = 0; i < count; ++i)
            ui::DrawImageAt(picture, static_cast<float>(px), static_cast<float>(py - i * kChipStep), 255);
    };
    pile(stack.tenPicture, stack.tens, x, y);
    pile(stack.twentyFivePicture, stack.twentyFives, x + 15, y + 50);
    pile(stack.hundredPicture, stack.hundreds, x - 35, y + 30);
}

// The panel position is ignored and all coordinates are fixed, so the table fits only a panel
// placed at 0,0, as the page creates it.
void CardGame::Draw(int, int, int)
{
    const int style = static_cast<int>(style_);
    DrawHand(model_.dealer);
    DrawHand(model_.player);
    // A value of 0 means an empty hand, which gets no number; the same test for the dealer keeps
    // DealerTotalText from reading a card that is not there.
    if (const int total = model_.player.Value(); total > 0)
        ui::DrawText(font_, platform::FormatWide("%d", total), 350, 280, colour_, style);
    if (model_.dealer.Value() > 0)
        ui::DrawText(font_, DealerTotalText(), 350, 100, colour_, style);
    DrawChips(model_.bet, 520, 445);
    ui::DrawText(font_, platform::FormatWide("Bet %d$", model_.bet.Value()), 470, 530, colour_, style);
    if (const int insured = model_.insurance.Value(); insured > 0) {
        DrawChips(model_.insurance, 700, 350);
        ui::DrawText(font_, u"Insurance Bet", 630, 425, colour_, style);
        ui::DrawText(font_, platform::FormatWide("%d$", insured), 690, 450, colour_, style);
    }
    // Shows the moving counter, not the money itself, so the two can differ for a while after a
    // bet or a payment.
    ui::DrawText(font_, platform::FormatWide("%d $", model_.displayedMoney), 20, 602, colour_, style);
}

void CardGame::Update()
{
    // The counter moves with the timer, not with every frame, so its speed does not simply follow
    // the frame rate.
    if (refresh_.Tick())
        model_.StepDisplayedMoney();
}

// ---- DealerChat

void DealerChat::SetText(std::u16string_view text)
{
    Label::SetText(text);
    // Read only after the label has the new text, so that the typing works on the laid-out lines.
    // Resetting typed_ starts the sentence over, even when the previous one was not finished.
    full_ = LaidOutText();
    shown_.clear();
    typed_ = 0;
}

void DealerChat::Update()
{
    // Types up to two characters per call, each with its own sound. Five characters take three
    // calls: 2 and 4 with the cursor behind them, then 5 without it. An empty text shows neither
    // characters nor cursor.
    for (int i = 0; i < 2 && typed_ < full_.size(); ++i) {
        ++typed_;
        PlaySound(kSoundSelect);
    }
    shown_.assign(full_, 0, typed_);
    if (typed_ < full_.size())
        shown_.push_back(cursorChar_);
}

void DealerChat::Draw(int panelX, int panelY, int fade)
{
    ui::DrawText(font_, shown_, static_cast<float>(left_ + panelX) + textOffsetX,
                 static_cast<float>(top_ + panelY) + textOffsetY, Color(), static_cast<int>(style_));
}

// ---- DealerVideo

DealerVideo::DealerVideo(std::u16string_view name, bool loop, bool videoOnly)
    : Picture(name), video_(std::make_unique<VideoTexture>(videoOnly)), loop_(loop)
{
}

DealerVideo::~DealerVideo() = default;

bool DealerVideo::Open(std::u16string_view file)
{
    video_->Load(file);
    // A file that fails to load leaves the control's size unchanged.
    if (!IsPlaying())
        return false;
    if (const TextureRenderer* renderer = video_->Renderer())
        SetSize(renderer->VideoWidth(), renderer->VideoHeight());
    return true;
}

bool DealerVideo::IsPlaying() const
{
    // Tells whether the video is usable, not whether it is running at the moment; neither Stop nor
    // the end of the video is considered here.
    return video_->IsLoaded() && !video_->Failed();
}

void DealerVideo::Seek(double seconds)
{
    video_->Seek(seconds);
}

void DealerVideo::Stop()
{
    video_->Stop();
}

void DealerVideo::Draw(int panelX, int panelY, int)
{
    // The picture is drawn at the control's size, so a size set after Open scales the video.
    if (IsPlaying())
        video_->Draw(left_ + panelX, top_ + panelY, Width(), Height(), 0xFFFFFFFF);
}

void DealerVideo::Update()
{
    // Rewinds only once the end is reached, and only for a video created with loop; otherwise it
    // is left at its end.
    if (loop_ && IsPlaying() && video_->IsFinished())
        video_->Seek(0.0);
}

void DealerVideo::Show(bool show)
{
    if (show)
        video_->Play();
    else
        video_->Stop();
    Control::Show(show);
}
