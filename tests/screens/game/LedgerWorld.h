// The world state the player info, wealth and task list tests set up, reached without the world's
// headers (see TestGame.h): acts on the running small game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace screentest {

struct LedgerState
{
    std::u16string name = u"Vera";
    float style = 3.7f, intellect = 2.0f, skill = 5.2f;
    int bossHitPoint = 80;
    int money = 0, prevMoney = 0, wealth = 0, prevWealth = 0;
    int korv = 0, korvMax = 10, prevKorv = 0, bonus = 0, prevBonus = 0;
    std::array<int, 9> today{}, total{};
    int tax = 0;
};
void SetLedger(const LedgerState& state);
// The city's starting money, against which the total profit is counted.
int StartMoney();
void SetBonus(int bonus);
int Bonus();

// Appends a wealth item whose "buy" event counts its calls; returns its index.
int AddWealthItem(std::u16string_view name, int price);
bool WealthBought(int index);
int BuyEventsRun();

// Starts a lasting activity led by the citizen; returns the instance's identifier.
std::int32_t StartTask(std::u16string_view passiveName, std::u16string_view leader);
int RunningTaskCount();

} // namespace screentest
