// The blackjack rules: hand values, the shoe, chips and bets, and the round's payouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "core/Timer.h"
#include "screens/cards/Blackjack.h"

namespace {

Card C(int rank, int suit = 0)
{
    return Card{0, rank, suit};
}

// Cards go through AddCard, so the hand's state follows as in play, and cards listed after the
// hand has closed would not be taken.
CardHand HandOf(const std::vector<int>& ranks)
{
    CardHand hand(kAllFaceUp, 0, 0);
    for (int rank : ranks)
        hand.AddCard(C(rank));
    return hand;
}

TEST(CardHandTest, ValuesCountAcesSoftOrHardAndNameTheState)
{
    struct Case
    {
        std::vector<int> ranks;
        int value;
        int state;
    };
    // One ace counts 11 as long as the hand stays within 21, and the others count 1: four aces
    // make 11 + 1 + 1 + 1 = 14, and an ace with 6 and Ten falls back to 1 + 6 + 10 = 17. An ace
    // and a face card are a blackjack, other ways to 21 are not.
    const Case cases[] = {
        {{kAce, kAce}, 12, kHandOpen},
        {{kAce, kAce, 9}, 21, kHandTwentyOne},
        {{kAce, 6, kTen}, 17, kHandOpen},
        {{kAce, 6}, 17, kHandOpen},
        {{kAce, kKing}, 21, kHandBlackjack},
        {{12, kAce}, 21, kHandBlackjack},
        {{kAce, kTen}, 21, kHandTwentyOne}, // a Ten is no face card
        {{7, 7, 7}, 21, kHandTwentyOne},
        {{kKing, 12, 2}, 22, kHandBust},
        {{kAce, kAce, kAce, kAce}, 14, kHandOpen},
        {{5, kJack}, 15, kHandOpen},
        {{}, 0, kHandOpen},
    };
    for (const Case& c : cases) {
        const CardHand hand = HandOf(c.ranks);
        EXPECT_EQ(hand.Value(), c.value) << ::testing::PrintToString(c.ranks);
        EXPECT_EQ(hand.state, c.state) << ::testing::PrintToString(c.ranks);
    }
}

TEST(CardHandTest, AClosedHandTakesNoCardAndOutOfRangeCardsAreTheAceOfSpades)
{
    CardHand hand = HandOf({kKing, 12, 5});
    ASSERT_EQ(hand.state, kHandBust);
    hand.AddCard(C(3));
    EXPECT_EQ(hand.Count(), 3);
    // The hand holds cards 0 to 2, so 3 is just past the end and -1 just before the start.
    EXPECT_EQ(hand.GetCard(3), (Card{0, kAce, 0}));
    EXPECT_EQ(hand.GetCard(-1), (Card{0, kAce, 0}));
    hand.Reset();
    EXPECT_EQ(hand.Count(), 0);
    EXPECT_EQ(hand.state, kHandOpen);
}

TEST(CardHandTest, FaceDownModes)
{
    CardHand dealer(kAllButFirstFaceDown, 0, 0);
    EXPECT_FALSE(dealer.IsFaceDown(0));
    EXPECT_TRUE(dealer.IsFaceDown(1));
    // Revealing turns the dealer's second card up without changing the hand's mode.
    dealer.revealed = true;
    EXPECT_FALSE(dealer.IsFaceDown(1));
    CardHand hidden(kAllFaceDown, 0, 0);
    EXPECT_TRUE(hidden.IsFaceDown(0));
}

TEST(CardShoeTest, ShuffleBuildsSixFullPacksInAReproducibleOrder)
{
    CardShoe shoe;
    // Rank 1 gets picture 100, so each card of this suit must carry 99 plus its rank.
    shoe.SetSuitPictures(2, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112});
    ResetRandom();
    shoe.Shuffle();
    ASSERT_EQ(shoe.Cards().size(), 312u);
    // 52 different pairs, six of each, make up the 312 cards. A missing card would show as a wrong
    // count even if another took its place.
    std::map<std::pair<int, int>, int> counts;
    for (const Card& card : shoe.Cards()) {
        ++counts[{card.suit, card.rank}];
        if (card.suit == 2) {
            EXPECT_EQ(card.picture, 99 + card.rank);
        }
    }
    EXPECT_EQ(counts.size(), 52u);
    for (const auto& [key, count] : counts)
        EXPECT_EQ(count, 6);
    const std::vector<Card> first = shoe.Cards();
    // Mixed: the packs no longer lie in order.
    CardShoe ordered;
    // The unshuffled shoe gets the same pictures, so only the order can make the two differ.
    ordered.SetSuitPictures(2, shoe.Suit(2).pictures);
    for (int p = 0; p < CardShoe::kPacks; ++p)
        for (int s = 0; s < kSuitCount; ++s)
            ordered.AddSuit(ordered.Suit(s));
    EXPECT_NE(first, ordered.Cards());
    // The same random start must give the same shoe although this one is already mixed, so Shuffle
    // may not depend on the cards' present order.
    ResetRandom();
    shoe.Shuffle();
    EXPECT_EQ(shoe.Cards(), first);
}

TEST(CardShoeTest, TheCardAfterTheLastIsDealtFromAFreshShoe)
{
    CardShoe shoe;
    ResetRandom();
    shoe.Shuffle();
    // Cards are dealt from the back of the vector.
    const Card top = shoe.Cards().back();
    EXPECT_EQ(shoe.DrawCard(), top);
    // Starts at 1 because one card has been drawn already, which makes 312 in all.
    for (int i = 1; i < 312; ++i)
        shoe.DrawCard();
    EXPECT_TRUE(shoe.Cards().empty());
    shoe.DrawCard(); // the 313th
    // The draw from the empty shoe first fills it with 312 cards and then takes one.
    EXPECT_EQ(shoe.Cards().size(), 311u);
    // An empty shoe never shuffled at all still deals.
    CardShoe fresh;
    fresh.DrawCard();
    EXPECT_EQ(fresh.Cards().size(), 311u);
}

TEST(ChipStackTest, ChipsRegroupIntoBiggerOnes)
{
    struct Case
    {
        std::vector<int> chips;
        int tens, twentyFives, hundreds, value;
    };
    // Regrouping keeps the value: six tens become two 25s and a ten, and every four 25s become a
    // hundred, so nine of them leave 2 * 100 + 25. Exactly five tens stay as they are.
    const Case cases[] = {
        {{10, 10, 10, 10, 10, 10}, 1, 2, 0, 60},
        {{25, 25, 25, 25, 25, 25, 25, 25, 25}, 0, 1, 2, 225},
        {{100, 25, 10}, 1, 1, 1, 135},
        {{10, 10, 10, 10, 10}, 5, 0, 0, 50},
    };
    for (const Case& c : cases) {
        ChipStack stack;
        for (int chip : c.chips)
            EXPECT_TRUE(stack.AddChip(chip));
        EXPECT_EQ((std::vector<int>{stack.tens, stack.twentyFives, stack.hundreds, stack.Value()}),
                  (std::vector<int>{c.tens, c.twentyFives, c.hundreds, c.value}))
            << ::testing::PrintToString(c.chips);
    }
    ChipStack stack;
    EXPECT_FALSE(stack.AddChip(5));
    EXPECT_TRUE(stack.IsEmpty());
}

// A table with known hands: the shoe is stacked so that the next cards come in the given order.
class TableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRandom();
        // The table works on this variable directly, so tests can change money in the middle of a
        // round and the table sees it.
        table.BindMoney(&money);
    }

    // The cards bottom first: the last is dealt first.
    void SetShoe(const std::vector<Card>& cardsBottomFirst) { table.shoe.SetCards(cardsBottomFirst); }

    void Bet(const std::vector<int>& chips)
    {
        for (int chip : chips)
            ASSERT_EQ(table.PlaceChip(chip), ChipResult::Placed);
    }

    // Declared before the table that is bound to it, so it is destroyed after the table.
    std::int32_t money = 1000;
    CardGameModel table;
};

TEST_F(TableTest, StackedShoeDealsInOrder)
{
    SetShoe({C(3), C(kAce), C(kKing)});
    EXPECT_EQ(table.shoe.DrawCard().rank, kKing);
    EXPECT_EQ(table.shoe.DrawCard().rank, kAce);
    EXPECT_EQ(table.shoe.DrawCard().rank, 3);
}

TEST_F(TableTest, RoundsSettleAndPay)
{
    struct Case
    {
        const char* what;
        std::vector<int> deal; // dealt in order: dealer, dealer, player, player, then further cards
        int playerHits;
        bool insurance;
        int result;
        // The stake leaves the money when it is placed. A win pays 200 on 900 and gives 1100, a
        // push returns 100. With insurance 850 is left: a dealer blackjack brings that back to
        // 1000, otherwise the 50 is lost as well.
        int moneyAfter; // from 1000, a bet of 100 (and insurance 50 when bought)
        int dealerCards;
    };
    const Case cases[] = {
        {"player blackjack beats 20", {kKing, kJack, kAce, kKing}, 0, false, kResultWin, 1100, 2},
        {"dealer draws to 21 over a blackjack", {6, 5, kAce, kKing, kTen}, 0, false, kResultLose, 900, 3},
        {"ace and ten wins as twenty-one", {kKing, 9, kAce, kTen}, 0, false, kResultWin, 1100, 2},
        {"dealer soft 17 stands, player 18 wins", {kAce, 6, kTen, 8}, 0, false, kResultWin, 1100, 2},
        {"dealer 19 beats 18", {kTen, 9, kTen, 8}, 0, false, kResultLose, 900, 2},
        {"push returns the stake", {kTen, 8, kTen, 8}, 0, false, kResultPush, 1000, 2},
        {"dealer busts drawing", {kTen, 6, kTen, 2, kTen}, 0, false, kResultWin, 1100, 3},
        {"player busts, dealer draws nothing", {kTen, 2, kTen, 5, kTen}, 1, false, kResultLose, 900, 2},
        {"insurance pays against a blackjack", {kAce, kKing, kTen, 9}, 0, true, kResultInsuranceWon, 1000, 2},
        {"insurance lost against a drawn 21", {kAce, 5, kTen, kTen, 5}, 0, true, kResultLose, 850, 3},
        {"player 20, dealer draws 21", {kTen, 6, kTen, kTen, 5}, 0, false, kResultLose, 900, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        money = 1000;
        // Clears the hands and bets of the case before. Without it the new chips would land on the
        // old bet.
        table.ResetRound();
        std::vector<Card> bottomFirst;
        // The table lists cards as they are dealt, but the shoe deals from the back, so the list
        // is turned round.
        for (auto it = c.deal.rbegin(); it != c.deal.rend(); ++it)
            bottomFirst.push_back(C(*it));
        SetShoe(bottomFirst);
        Bet({100});
        table.Deal();
        EXPECT_FALSE(table.roundOver);
        EXPECT_EQ(table.previousBet.Value(), 100);
        if (c.insurance) {
            EXPECT_TRUE(table.BuyInsurance());
        }
        // Hits are dealt straight into the hand. Settle then reveals the dealer, draws for him
        // where the rules ask for it, and pays.
        for (int i = 0; i < c.playerHits; ++i)
            table.player.AddCard(table.shoe.DrawCard());
        EXPECT_EQ(table.Settle(), c.result);
        EXPECT_TRUE(table.roundOver);
        EXPECT_TRUE(table.dealer.revealed);
        EXPECT_EQ(money, c.moneyAfter);
        EXPECT_EQ(table.dealer.Count(), c.dealerCards);
    }
}

TEST_F(TableTest, ChipsAreLimitedByMoneyAndTheTableLimit)
{
    money = 5;
    EXPECT_EQ(table.PlaceChip(10), ChipResult::NotEnoughMoney);
    EXPECT_EQ(money, 5);
    // The money, 5, is too little for 7 as well, so the answer shows that the kind of chip is
    // checked before the money.
    EXPECT_EQ(table.PlaceChip(7), ChipResult::NotAChip);

    money = 1000;
    Bet({100, 100, 25, 25, 10, 10, 10, 10}); // 290
    // 290 + 25 would pass the limit of 300 and is refused without taking money, while 290 + 10
    // reaches it exactly and is allowed.
    EXPECT_EQ(table.PlaceChip(25), ChipResult::OverLimit);
    EXPECT_EQ(money, 710);
    EXPECT_EQ(table.PlaceChip(10), ChipResult::Placed);
    EXPECT_EQ(table.bet.Value(), 300);
    EXPECT_EQ(money, 700);

    table.ClearBet();
    EXPECT_EQ(money, 1000);
    EXPECT_TRUE(table.bet.IsEmpty());

    CardGameModel unbound;
    EXPECT_EQ(unbound.PlaceChip(10), ChipResult::NotEnoughMoney);
}

TEST_F(TableTest, DoubleDownDoublesBeyondTheLimitWhenTheMoneyCoversIt)
{
    // Dealt from the back: 6 and 5 to the dealer, 4 and 3 to the player, which leaves the 2 for
    // the doubling.
    SetShoe({C(2), C(3), C(4), C(5), C(6)});
    Bet({100, 100, 100});
    table.Deal();
    // Doubling costs the bet of 300 once more. At 299 it is refused and no card is dealt; at 300
    // it takes all the money and the bet goes to 600.
    money = 299;
    EXPECT_FALSE(table.DoubleDown());
    EXPECT_EQ(table.player.Count(), 2);
    money = 300;
    EXPECT_TRUE(table.DoubleDown());
    EXPECT_EQ(money, 0);
    EXPECT_EQ(table.bet.Value(), 600);
    EXPECT_EQ(table.player.Count(), 3);
}

TEST_F(TableTest, InsuranceIsHalfTheBetAsChipsCanMakeIt)
{
    struct Case
    {
        std::vector<int> bet;
        int insurance;
        bool bought;
    };
    // Half the bet is rounded down to what chips of 10, 25 and 100 can make: half of 10 is 5 and
    // gives none, half of 30 is 15 and gives 10, half of 60 is 30 and gives 25.
    const Case cases[] = {
        {{10}, 0, false},
        {{10, 10, 10}, 10, true},
        {{25, 25, 10}, 25, true},
        {{100, 100, 100}, 150, true},
    };
    for (const Case& c : cases) {
        money = 1000;
        table.ResetRound();
        Bet(c.bet);
        const int before = money;
        // True even when the bet is too small for any insurance, so insuranceBought has to tell
        // whether chips were laid. False is the answer when the money is short, as in the last
        // part.
        EXPECT_TRUE(table.BuyInsurance());
        EXPECT_EQ(table.insurance.Value(), c.insurance);
        EXPECT_EQ(table.insuranceBought, c.bought);
        EXPECT_EQ(money, before - c.insurance);
    }
    table.ResetRound();
    Bet({100, 100});
    money = 50;
    EXPECT_FALSE(table.BuyInsurance());
    EXPECT_EQ(table.insurance.Value(), 0);
    EXPECT_FALSE(table.insuranceBought);
    EXPECT_EQ(money, 50);
}

TEST_F(TableTest, RebetRepeatsThePreviousBetOnlyOnAnEmptyBet)
{
    SetShoe(std::vector<Card>(10, C(2)));
    Bet({25, 25});
    table.Deal();
    table.Settle();
    table.ResetRound(); // the settled bet is gone without a refund
    EXPECT_TRUE(table.bet.IsEmpty());
    EXPECT_EQ(table.previousBet.Value(), 50);

    // Less than the 50 of the previous bet: it is refused as a whole, with no chips placed for
    // part of it.
    money = 40;
    EXPECT_FALSE(table.RepeatBet());
    EXPECT_EQ(money, 40);
    money = 100;
    EXPECT_TRUE(table.RepeatBet());
    EXPECT_EQ(table.bet.Value(), 50);
    EXPECT_EQ(money, 50);
    EXPECT_TRUE(table.RepeatBet()); // already holds chips: nothing happens
    EXPECT_EQ(money, 50);
}

TEST_F(TableTest, PaymentsStopAtTheLargestMoney)
{
    SetShoe({C(9), C(kTen), C(8), C(kTen)}); // dealer 10, 8; player 10, 9
    Bet({100});
    table.Deal();
    // Only 50 short of the largest value, while the win pays 200. A plain addition would overflow,
    // so the sum must stop at the limit.
    money = std::numeric_limits<std::int32_t>::max() - 50;
    EXPECT_EQ(table.Settle(), kResultWin);
    EXPECT_EQ(money, std::numeric_limits<std::int32_t>::max());
}

TEST_F(TableTest, TheMoneyCounterComesToRestOnTheMoney)
{
    money = 1003;
    // A gap of 3 closes in one step. The gap of 17 downwards must close within ten, and any steps
    // left over must not move the counter past the money.
    table.displayedMoney = 1000;
    table.StepDisplayedMoney();
    EXPECT_EQ(table.displayedMoney, 1003);
    table.displayedMoney = 1020;
    for (int i = 0; i < 10; ++i)
        table.StepDisplayedMoney();
    EXPECT_EQ(table.displayedMoney, 1003);
}

} // namespace
