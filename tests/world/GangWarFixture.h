// A small game for the gang war's tests: citizen types, gangsters with weapons, the advisor's
// replies, and a world that records the end-of-game code, the current reply and the events run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Timer.h"
#include "world/CitizenList.h"
#include "world/ContactBook.h"
#include "world/GameItem.h"
#include "world/GangWar.h"
#include "world/GangWarWorld.h"
#include "world/Reply.h"
#include "world/ScenarioData.h"
#include "world/StateManager.h"
#include "world/WorldTestData.h"

namespace gangwartest {

class FakeWorld : public GangWarWorld
{
public:
    explicit FakeWorld(CitizenList& citizens) : citizens_(citizens) {}

    float PlayerSkill() const override { return skill; }
    CitizenList& Citizens() override { return citizens_; }
    EventRunner& Events() override { return runner; }
    std::int32_t EndGameCode() const override { return endCode; }
    void SetEndGameCode(std::int32_t code) override { endCode = code; }
    Reply* FindReply(std::u16string_view name) const override { return scenario.FindReply(name); }
    ContactBook& Contacts() override { return contacts; }
    void SetCurrentReply(Reply* reply) override
    {
        current = reply;
        if (reply)
            reply->Choose();
    }

    float skill = 2.0f;
    std::int32_t endCode = 0;
    worldtest::FakeRunner runner;
    ScenarioData scenario;
    ContactBook contacts;
    Reply* current = nullptr;

private:
    CitizenList& citizens_;
};

class GangWarFixture : public ::testing::Test
{
protected:
    GangWarFixture()
    {
        ResetRandom();
        for (const char16_t* key : {u"gang", u"ply", u"kv", u"hkv", u"kv_cgw", u"hptz", u"dead", u"adv"})
            AddType(key);
    }

    CitizenType& AddType(const std::u16string& key)
    {
        auto type = std::make_unique<CitizenType>();
        type->citTypeID = key;
        manager.Register(*type);
        return citizens.AddType(std::move(type));
    }

    Citizen& Gangster(const std::u16string& name, std::int32_t hitPoint = 100, float strength = 0.0f,
                      const std::u16string& type = u"gang")
    {
        auto citizen = std::make_unique<Citizen>();
        citizen->citName = name;
        citizen->hitPoint = hitPoint;
        citizen->strength = strength;
        manager.Register(*citizen);
        citizen->SetType(citizens.FindType(type));
        citizen->SetCategory(citizens.FindType(type));
        return citizens.AddCitizen(std::move(citizen));
    }

    GameItem& Item(const std::u16string& major, const std::u16string& minor, float power, float power2 = 2.0f,
                   std::int32_t uses = 10)
    {
        auto item = std::make_unique<GameItem>();
        item->majorType = major;
        item->minorType = minor;
        item->itemPower = power;
        item->itemPower2 = power2;
        item->itemUse = uses;
        manager.Register(*item);
        items.push_back(std::move(item));
        return *items.back();
    }

    // A gangster with a gun of that power, range and number of shots.
    Citizen& Gunman(const std::u16string& name, std::int32_t hitPoint, float power, float range = 4.0f,
                    std::int32_t shots = 10, const std::u16string& minor = u"pistol")
    {
        Citizen& citizen = Gangster(name, hitPoint);
        citizen.arm.Set(&Item(u"gun", minor, power, range, shots));
        return citizen;
    }

    Reply& AddReply(const std::u16string& name)
    {
        auto reply = std::make_unique<Reply>();
        reply->name = name;
        reply->variants.emplace_back();
        reply->variants.back().formatText = u"%s and %s";
        manager.Register(*reply);
        world.scenario.replies.push_back(std::move(reply));
        return *world.scenario.replies.back();
    }

    // Ticks until the state leaves the given one (or the frame limit is reached).
    void TickWhile(std::int32_t state, int limit = 1000)
    {
        for (int i = 0; i < limit && war.State() == state; ++i)
            war.Tick();
    }

    // Opens the war and brings in the first fighters: the player picks queue row 0, the opponent
    // sends its choice; the war then waits for the player's input.
    void OpenAndBringIn(std::int32_t playerRow = 0)
    {
        war.Open(true);
        TickWhile(kGwsShowGangQueue);
        war.Tick(); // start-up: the player picks
        ASSERT_EQ(war.State(), kGwsSwitchingGang);
        ASSERT_TRUE(war.ClickQueueRow(playerRow));
        TickWhile(kGwsSwitchPlayer);
        war.Tick(); // the opponent's turn: it sends its fighter
        TickWhile(kGwsSwitchEnemy);
        war.Tick();
        ASSERT_EQ(war.State(), kGwsInput);
    }

    StateManager manager;
    CitizenList citizens;
    std::vector<std::unique_ptr<GameItem>> items;
    FakeWorld world{citizens};
    GangWar war{&world};
};

} // namespace gangwartest
