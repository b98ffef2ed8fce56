// The small running game of the talk page tests.
#include "TalkGame.h"

#include "platform/Text.h"
#include "world/Citizen.h"
#include "world/EngineTestData.h"
#include "world/GameItem.h"
#include "world/TransTable.h"

namespace screentest {

using namespace enginetest;
using nlohmann::json;

// Builds a tiny scenario as JSON, writes it to files and starts a real engine on it, with a fake
// binder answering the script events. The constructor registers the scripts and their actions
// before it hands the binder to the engine and starts the game. Two actions copy the transaction
// table into members of TalkGame while an event runs, because the pages empty it afterwards; a
// third hides one row. The remaining methods find ids by name, with 0 for a name that is not
// found, or pass a call on to the engine.
struct TalkGame::Impl
{
    // Declared before the engine and therefore destroyed after it.
    ScenarioFiles files;
    std::unique_ptr<EventEngine> engine;
    // Not owned: the binder itself is moved into the engine, and this pointer is kept to reach its
    // call log.
    FakeScriptBinder* binder = nullptr;
};

namespace {

// In this scenario kind 0 opens the group named by subGroup, 1 is the lasting heist, 2 runs at
// once, 3 goes back, 4 just gives its reply and 5 is the goodbye row.
json Activity(const char* id, const char* name, int kind, const char* script = "", const char* reply = "",
              const char* subGroup = "")
{
    return {{"ActID", id},         {"ActName", name},
            {"kind", kind},        {"description", std::string("About ") + name},
            {"script", script},    {"reply", reply},
            {"subGroup", subGroup}};
}

// The key is written as the citizen type too, so a group can serve as a type's root or as a
// sub-group. The job group alone passes a table mode other than 0, and it is the one that brings
// up the transaction table.
json Group(const char* key, int tableMode, json activities, const char* caption = "Group",
           const char* caption2 = "")
{
    return {{"key", key},      {"citizenType", key},      {"value", tableMode},
            {"name", caption}, {"description", caption2}, {"activities", std::move(activities)}};
}

// Each text becomes one variant. The replies below have a single text each, so a test can expect
// exact words.
json Reply(const char* name, std::initializer_list<const char*> texts)
{
    json variants = json::array();
    for (const char* text : texts)
        variants.push_back({{"text", ""}, {"format", text}});
    return {{"name", name}, {"variants", variants}};
}

// The parts are tied together by name: an activity's reply must match a Reply, its subGroup a
// group's key, and its script an entry the constructor registers. A misspelt name on one side
// breaks the link.
json Act()
{
    // No row's subGroup names the two gift groups; their activities start when an item is dropped
    // on the partner.
    json groups = json::array({
        Group("ply", 0, json::array()),
        Group("*hgang", 0,
              json::array({Activity("hgang_Job", "Plan a job", 0, "job.kvs", "", "job"),
                           Activity("hgang_Chat", "How is the crew?", 4, "", "CrewTalk"),
                           Activity("hgang_Bye", "Goodbye", 5)})),
        Group("job", 2,
              json::array({Activity("hgang_Heist", "Hit the counting room", 1, "heist.kvs", "Planned"),
                           Activity("hgang_Back", "Back", 3)}),
              "Crew and gear", "Back home"),
        Group("hgang_GiveGun", 0,
              json::array({Activity("Gve Gun", "Give the gun", 2, "gift.kvs", "Thanks")})),
        Group("pol", 0, json::array({Activity("pol_Bye", "Goodbye", 5)})),
        Group("pol_Bribe", 0, json::array({Activity("Bribe Him", "Bribe him", 2, "gift.kvs", "Bribed")})),
        Group("cit", 0,
              json::array({Activity("cit_Recruit", "Ask to join", 2, "recruit.kvs", "Joins"),
                           Activity("cit_Chat", "Make small talk", 4, "", "SmallTalk"),
                           Activity("cit_Hidden", "Never seen", 2, "hidden.kvs")})),
        Group("buzz", 0, json::array()),
        Group("obuzz", 0, json::array()),
    });
    json types = json::array();
    for (const char* key : {"ply", "*hgang", "pol", "cit", "buzz", "obuzz"})
        types.push_back(
            {{"CitTypeID", key}, {"CitTypeText", std::string("Type ") + key}, {"script", "type.kvs"}});
    // The revolver alone has a picture, at the path where the page tests write one.
    json items = json::array({
        {{"ItemName", "Revolver"},
         {"MajorType", "GUN"},
         {"MinorType", "pistol"},
         {"picture2", "GameData\\Items\\Revolver.pic"}},
        {{"ItemName", "Whisky"}, {"MajorType", "goods"}, {"MinorType", "liquor"}},
        {{"ItemName", "Knuckles"}, {"MajorType", "weapon"}, {"MinorType", "melee"}},
    });
    // The bar's income of 0 is deliberate: the business page shows a word for it, where the
    // bakery's 60 becomes an amount.
    json businesses = json::array({
        {{"ItemName", "Bakery"},
         {"ItemDesc", "Fresh bread"},
         {"BasePrice", 3000},
         {"BuzzIncome", 60},
         {"BuzzWealth", 1500},
         {"BuzzWealthPer", 5}},
        {{"ItemName", "Bar"},
         {"ItemDesc", "Cold beer"},
         {"BasePrice", 6000},
         {"BuzzIncome", 0},
         {"BuzzWealth", 3000},
         {"BuzzWealthPer", 7}},
    });
    return {{"activityGroups", groups},
            {"citizenTypes", types},
            {"items", items},
            {"businesses", businesses},
            {"replies", json::array({Reply("cit", {"Can I help you?"}), Reply("CrewTalk", {"Ready, boss."}),
                                     Reply("Planned", {"We go tomorrow."}),
                                     Reply("Thanks", {"Cheers, boss."}), Reply("Bribed", {"I saw nothing."}),
                                     Reply("Joins", {"I'm in."}), Reply("SmallTalk", {"Nice night."}),
                                     Reply("cit_idle", {"Anything else?"}), Reply("Hello", {"hi"})})},
            {"questChains", json::array({json::array(), json::array(), json::array()})}};
}

json City()
{
    // The picture path is made from the name, so "Gina" needs GameData\Avatar\Gina.pic and a new
    // citizen needs a picture as well. Trust 0.5 and strength 3 are the values the citizen page's
    // bars are compared with.
    const auto citizen = [](const char* name, const char* type) {
        return json{{"CitName", name},
                    {"CitTypeStr", type},
                    {"CategoryStr", type},
                    {"Trust", 0.5},
                    {"SynergyRate", 1.0},
                    {"TrustRate", 1.0},
                    {"SenseRate", 1.0},
                    {"Strength", 3},
                    {"avatar", std::string("GameData\\Avatar\\") + name + ".pic"}};
    };
    // BuzzOwnedStr must equal the BuzzID of an instance below, as this is how an owner is joined
    // to a business.
    json marta = citizen("Marta", "buzz");
    marta["BuzzOwnedStr"] = "bakery1";
    json bea = citizen("Bea", "obuzz");
    bea["BuzzOwnedStr"] = "bar1";
    json ivo = citizen("Ivo", "*hgang");
    ivo["Ability"] = "Demolition";
    return {{"info", {{"text1", "Korv1"}, {"startMoney", 2000}}},
            {"citizens", json::array({citizen("Gina", "*hgang"), citizen("Otto", "pol"),
                                      citizen("Tom", "cit"), marta, bea, ivo})},
            {"businessInstances", json::array({{{"BuzzID", "bakery1"},
                                                {"BuzzName", "Quill's Bakery"},
                                                {"BuzzTypeStr", "Bakery"},
                                                {"BuzzDefense", 1},
                                                {"Upkeep", 20}},
                                               {{"BuzzID", "bar1"},
                                                {"BuzzName", "The Anchor"},
                                                {"BuzzTypeStr", "Bar"},
                                                {"BuzzDefense", 2},
                                                {"Upkeep", 40}}})}};
}

} // namespace

TalkGame::TalkGame(GameHost& host) : impl_(std::make_unique<Impl>())
{
    ResetTexts();
    const std::u16string base = impl_->files.Write(Act(), City());
    impl_->engine = std::make_unique<EventEngine>(host);
    auto scripts = std::make_unique<FakeScriptBinder>();
    // The plain pointer has to be taken now, because the unique_ptr is empty once it has been
    // moved into the engine.
    impl_->binder = scripts.get();
    for (const char* script : {"job.kvs", "heist.kvs", "gift.kvs", "recruit.kvs", "hidden.kvs"})
        impl_->binder->functions[script] = kActivityEvents;
    impl_->binder->functions["type.kvs"] = kCitizenTypeEvents;
    // The action holds this and a reference to the engine's pointer inside Impl. Both stay put:
    // Impl lives on the heap, and TalkGame can be neither copied nor moved.
    impl_->binder->actions["heist.kvs"] = [this, &engine = impl_->engine](const std::string& fn) {
        if (fn != "runable")
            return;
        // Cleared first, so the copy describes the latest check and not a sum of several.
        // Revolvers with a count of 2 become "Revolver x2".
        heistTable_.clear();
        for (const TransEntry& entry : engine->GetTransTable().Entries(0))
            heistTable_.push_back(platform::Utf16ToUtf8(entry.key) + " x" + std::to_string(entry.count));
    };
    // The gift lies in the table just while its activity runs, so both the entries and the select
    // mode are read during "run".
    impl_->binder->actions["gift.kvs"] = [this, &engine = impl_->engine](const std::string& fn) {
        if (fn != "run")
            return;
        giftTable_.clear();
        for (const TransEntry& entry : engine->GetTransTable().Entries(0))
            giftTable_.push_back(entry.text);
        giftSelectMode_ = engine->GetTransTable().SelectMode();
    };
    // Only the hidden row's "visible" says no; every other event of a script says yes.
    impl_->binder->actions["hidden.kvs"] = [&engine = impl_->engine](const std::string& fn) {
        // A 0 in the result slot is the script's no, which leaves the row in the list but
        // invisible.
        if (fn == "visible")
            engine->SetInt(EventEngine::kResultSlot, 0);
    };
    // The binder is set before the game starts, so events fired during the start already find
    // their scripts.
    impl_->engine->SetBinder(std::move(scripts));
    impl_->engine->NewGame(base, NewGameSettings{});
}

// Defaulted here and not in the header, because deleting Impl needs its full definition.
TalkGame::~TalkGame() = default;

// The method's name hides the class of the same name, hence the leading :: on the type.
std::int32_t TalkGame::Citizen(std::u16string_view name) const
{
    ::Citizen* citizen = impl_->engine->Citizens().FindCitizen(name);
    return citizen ? citizen->Id() : 0;
}

std::int32_t TalkGame::Item(std::u16string_view name) const
{
    GameItem* item = impl_->engine->Items().FindItem(name);
    return item ? item->Id() : 0;
}

// Gives 0 both for an unknown owner and for a citizen without a business.
std::int32_t TalkGame::BusinessOf(std::u16string_view owner) const
{
    const ::Citizen* citizen = impl_->engine->Citizens().FindCitizen(owner);
    const BusinessInstance* business = citizen ? citizen->buzzOwned.Get() : nullptr;
    return business ? business->Id() : 0;
}

const std::vector<std::string>& TalkGame::Calls() const
{
    // This is the live log, which grows with later events. To compare before and after, keep its
    // size and not the reference.
    return impl_->binder->calls;
}

// The name must belong to a citizen of the scenario, as the result of the search is used
// unchecked. The values go straight into the citizen, so a page that is already open shows them
// after a refresh.
void TalkGame::SetMood(std::u16string_view name, float synergy, float trust)
{
    ::Citizen* citizen = impl_->engine->Citizens().FindCitizen(name);
    citizen->synergy = synergy;
    citizen->trust = trust;
}

void TalkGame::EndTurn()
{
    impl_->engine->EndTurn();
}
int TalkGame::Day() const
{
    return impl_->engine->Day();
}

} // namespace screentest
