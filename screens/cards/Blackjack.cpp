// The blackjack rules: shoe, hand values, chips, and the round's bets and payouts.
#include "screens/cards/Blackjack.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/Timer.h"
#include "platform/Text.h"

namespace {

// Plays rounds of blackjack against a balance reached through a pointer. Chips are paid for when
// placed, Deal fills both hands and remembers the bet, and Settle plays out the dealer's hand and
// pays stake plus winnings back. Cards are copied from the shoe into a hand, whose state closes it
// to further cards at 21 or more. A round runs PlaceChip or RepeatBet, Deal, optionally DoubleDown
// or BuyInsurance, Settle, then ResetRound.
constexpr const char* kSuitNames[kSuitCount] = {"Spade", "Diamond", "Heart", "Club"};
constexpr const char* kRankNames[kRanksPerSuit] = {"Ace",   "Two",  "Three", "Four", "Five",  "Six", "Seven",
                                                   "Eight", "Nine", "Ten",   "Jack", "Queen", "King"};

// Jack, Queen and King count as much as a Ten; an Ace comes back as its rank, and Value handles it
// separately.
int CountingValue(int rank)
{
    return rank >= kTen ? kTen : rank;
}

} // namespace

// Suit 3 with rank 12 gives GameData\Cards\Club_Queen.pic; a suit or rank out of range gives an
// empty path.
std::u16string CardPicturePath(int suit, int rank)
{
    if (suit < 0 || suit >= kSuitCount || rank < kAce || rank > kKing)
        return {};
    const std::string path =
        std::string("GameData\\Cards\\") + kSuitNames[suit] + "_" + kRankNames[rank - 1] + ".pic";
    return platform::Utf8ToUtf16(path);
}

// ---- CardShoe

CardShoe::CardShoe()
{
    for (int s = 0; s < kSuitCount; ++s)
        suits_[static_cast<std::size_t>(s)].suit = s;
}

// Cards already in the shoe keep their old pictures, because AddSuit copies them; new ones show
// after the next Shuffle.
void CardShoe::SetSuitPictures(int suit, const std::array<std::int32_t, kRanksPerSuit>& pictures)
{
    if (suit < 0 || suit >= kSuitCount)
        return;
    suits_[static_cast<std::size_t>(suit)].pictures = pictures;
}

void CardShoe::AddSuit(const SuitTable& table)
{
    for (int r = 0; r < kRanksPerSuit; ++r)
        cards_.push_back(Card{table.pictures[static_cast<std::size_t>(r)], r + 1, table.suit});
}

// Rebuilds the shoe from full packs before mixing, so cards dealt earlier are back in it.
void CardShoe::Shuffle()
{
    cards_.clear();
    cards_.reserve(static_cast<std::size_t>(packs_) * kCardsPerPack);
    for (int p = 0; p < packs_; ++p)
        for (const SuitTable& table : suits_)
            AddSuit(table);
    const auto n = static_cast<std::int32_t>(cards_.size());
    if (n < 2)
        return;
    for (int i = 0; i < kShuffleSwaps; ++i) {
        const std::int32_t a = RandomRange(0, n);
        const std::int32_t b = RandomRange(0, n);
        std::swap(cards_[static_cast<std::size_t>(a)], cards_[static_cast<std::size_t>(b)]);
    }
}

// Takes cards from the end of the vector. An empty shoe refills itself, even in mid-round, so
// packs_ must be at least 1 for back() to be valid.
Card CardShoe::DrawCard()
{
    if (cards_.empty())
        Shuffle();
    const Card top = cards_.back();
    cards_.pop_back();
    return top;
}

// ---- CardHand

CardHand::CardHand(std::int32_t mode, std::int32_t x, std::int32_t y) : mode(mode), x(x), y(y)
{
    cards_.reserve(kRoom);
}

// Adds the other cards first, then decides each Ace. For Ace, Ace, Nine: 9 + 11 + 1 = 21 fits, so
// the first Ace counts 11; 20 + 11 is too much, so the second counts 1, making 21.
int CardHand::Value() const
{
    int sum = 0;
    int aces = 0;
    for (const Card& card : cards_) {
        if (card.rank == kAce)
            ++aces;
        else
            sum += CountingValue(card.rank);
    }
    // Each Ace counts 11 only when every Ace after it can still count 1 without passing 21.
    for (int left = aces - 1; left >= 0; --left)
        sum += (sum + 11 + left <= 21) ? 11 : 1;
    return sum;
}

// A hand at 21 or bust ignores further cards, so its state stays as it was first reached.
void CardHand::AddCard(const Card& card)
{
    if (state != kHandOpen)
        return;
    cards_.push_back(card);
    const int value = Value();
    if (value > 21) {
        state = kHandBust;
    } else if (value == 21) {
        const bool twoCards = cards_.size() == 2;
        // Blackjack here needs an Ace with a Jack, Queen or King. An Ace with a Ten is
        // kHandTwentyOne, and Settle pays no insurance against it.
        const bool aceAndFace = twoCards && ((cards_[0].rank == kAce && cards_[1].rank >= kJack) ||
                                             (cards_[1].rank == kAce && cards_[0].rank >= kJack));
        state = aceAndFace ? kHandBlackjack : kHandTwentyOne;
    } else {
        state = kHandOpen;
    }
}

// An index out of range yields an Ace of suit 0 rather than an error, so check Count() to tell it
// from a real card.
Card CardHand::GetCard(int i) const
{
    if (i < 0 || i >= Count())
        return Card{0, kAce, 0};
    return cards_[static_cast<std::size_t>(i)];
}

// Shrinking before reserving gives back memory that a long hand took beyond kRoom. Mode, position
// and peek are kept.
void CardHand::Reset()
{
    cards_.clear();
    cards_.shrink_to_fit();
    cards_.reserve(kRoom);
    revealed = false;
    state = kHandOpen;
}

bool CardHand::IsFaceDown(int i) const
{
    if (revealed)
        return false;
    return mode == kAllFaceDown || (mode == kAllButFirstFaceDown && i != 0);
}

// ---- ChipStack

bool ChipStack::AddChip(std::int32_t value)
{
    switch (value) {
    case 10:
        // Small chips are exchanged without changing the total: a sixth 10 turns 60 into two 25s
        // and one 10.
        if (++tens > 5) {
            twentyFives += 2;
            tens -= 5;
        }
        return true;
    case 25:
        // Likewise a ninth 25 turns 225 into two 100s and one 25.
        if (++twentyFives > 8) {
            hundreds += 2;
            twentyFives -= 8;
        }
        return true;
    case 100:
        ++hundreds;
        return true;
    default:
        return false;
    }
}

// ---- CardGameModel

CardGameModel::CardGameModel() = default;

// Takes the whole amount or nothing, and refuses when no balance is attached. The 64-bit
// subtraction can't overflow.
bool CardGameModel::Charge(std::int32_t amount)
{
    if (amount < 0 || static_cast<std::int64_t>(Money()) - amount < 0 || !money_)
        return false;
    *money_ -= amount;
    return true;
}

void CardGameModel::Pay(std::int64_t amount)
{
    if (!money_ || amount <= 0)
        return;
    // Winnings that would pass the 32-bit maximum are capped there instead of wrapping to a
    // negative balance.
    const std::int64_t total = std::min<std::int64_t>(static_cast<std::int64_t>(*money_) + amount,
                                                      std::numeric_limits<std::int32_t>::max());
    *money_ = static_cast<std::int32_t>(total);
}

ChipResult CardGameModel::PlaceChip(std::int32_t value)
{
    if (value != 10 && value != 25 && value != 100)
        return ChipResult::NotAChip;
    if (static_cast<std::int64_t>(Money()) - value < 0 || !money_)
        return ChipResult::NotEnoughMoney;
    // A bet may reach the limit exactly.
    if (bet.Value() + value > bet.limit)
        return ChipResult::OverLimit;
    // The result needs no check, as the tests above already cover every reason to refuse.
    Charge(value);
    bet.AddChip(value);
    return ChipResult::Placed;
}

void CardGameModel::Deal()
{
    dealer.AddCard(shoe.DrawCard());
    dealer.AddCard(shoe.DrawCard());
    player.AddCard(shoe.DrawCard());
    player.AddCard(shoe.DrawCard());
    roundOver = false;
    // Saved before any doubling, so RepeatBet brings back the original stake.
    previousBet = bet;
}

// Charges a second stake first, so a refusal leaves hand and bet untouched. Doubling the chip
// counts makes Settle pay on the full amount; bet.limit isn't applied here.
bool CardGameModel::DoubleDown()
{
    if (!Charge(bet.Value()))
        return false;
    player.AddCard(shoe.DrawCard());
    bet.tens *= 2;
    bet.twentyFives *= 2;
    bet.hundreds *= 2;
    return true;
}

// Insures for half the bet, rounded down to whole chips: a bet of 185 gives three 25s and one 10,
// so 85. A bet of 10 gives no chips; the call then returns true, but insuranceBought stays as it
// was.
bool CardGameModel::BuyInsurance()
{
    insurance = bet;
    const std::int32_t v = bet.Value();
    insurance.hundreds = v / 200;
    const std::int32_t r = v % 200;
    insurance.twentyFives = r / 50;
    insurance.tens = (r % 50) / 20;
    if (!Charge(insurance.Value())) {
        insurance.ClearCounts();
        return false;
    }
    if (insurance.Value() > 0)
        insuranceBought = true;
    return true;
}

// A bet already on the table is kept and nothing is charged.
bool CardGameModel::RepeatBet()
{
    if (!bet.IsEmpty())
        return true;
    if (!Charge(previousBet.Value()))
        return false;
    bet = previousBet;
    return true;
}

// Refunds the stake, so it belongs before Deal. Settle leaves the bet in place, and clearing it
// afterwards would pay it out again.
void CardGameModel::ClearBet()
{
    Pay(bet.Value());
    bet.ClearCounts();
}

// Drops the chips without a refund, since Settle has already paid what was due. previousBet
// survives for RepeatBet.
void CardGameModel::ResetRound()
{
    player.Reset();
    dealer.Reset();
    bet.ClearCounts();
    insurance.ClearCounts();
    insuranceBought = false;
}

void CardGameModel::SetPeek(bool peek)
{
    player.peek = peek;
    dealer.peek = peek;
}

// Call it once per round, because each call pays. A bust player loses before the dealer draws.
int CardGameModel::Settle()
{
    dealer.revealed = true;
    roundOver = true;
    if (player.state == kHandBust)
        return kResultLose;
    // A soft 17 counts as 17: the dealer stands on every 17.
    while (dealer.Value() < kDealerStands && dealer.state == kHandOpen)
        dealer.AddCard(shoe.DrawCard());

    const int dealerTotal = dealer.Value();
    const int playerTotal = player.Value();
    int result = kResultWin;
    std::int64_t payment = 0;
    if (dealerTotal == 21) {
        // The dealer's 21 beats every player hand; only an insurance against its blackjack pays.
        if (insuranceBought && dealer.state == kHandBlackjack) {
            result = kResultInsuranceWon;
            // The insurance stake comes back with twice its value: for a bet of 200 insured with
            // 100, the 300 paid equals everything staked.
            payment = 3 * static_cast<std::int64_t>(insurance.Value());
        } else {
            result = kResultLose;
        }
    } else if (dealerTotal > playerTotal && dealerTotal <= 21) {
        result = kResultLose;
    } else if (dealerTotal == playerTotal) {
        result = kResultPush;
        payment = bet.Value();
    } else {
        result = kResultWin;
        // The stake and an equal win; a player's blackjack pays no more. A dealer over 21 also
        // ends up here, since the test for a higher dealer total excludes busts.
        payment = 2 * static_cast<std::int64_t>(bet.Value());
    }
    Pay(payment);
    return result;
}

// Moves the shown amount towards the real balance by at most kMoneyStep per call. The last step is
// cut to the remaining gap, so it lands exactly instead of swinging around the balance.
void CardGameModel::StepDisplayedMoney()
{
    const std::int32_t money = Money();
    if (displayedMoney > money)
        displayedMoney -=
            std::min<std::int64_t>(kMoneyStep, static_cast<std::int64_t>(displayedMoney) - money);
    else if (displayedMoney < money)
        displayedMoney +=
            std::min<std::int64_t>(kMoneyStep, static_cast<std::int64_t>(money) - displayedMoney);
}
