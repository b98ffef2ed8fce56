// The small running game of the page tests.
#include "TestGame.h"

#include "script/Exceptions.h"
#include "world/EngineTestData.h"
#include "world/Player.h"

namespace screentest {

using namespace enginetest;

// Builds a complete game from scenario data written to files, with a fake script binder in place
// of real scripts, and gives the tests direct access to its state. The constructor writes the
// files, creates the engine on the given host, hands it the binder and then starts a new game.
// From then on the accessors read and write the human player, the citizens and their types inside
// that engine. An action stored by OnTurn is reached through the binder when the engine calls the
// "emote" function of the one scripted type.
struct TestGame::Impl
{
    ScenarioFiles files;
    std::unique_ptr<EventEngine> engine;
    FakeScriptBinder* binder = nullptr;
    std::function<void()> onTurn;
};

namespace {

nlohmann::json ActWithMob()
{
    nlohmann::json act = SmallAct();
    act["activityGroups"].push_back({{"key", "mob"}, {"citizenType", "mob"}, {"name", "Group mob"}});
    act["citizenTypes"].push_back(
        {{"CitTypeID", "mob"}, {"CitTypeText", "Type mob"}, {"HiddenCitType", true}});
    // The player's orders in a gang war.
    act["activityGroups"].push_back(
        {{"key", "gangwar"},
         {"citizenType", ""},
         {"name", "Gang war"},
         {"activities",
          nlohmann::json::array({{{"ActID", "GAV_SKIP_TURN"}, {"ActName", "Wait"}, {"kind", 2}},
                                 {{"ActID", "GAV_FLEED"}, {"ActName", "Flee"}, {"kind", 2}}})}});
    // Only the type "kv" gets a script, and the name must match the key under which the
    // constructor registers functions and actions with the binder.
    for (auto& type : act["citizenTypes"])
        if (type["CitTypeID"] == "kv")
            type["script"] = "kv.kvs";
    return act;
}

} // namespace

TestGame::TestGame(GameHost& host, int difficulty) : impl_(std::make_unique<Impl>())
{
    ResetTexts();
    const std::u16string base = impl_->files.Write(ActWithMob(), SmallCity());
    impl_->engine = std::make_unique<EventEngine>(host);
    auto scripts = std::make_unique<FakeScriptBinder>();
    // The raw pointer is taken before ownership moves to the engine, since scripts is empty after
    // the move. It serves only to fill in the binder here.
    impl_->binder = scripts.get();
    impl_->binder->functions["kv.kvs"] = kCitizenTypeEvents;
    // The lambda looks up onTurn at each call, so an action set long after construction is still
    // found. Until then onTurn is empty, and calling an empty std::function would throw, hence the
    // test.
    impl_->binder->actions["kv.kvs"] = [this](const std::string& fn) {
        if (fn == "emote" && impl_->onTurn)
            impl_->onTurn();
    };
    // The binder goes in before NewGame, so it is already in place while the game starts.
    impl_->engine->SetBinder(std::move(scripts));
    NewGameSettings settings;
    settings.difficulty = difficulty;
    impl_->engine->NewGame(base, settings);
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
TestGame::~TestGame() = default;

void TestGame::SetScores(Scores now, Scores previous)
{
    Player& p = *impl_->engine->Human();
    p.moneyScore = now.money;
    p.korvScore = now.korv;
    p.wealthScore = now.wealth;
    p.prevMoneyScore = previous.money;
    p.prevKorvScore = previous.korv;
    p.prevWealthScore = previous.wealth;
}

TestGame::Scores TestGame::Current() const
{
    const Player& p = *impl_->engine->Human();
    return {p.moneyScore, p.korvScore, p.wealthScore};
}

int TestGame::Day() const
{
    return impl_->engine->Day();
}
int TestGame::Difficulty() const
{
    return impl_->engine->Difficulty();
}
void TestGame::SetEndOfGame(int code)
{
    impl_->engine->SetEndOfGame(code);
}
int TestGame::EndOfGame() const
{
    return impl_->engine->EndOfGame();
}
void TestGame::SetTaxCost(int tax)
{
    impl_->engine->Human()->taxCost = tax;
}
void TestGame::SetSuspension(int value)
{
    impl_->engine->Human()->SetInt(11, value);
}

void TestGame::AddContact()
{
    EventEngine& e = *impl_->engine;
    e.Contacts().Add(*e.FindReply(u"Hello"), e.Citizens().FindCitizen(u"Kim"));
}

void TestGame::OnTurn(std::function<void()> action)
{
    // Replaces the previous action; an empty function switches it off again.
    impl_->onTurn = std::move(action);
}

void TestGame::RequestGangWar()
{
    impl_->engine->SetGangWarRequest(1);
}

std::int32_t TestGame::CitizenId(std::u16string_view name) const
{
    // The name must belong to a citizen of the scenario, because the result is used without a
    // check.
    return impl_->engine->Citizens().FindCitizen(name)->Id();
}

float TestGame::Trust(std::u16string_view name) const
{
    return impl_->engine->Citizens().FindCitizen(name)->trust;
}
float TestGame::Style() const
{
    return impl_->engine->Human()->style;
}
bool TestGame::MobHidden() const
{
    return impl_->engine->Citizens().FindType(u"mob")->hiddenCitType;
}
std::int32_t TestGame::TraceBits()
{
    return vesk::GetTraceBits();
}

void TestGame::SetTypeKey(std::u16string_view key, std::u16string_view newKey)
{
    impl_->engine->Citizens().FindType(key)->citTypeID = newKey;
}

void TestGame::SetTypeHidden(std::u16string_view key, bool hidden)
{
    impl_->engine->Citizens().FindType(key)->hiddenCitType = hidden;
}

} // namespace screentest
