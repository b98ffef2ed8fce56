// A small running game for the talk page tests, reached without the world's headers (see
// TestGame.h): gang members, an officer, a citizen to recruit, two business owners (one of them a
// business of the player's), items to give, and a job group that needs a crew and gear.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameHost;

namespace screentest {

class TalkGame
{
public:
    explicit TalkGame(GameHost& host);
    ~TalkGame();

    std::int32_t Citizen(std::u16string_view name) const;
    std::int32_t Item(std::u16string_view name) const;
    std::int32_t BusinessOf(std::u16string_view owner) const;
    // The script events that ran, as "script:event", in order.
    const std::vector<std::string>& Calls() const;
    // What the transaction table held (first table, "key x count") when the heist's "runable" ran.
    const std::vector<std::string>& HeistTable() const { return heistTable_; }
    // The first table's texts that the give activity's "run" found.
    const std::vector<std::u16string>& GiftTable() const { return giftTable_; }
    bool SelectModeDuringGift() const { return giftSelectMode_; }
    void SetMood(std::u16string_view name, float synergy, float trust);
    void EndTurn();
    int Day() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::string> heistTable_;
    std::vector<std::u16string> giftTable_;
    bool giftSelectMode_ = false;
};

} // namespace screentest
