// The sample game's first gang war, the Vane family's strike, fought by a player who only attacks
// (and steps forward when out of range): every war ends, and such a player wins a fair share of them.
#include <filesystem>

#include <gtest/gtest.h>

#include "EngineTestData.h"
#include "core/StringTable.h"
#include "core/Timer.h"
#include "platform/Paths.h"
#include "world/EventEngine.h"
#include "world/GangWar.h"
#include "world/GangWarPolicy.h"

namespace {

const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";

// Sends in the first gangster it may pick, attacks when the enemy is in range, else steps forward.
class AttackOnly : public GangWarPolicy
{
public:
    void PlayTurn(GangWar& war) override
    {
        if (war.Line(kPlayerSide).range >= war.Distance())
            war.PlayerAttack();
        else if (!war.MoveInRow(1))
            war.ChooseAction(u"GAV_SKIP_TURN");
    }
    void PickGangster(GangWar& war) override
    {
        for (std::int32_t row = 0; row < static_cast<std::int32_t>(war.Queue(kPlayerSide).size()); ++row)
            if (war.ClickQueueRow(row))
                return;
    }
};

// A host that fights its wars with the attack-only player and keeps their results.
class WarHost : public enginetest::RecordingHost
{
public:
    GangWar* GetGangWar() override { return &war; }
    void GameReplaced() override
    {
        war.ClearForNewGame();
        war.SetWorld(engine);
    }
    int OpenGangWar() override
    {
        AttackOnly player;
        war.Open(true);
        const int result = war.RunToEnd(player, 200'000);
        if (war.IsOpen())
            war.Open(false);
        results.push_back(result);
        return result;
    }

    EventEngine* engine = nullptr;
    GangWar war;
    std::vector<int> results;
};

TEST(SampleGangWar, APlayerWhoOnlyAttacksEndsTheFirstWarAndOftenWinsIt)
{
    if (!std::filesystem::exists(kGameData / "GameData/Cities/Tutorial.act"))
        GTEST_SKIP() << "the sample data is not built";
    const std::filesystem::path previousRoot = platform::DataRoot();
    platform::SetDataRoot(kGameData);
    StringTable::Instance().Clear();
    StringTable::Instance().Load(platform::ResolvePath("eng.lang"));

    constexpr int kGames = 12;
    int wins = 0;
    for (int game = 1; game <= kGames; ++game) {
        SCOPED_TRACE(game);
        ResetRandom(static_cast<std::uint32_t>(game) * 7919u);
        WarHost host;
        EventEngine engine(host);
        host.engine = &engine;
        NewGameSettings settings;
        settings.ChooseSkills(5, 1); // the new-game page's first choices: Muscle and Talker
        engine.NewGame(u"GameData\\Cities\\Tutorial", settings);
        for (int day = 0; day < 5 && host.results.empty(); ++day)
            engine.EndTurn();
        ASSERT_EQ(host.results.size(), 1u) << "the Vane family strikes within the first days";
        EXPECT_NE(host.results[0], kWarGoingOn) << "the war came to an end";
        wins += host.results[0] == kWarPlayerWins ? 1 : 0;
    }
    // Attacking alone is no sure win, but the strike is not hopeless either.
    EXPECT_GE(wins, kGames / 4);
    EXPECT_LT(wins, kGames);
    platform::SetDataRoot(previousRoot);
}

} // namespace
