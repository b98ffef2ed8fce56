// The blackjack table's rules, without any drawing: cards, the six-pack shoe, hands and their
// values, bets made of chips, and one round against the dealer paid from the human player's money.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Ranks 1..13: 1 Ace, 2..10 the pip cards, 11 Jack, 12 Queen, 13 King. Suits 0 Spade, 1 Diamond,
// 2 Heart, 3 Club.
constexpr int kAce = 1;
constexpr int kTen = 10;
constexpr int kJack = 11;
constexpr int kKing = 13;
constexpr int kRanksPerSuit = 13;
constexpr int kSuitCount = 4;
constexpr int kCardsPerPack = kRanksPerSuit * kSuitCount;

struct Card
{
    std::int32_t picture = 0; // image identifier of the face
    std::int32_t rank = kAce;
    std::int32_t suit = 0;
    bool operator==(const Card&) const = default;
};

// The face picture of a card: "GameData\Cards\Spade_Ace.pic" and so on. Ranks and suits outside
// their ranges give an empty path.
std::u16string CardPicturePath(int suit, int rank);

// One suit's face pictures in rank order (Ace first) and the suit's index.
struct SuitTable
{
    std::array<std::int32_t, kRanksPerSuit> pictures{};
    std::int32_t suit = 0;
};

// The shoe the cards are dealt from: six packs; the last card is the top.
class CardShoe
{
public:
    static constexpr std::int32_t kPacks = 6;
    static constexpr int kShuffleSwaps = 30000;

    CardShoe();

    // The face pictures that new cards of a suit carry (the shoe is built from these tables).
    void SetSuitPictures(int suit, const std::array<std::int32_t, kRanksPerSuit>& pictures);
    const SuitTable& Suit(int suit) const { return suits_[static_cast<std::size_t>(suit)]; }

    // Rebuilds every pack in order and mixes them with 30,000 swaps of RandomRange positions.
    void Shuffle();
    // The top card; an empty shoe is rebuilt and shuffled first, so a card always comes.
    Card DrawCard();
    // Appends the 13 cards of one suit, Ace to King.
    void AddSuit(const SuitTable& table);
    // Replaces the cards (the last is the top): a stacked shoe for replaying a known round.
    void SetCards(std::vector<Card> cards) { cards_ = std::move(cards); }

    std::int32_t Packs() const { return packs_; }
    const std::vector<Card>& Cards() const { return cards_; }

private:
    std::array<SuitTable, kSuitCount> suits_;
    std::int32_t packs_ = kPacks;
    std::vector<Card> cards_;
};

enum HandState : std::int32_t
{
    kHandOpen = 0,
    kHandBust = 1,
    kHandBlackjack = 2, // an Ace with a Jack, Queen or King as the first two cards
    kHandTwentyOne = 3,
};

// How a hand's cards are shown.
enum FaceDownMode : std::int32_t
{
    kAllFaceUp = 0,
    kAllFaceDown = 1,
    kAllButFirstFaceDown = 2,
};

class CardHand
{
public:
    static constexpr std::size_t kRoom = 5;

    CardHand(std::int32_t mode, std::int32_t x, std::int32_t y);

    // Takes the card only while the hand is open; then settles the hand's state.
    void AddCard(const Card& card);
    // Aces count 11 while that leaves room for the Aces still to count, else 1.
    int Value() const;
    // Card i, or an Ace of Spades with picture 0 when i is out of range.
    Card GetCard(int i) const;
    int Count() const { return static_cast<int>(cards_.size()); }
    // Empties the hand for a new round; mode, position, back and peek stay.
    void Reset();
    // Whether card i is drawn face down (before the peek is applied).
    bool IsFaceDown(int i) const;

    std::int32_t mode = kAllFaceUp;
    std::int32_t back = -1; // image identifier of the card back
    std::int32_t x = 0, y = 0;
    bool revealed = false;
    std::int32_t state = kHandOpen;
    bool peek = false;

private:
    std::vector<Card> cards_;
};

// A bet made of chips of 10, 25 and 100.
struct ChipStack
{
    static constexpr std::int32_t kLimit = 300;

    std::int32_t tens = 0, tenPicture = 0;
    std::int32_t twentyFives = 0, twentyFivePicture = 0;
    std::int32_t hundreds = 0, hundredPicture = 0;
    std::int32_t limit = kLimit;

    std::int32_t Value() const { return 10 * tens + 25 * twentyFives + 100 * hundreds; }
    bool IsEmpty() const { return tens == 0 && twentyFives == 0 && hundreds == 0; }
    void ClearCounts() { tens = twentyFives = hundreds = 0; }
    // Adds one chip, regrouping small chips into bigger ones (six 10s become two 25s and one 10,
    // nine 25s two 100s and one 25). False, and nothing added, for any other value.
    bool AddChip(std::int32_t value);
};

// What a placed chip did.
enum class ChipResult
{
    Placed,
    NotEnoughMoney,
    OverLimit,
    NotAChip,
};

// Settlement results.
enum SettleResult : int
{
    kResultWin = 0,
    kResultLose = 1,
    kResultInsuranceWon = 2,
    kResultPush = 3,
};

// One table: the shoe, the dealer's and the player's hands, the bet, the insurance and the previous
// bet, played with the money it is bound to (the human player's MoneyScore). The money never goes
// below 0 through the table: every charge is refused when it would.
class CardGameModel
{
public:
    static constexpr std::int32_t kDealerStands = 17;
    static constexpr std::int32_t kMoneyStep = 5;

    CardGameModel();

    // The money the table plays with; null: no money (every charge refused, nothing paid).
    void BindMoney(std::int32_t* money) { money_ = money; }
    bool HasMoney() const { return money_ != nullptr; }
    std::int32_t Money() const { return money_ ? *money_ : 0; }

    // Places a chip of 10, 25 or 100 on the bet, paid from the money; money first, then the limit.
    ChipResult PlaceChip(std::int32_t value);
    // Two cards to the dealer, two to the player; the bet becomes the previous bet.
    void Deal();
    // Doubles the bet (beyond the limit) for one last card; false when the money does not cover it.
    bool DoubleDown();
    // Reveals the dealer, lets it draw to 17 unless the player is bust, and pays the money.
    int Settle();
    // Places the previous bet again; true without a change when the bet already holds chips.
    bool RepeatBet();
    // Half the bet against the dealer's blackjack, as far as chips can make it.
    bool BuyInsurance();
    // The bet goes back to the money.
    void ClearBet();
    // Empty hands, no bet and no insurance (a settled bet has been paid already).
    void ResetRound();
    void SetPeek(bool peek);
    // One step of the money counter toward the money; it comes to rest on the money exactly.
    void StepDisplayedMoney();

    CardHand player{kAllFaceUp, 430, 255};
    CardHand dealer{kAllButFirstFaceDown, 430, 30};
    bool roundOver = false;
    std::int32_t displayedMoney = 0;
    bool insuranceBought = false;
    CardShoe shoe;
    ChipStack insurance;
    ChipStack bet;
    ChipStack previousBet;

private:
    // Takes the amount when the money covers it; false (and nothing taken) otherwise.
    bool Charge(std::int32_t amount);
    // Adds to the money, stopping at the largest amount it can hold.
    void Pay(std::int64_t amount);

    std::int32_t* money_ = nullptr;
};
