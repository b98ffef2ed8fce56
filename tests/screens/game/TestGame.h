// A small running game for the page tests: an event engine over the small test scenario, with
// the page manager as its host, and the few looks into it the tests make.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class GameHost;

namespace screentest {

class TestGame
{
public:
    // Writes the scenario, builds the engine on the host and starts a new game.
    explicit TestGame(GameHost& host, int difficulty = 0);
    ~TestGame();

    struct Scores
    {
        int money, korv, wealth;
    };
    void SetScores(Scores now, Scores previous);
    Scores Current() const;
    int Day() const;
    int Difficulty() const;
    void SetEndOfGame(int code);
    int EndOfGame() const;
    void SetTaxCost(int tax);
    void SetSuspension(int value);
    // Adds one contact of the day (citizen "Kim" with the reply "Hello").
    void AddContact();
    // Runs during the next turn's citizen-type moods.
    void OnTurn(std::function<void()> action);
    // The engine requests a gang war from inside the turn.
    void RequestGangWar();
    std::int32_t CitizenId(std::u16string_view name) const;
    float Trust(std::u16string_view name) const;
    float Style() const;
    bool MobHidden() const;
    static std::int32_t TraceBits();
    // Changes a citizen type's key or its hidden flag (the citizens keep their type).
    void SetTypeKey(std::u16string_view key, std::u16string_view newKey);
    void SetTypeHidden(std::u16string_view key, bool hidden);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace screentest
