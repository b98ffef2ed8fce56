// The blackjack page on the recording device: building, opening, the phases and the clicks of a
// round, the refusals, closing, the typed dealer sentence and the lazily read card faces.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Timer.h"
#include "framework/app/GameSettings.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UITestData.h"
#include "screens/cards/CardGamePanel.h"
#include "screens/cards/CardTable.h"

namespace {

using namespace uitest;

// Records what the page asks of its host as one list of words in call order, so a test can compare
// the whole sequence, order and repeats included. The flag arguments are folded into the word:
// true gives "enable" or "close all", false gives "disable" or "close".
class FakeHost : public CardTableHost
{
public:
    void SetPagesEnabled(bool enabled) override { calls.push_back(enabled ? "enable" : "disable"); }
    void RefreshShown() override { calls.push_back("refresh"); }
    void CloseAllPages(bool all) override { calls.push_back(all ? "close all" : "close"); }
    std::vector<std::string> calls;
};

// Where each label button can be clicked.
struct Spot
{
    int x, y;
};
// The buttons of different phases share these rows, so the effect of a click depends on the phase.
// Row 1 is new round, deal or hit, row 2 clear or stay, row 3 rebet or double, and row 4 finish or
// insurance.
constexpr Spot kRow1{350, 625}, kRow2{350, 645}, kRow3{350, 665}, kRow4{350, 685};
constexpr Spot kChip10{70, 465}, kChip25{105, 500}, kChip100{147, 528};

class CardGamePanelTest : public UIFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the steps below already use its engine and its root
        // folder.
        UIFixture::SetUp();
        // Fonts 1..6 of the application's list, all the test font here.
        for (int i = 1; i <= 6; ++i)
            engine->LoadFont(u"Font\\normal_eng.font", 10, 0);
        const auto cards = root / "GameData" / "Cards";
        std::filesystem::create_directories(cards);
        testdata::WritePicture(root / "menu" / "CardGameBk.pic", 64, 48, 0xFF103010);
        testdata::WritePicture(root / "menu" / "CardLoadMsg.pic", 30, 10, 0xFFFFFFFF);
        for (const char* chip : {"chip10", "chip25", "chip100"})
            testdata::WritePicture(root / "menu" / (std::string(chip) + ".pic"), 120, 30, 0xFFAA0000);
        for (const char* name : {"card", "Bet10", "Bet25", "Bet100"})
            testdata::WritePicture(cards / (std::string(name) + ".pic"), 12, 16, 0xFF2020A0);
        // Every suit and rank gets its own face file, under the name the game's own path function
        // yields, so the test does not repeat the naming scheme.
        for (int suit = 0; suit < kSuitCount; ++suit)
            for (int rank = kAce; rank <= kKing; ++rank) {
                std::string path = platform::Utf16ToUtf8(CardPicturePath(suit, rank));
                // Keeps only the file name after the last backslash. If there were no backslash,
                // rfind would give npos, adding one wraps to 0, and the whole string would stay.
                path = path.substr(path.rfind('\\') + 1);
                testdata::WritePicture(cards / path, 12, 16, 0xFFFFFFFF);
            }
        ResetRandom();
        page.SetHost(&host);
        // Building comes after the pictures are on disk and the host is set. The panel pointer is
        // only borrowed and is valid no longer than the panel itself.
        page.Build();
        panel = page.GetPanel();
    }
    void TearDown() override
    {
        // The manager goes while the page is still alive, since the page is a member and is
        // destroyed only after TearDown.
        manager.reset();
        UIFixture::TearDown();
    }

    // The page works on the fixture's own money variable: bets and wins show up in it, and a test
    // may assign it in mid-game. The recorded calls are cleared so that tests see only what
    // follows the opening, without its "disable".
    void Open()
    {
        page.OpenWithMoney(money);
        host.calls.clear();
    }
    void ClickAt(Spot spot) { Click(spot.x, spot.y); }
    // The name must be that of an existing control, because the result of the lookup is used
    // without a check.
    bool Shown(std::u16string_view name) const { return panel->FindControl(name)->IsVisible(); }
    std::vector<std::u16string> ShownButtons() const
    {
        // The result follows the order of the list below, not the order on screen, so expected
        // lists must be written in that order, for example hit, stay, double.
        std::vector<std::u16string> shown;
        for (const char16_t* name :
             {u"new", u"hit", u"deal", u"stay", u"clear", u"double", u"rebet", u"inc", u"close"})
            if (Shown(name))
                shown.emplace_back(name);
        return shown;
    }
    // Reads the 10 chip alone and lets it speak for all three.
    bool ChipsEnabled() const { return panel->FindControl(u"chip10")->IsEnabled(); }
    std::string Text(std::u16string_view name) const { return Utf8(panel->FindControl(name)->GetText()); }
    std::string Sentence() const { return Text(u"dealerChat"); }
    CardGameModel& Model() { return page.Table()->Model(); }
    // The cards bottom first: the last one is dealt first.
    void StackShoe(const std::vector<int>& ranksInDealOrder)
    {
        // Walks the ranks backwards because the shoe deals from its end: {10, 7, 5, 6} is stored
        // as 6, 5, 7, 10 and the 10 comes out first. All cards are of suit 0. Ranks start at 1 for
        // the ace, hence the index of rank minus one, and a negative picture number is replaced by
        // 0. Stack the shoe after Open, which fills and shuffles it.
        std::vector<Card> cards;
        for (auto it = ranksInDealOrder.rbegin(); it != ranksInDealOrder.rend(); ++it)
            cards.push_back(
                Model().shoe.Suit(0).pictures[static_cast<std::size_t>(*it - 1)] >= 0
                    ? Card{Model().shoe.Suit(0).pictures[static_cast<std::size_t>(*it - 1)], *it, 0}
                    : Card{0, *it, 0});
        Model().shoe.SetCards(cards);
    }
    void NewRoundWithBet(const std::vector<Spot>& chips)
    {
        // Works only from the finished phase, where row 1 starts a round; in a later phase the
        // same click would deal or hit.
        ClickAt(kRow1); // "- Start New Round"
        for (Spot chip : chips)
            ClickAt(chip);
    }

    std::int32_t money = 1000;
    FakeHost host;
    CardGamePanel page;
    Panel* panel = nullptr;
};

TEST_F(CardGamePanelTest, BuildLeavesTheFinishedPhase)
{
    EXPECT_EQ(panel->Name(), u"cardgame");
    EXPECT_EQ(ShownButtons(), (std::vector<std::u16string>{u"new", u"close"}));
    EXPECT_FALSE(ChipsEnabled());
    EXPECT_TRUE(Shown(u"load"));
    EXPECT_FALSE(page.IsOpen());
    // A second build must leave the one panel in place instead of adding another.
    page.Build(); // once only
    EXPECT_EQ(manager->Panels().size(), 1u);
}

TEST_F(CardGamePanelTest, OpeningShufflesSetsTheCounterAndRegistersTheFacesUnread)
{
    money = 1234;
    page.OpenWithMoney(money);
    EXPECT_TRUE(page.IsOpen());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"disable"}));
    // 312 cards are six decks of 52.
    EXPECT_EQ(Model().shoe.Cards().size(), 312u);
    // The counter starts at the full amount on opening; it does not count up from zero.
    EXPECT_EQ(Model().displayedMoney, 1234);
    EXPECT_EQ(Sentence(), "Click on New Round to begin...");
    EXPECT_FALSE(Shown(u"load"));
    EXPECT_TRUE(page.PicturesLoaded());
    // The face is known to the engine as an image but has no texture until it is drawn, while the
    // card back is read at once.
    const int face = Model().shoe.Suit(1).pictures[0];
    ASSERT_NE(engine->GetImage(face), nullptr);
    EXPECT_EQ(engine->GetImage(face)->texture, nullptr);
    EXPECT_NE(engine->GetImage(Model().player.back)->texture, nullptr);
}

TEST_F(CardGamePanelTest, ARoundByClicks)
{
    Open();
    NewRoundWithBet({kChip10, kChip10, kChip10, kChip10, kChip10, kChip10});
    EXPECT_EQ(Sentence(), "Plese select your bet and then click on Deal to start the game!");
    EXPECT_EQ(ShownButtons(), (std::vector<std::u16string>{u"deal", u"clear", u"close"}));
    EXPECT_TRUE(ChipsEnabled());
    // Six chips of 10 are regrouped into larger ones: 60 becomes two 25s and one 10.
    EXPECT_EQ((std::vector<int>{Model().bet.tens, Model().bet.twentyFives, Model().bet.Value()}),
              (std::vector<int>{1, 2, 60}));
    // The stake leaves the money as each chip is placed, not at the deal: 1000 - 60 = 940.
    EXPECT_EQ(money, 940);

    StackShoe({kTen, 7, 5, 6, 9, kTen}); // dealer 17, player 11, hit 9 = 20
    ClickAt(kRow1);                      // "- Deal!"
    EXPECT_EQ(ShownButtons(), (std::vector<std::u16string>{u"hit", u"stay", u"double"}));
    EXPECT_FALSE(ChipsEnabled());
    EXPECT_EQ(Sentence(), "Do yu want to Hit or Stay the game?");
    EXPECT_EQ(platform::Utf16ToUtf8(page.Table()->DealerTotalText()), "10/??");

    ClickAt(kRow1); // "- Hit Me!"
    EXPECT_EQ(Sentence(), "Do you want to Hit or Stay?");
    ClickAt(kRow2); // "- Stay..."
    EXPECT_EQ(Text(u"wl"), "You Win!");
    EXPECT_EQ(Sentence(), "You win the game! Click on New Round to play again.");
    // A win returns the stake and as much again: 940 + 120 = 1060. The dealer stands on 17, so the
    // last ten in the shoe is not drawn.
    EXPECT_EQ(money, 1060);
    EXPECT_EQ(platform::Utf16ToUtf8(page.Table()->DealerTotalText()), "17");
    EXPECT_EQ(ShownButtons(), (std::vector<std::u16string>{u"new", u"close"}));

    // The next betting phase offers the previous bet; placing chips keeps the offer.
    NewRoundWithBet({kChip25});
    EXPECT_TRUE(Shown(u"rebet"));
    EXPECT_EQ(Text(u"rebet"), "- Rebet (60$)");
    ClickAt(kRow3); // "- Rebet" with chips on the bet: nothing happens
    EXPECT_EQ(Model().bet.Value(), 25);
    ClickAt(kRow2); // "- Clear Bets"
    // Clearing gives back the 25 just staked, and only then, with an empty bet, does the rebet
    // below take effect: 1060 - 60 = 1000.
    EXPECT_EQ(money, 1060);
    ClickAt(kRow3); // "- Rebet"
    EXPECT_EQ(Model().bet.Value(), 60);
    EXPECT_EQ(money, 1000);
}

TEST_F(CardGamePanelTest, HandEventsAtTheDeal)
{
    // One hand that is settled by the deal click alone, with no hit or stay in between.
    struct Case
    {
        const char* what;
        std::vector<int> deal; // dealer, dealer, player, player, further cards
        std::string msg, wl, sentence;
        int moneyAfter;
    };
    // Each case stakes 100 of 1000, so a win ends at 900 + 200 = 1100 and a loss at 900. In the
    // second case the dealer holds 6 + 5 = 11 and draws a ten to reach 21, which beats the
    // player's two-card hand. In the third, an ace with a plain ten pays the same as the first
    // case but is announced as "Got 21!".
    const Case cases[] = {
        {"blackjack",
         {kTen, 9, kAce, kKing},
         "BlackJack!!",
         "You Win!",
         "You got a Blackjack! You win the game!",
         1100},
        {"blackjack against a drawn 21",
         {6, 5, kAce, 12, kTen},
         "BlackJack!!",
         "You Lose.",
         "You lose the game. Do you want to play again?",
         900},
        {"ace and ten",
         {kTen, 9, kTen, kAce},
         "Got 21!",
         "You Win!",
         "You got a Blackjack! You win the game!",
         1100},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the money back so that each expected amount stands alone. The page itself is not
        // reopened, so every case relies on the one before it having ended in the finished phase.
        money = 1000;
        NewRoundWithBet({kChip100});
        StackShoe(c.deal);
        ClickAt(kRow1);
        EXPECT_EQ(Text(u"msg"), c.msg);
        EXPECT_EQ(Text(u"wl"), c.wl);
        EXPECT_EQ(Sentence(), c.sentence);
        EXPECT_EQ(money, c.moneyAfter);
        EXPECT_EQ(ShownButtons(), (std::vector<std::u16string>{u"new", u"close"}));
    }
}

TEST_F(CardGamePanelTest, BustAndInsuranceByClicks)
{
    Open();
    NewRoundWithBet({kChip100});
    StackShoe({kAce, 6, kTen, 6, kTen}); // dealer shows an Ace
    ClickAt(kRow1);
    EXPECT_EQ(Sentence(), "Do you want to buy insurance against Dealer's Blackjack?");
    EXPECT_TRUE(Shown(u"inc"));
    ClickAt(kRow4); // "- Buy Insurance": 50
    // Insurance costs half the stake: 1000 - 100 - 50 = 850.
    EXPECT_EQ(money, 850);
    EXPECT_TRUE(Model().insuranceBought);
    ClickAt(kRow1); // hit: 26
    EXPECT_EQ(Text(u"msg"), "Busted!!");
    EXPECT_EQ(Text(u"wl"), "You Lose.");
    EXPECT_EQ(Sentence(), "You are Busted! You lose you bet");
    // Both the stake and the insurance are gone, as the dealer holds ace and 6 and no blackjack.
    EXPECT_EQ(money, 850);
    // After a bust the dealer draws no further card.
    EXPECT_EQ(Model().dealer.Count(), 2);
}

TEST_F(CardGamePanelTest, RefusalsLeaveTheMoney)
{
    Open();
    ClickAt(kRow1);
    // The refused deal must leave the page in the betting phase, which the list of buttons
    // confirms.
    ClickAt(kRow1); // deal without a bet
    EXPECT_EQ(Sentence(), "You need to bet before you could play. You could bet 10$ up to 300$");
    EXPECT_EQ(ShownButtons(), (std::vector<std::u16string>{u"deal", u"clear", u"close"}));

    for (Spot chip : {kChip100, kChip100, kChip25, kChip25, kChip10, kChip10, kChip10, kChip10})
        ClickAt(chip); // 290
    // 290 + 25 = 315 would pass the limit, so the chip is refused and the money stays at 1000 -
    // 290 = 710.
    ClickAt(kChip25);
    EXPECT_EQ(Sentence(), "You can only bet up to 300$ maximum...");
    EXPECT_EQ(money, 710);
    // 290 + 10 is exactly 300, which is still allowed.
    ClickAt(kChip10);
    EXPECT_EQ(Model().bet.Value(), 300);

    // The bet is already full here, so this chip breaks both rules; the sentence shown is the one
    // about the money.
    money = 5;
    ClickAt(kChip10);
    EXPECT_EQ(Sentence(), "You don't have enough money!");
    EXPECT_EQ(money, 5);

    StackShoe({kTen, 7, 5, 6, 9});
    ClickAt(kRow1);
    ClickAt(kRow3); // "- Double!" without the money
    EXPECT_EQ(Sentence(), "You don't have enough money!");
    // Still two cards: the refused double must not draw.
    EXPECT_EQ(Model().player.Count(), 2);
}

TEST_F(CardGamePanelTest, FinishPlayingReturnsAnUndealtBetAndHandsBackThePages)
{
    Open();
    NewRoundWithBet({kChip25, kChip25});
    EXPECT_EQ(money, 950);
    ClickAt(kRow4); // "- Finish Playing"
    EXPECT_FALSE(page.IsOpen());
    EXPECT_EQ(money, 1000);
    // "enable" comes twice in this sequence. A plain Close reports one as well, as the hiding test
    // shows.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"enable", "refresh", "close", "enable"}));
    EXPECT_EQ(Sentence(), "");
    EXPECT_TRUE(Model().previousBet.IsEmpty());
    // The model lets go of the player's money on finishing, so it has none until the page is
    // opened again.
    EXPECT_FALSE(Model().HasMoney());

    Open();
    ClickAt(kRow1);
    // Finishing empties the previous bet, so the next betting phase has nothing to offer again.
    EXPECT_FALSE(Shown(u"rebet"));
}

TEST_F(CardGamePanelTest, HidingKeepsTheRoundAndUnloadsTheFaces)
{
    Open();
    NewRoundWithBet({kChip10});
    StackShoe({kTen, 7, 5, 6});
    ClickAt(kRow1);
    // The draw is needed to get a texture at all, since faces are read only when first shown.
    manager->Draw();
    const int face = Model().player.GetCard(0).picture;
    EXPECT_NE(engine->GetImage(face)->texture, nullptr); // read at its first draw
    page.Close();
    EXPECT_EQ(engine->GetImage(face)->texture, nullptr);
    // Closing frees the pictures but touches neither the hand nor the phase, unlike "Finish
    // Playing".
    EXPECT_EQ(Model().player.Count(), 2);
    EXPECT_EQ(ShownButtons(), (std::vector<std::u16string>{u"hit", u"stay", u"double"}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"enable"}));
}

TEST_F(CardGamePanelTest, MissingVideoIsSkipped)
{
    GameSettings settings;
    // Videos are switched on although the fixture writes no video file. Opening must still
    // succeed, and drawing and updating must work with a player that is not playing.
    settings.videos = true;
    Open();
    EXPECT_TRUE(page.IsOpen());
    EXPECT_FALSE(page.Video()->IsPlaying());
    EXPECT_EQ(page.Video()->Width(), 220);
    manager->Draw();
    manager->Update();
    page.Close();
}

TEST_F(CardGamePanelTest, TheCounterAndTheDealerSentenceMoveEachFrame)
{
    Open();
    ClickAt(kRow1);
    ClickAt(kChip100);
    std::vector<int> counter;
    for (int i = 0; i < 3; ++i) {
        // Moves the test clock on by one refresh interval so that each update counts as a due
        // frame.
        ticks += CardGame::kRefreshMs;
        manager->Update();
        counter.push_back(Model().displayedMoney);
    }
    // The money is already 900, but the shown amount follows it down by 5 a frame.
    EXPECT_EQ(counter, (std::vector<int>{995, 990, 985}));

    DealerChat& chat = *page.Chat();
    chat.SetText(u"Hello");
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        chat.Update();
        shown.push_back(platform::Utf16ToUtf8(chat.Shown()));
    }
    // Two more letters appear with each update, followed by an underscore until the sentence is
    // complete. The third step has only one letter left and drops the underscore.
    EXPECT_EQ(shown, (std::vector<std::string>{"He_", "Hell_", "Hello"}));
}

} // namespace
