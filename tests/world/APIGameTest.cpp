// The host calls on a small game: identifiers and their edges, slots, properties, citizens,
// activities, inventories, events, contacts, the newspaper and the nested calls.
#include <gtest/gtest.h>

#include "EngineTestData.h"
#include "core/Exception.h"
#include "core/Timer.h"
#include "world/APITestData.h"
#include "world/GangWar.h"
#include "world/KVGameAPI.h"
#include "world/NewsQueue.h"

using nlohmann::json;

namespace {

using apitest::Arg;
using apitest::Id;
using vesk::ValueType;

// Builds on the small base scenario and adds what the host calls look up: an advisor type, a
// lasting activity, items of three kinds, a business, wealth items, replies, a quest and an event.
// Tests refer to these entries by name, so renaming one here breaks them.
json TestAct()
{
    json act = enginetest::SmallAct();
    act["citizenTypes"].push_back({{"CitTypeID", "adv"}, {"CitTypeText", "Advisor"}, {"script", "adv.vsc"}});
    act["activityGroups"].push_back({{"key", "adv"}, {"citizenType", "adv"}, {"name", "Group adv"}});
    // Replaces the activities of group 1 of the base scenario. That group must be "*hgang",
    // because StartRob looks for "rob" there.
    act["activityGroups"][1]["activities"] = json::array(
        {{{"ActID", "rob"}, {"ActName", "Rob"}, {"kind", 1}, {"script", "rob.vsc"}, {"repeat", true}}});
    act["items"] = json::array({
        {{"ItemName", "Gun"}, {"MajorType", "Weapon"}, {"MinorType", "Pistol"}},
        {{"ItemName", "Knife"}, {"MajorType", "Weapon"}, {"MinorType", "Melee"}},
        {{"ItemName", "Van"}, {"MajorType", "Vehicle"}, {"MinorType", "Slow"}},
    });
    act["businesses"] = json::array({{{"ItemName", "Bar"}, {"MajorType", "Business"}}});
    // Listed against their order numbers on purpose: sorting gives Villa, Yacht, so a list left in
    // file order would be noticed.
    act["wealthItems"] =
        json::array({{{"ItemName", "Yacht"}, {"order", 2}}, {{"ItemName", "Villa"}, {"order", 1}}});
    act["replies"].push_back({{"name", "News"}, {"variants", json::array({{{"format", "Raid on %s"}}})}});
    act["replies"].push_back(
        {{"name", "Two"}, {"variants", json::array({{{"text", "a"}}, {{"text", "b"}}})}});
    // Three chains, of which the first holds the single quest; the quest test takes it as
    // Chain(0).at(0).
    act["questChains"] =
        json::array({json::array({{{"key", "q1"}, {"Text", "First job"}, {"script", "q.vsc"}}}),
                     json::array(), json::array()});
    act["events"] = json::array({{{"name", "Raid"}, {"mode", 1}, {"runLimit", 1}, {"interval", 1}}});
    return act;
}

// Adds an advisor and a policeman of the gang to the base city, so that type and category can be
// told apart, and gives one citizen a business. The texts must agree with TestAct: "adv" is its
// added type and "Bar" its business item.
json TestCity()
{
    json city = enginetest::SmallCity();
    city["citizens"].push_back({{"CitName", "Ada"}, {"CitTypeStr", "adv"}, {"CategoryStr", "adv"}});
    // A policeman who runs with the gang: type "pol", category "*hgang".
    city["citizens"].push_back({{"CitName", "Pete"}, {"CitTypeStr", "pol"}, {"CategoryStr", "*hgang"}});
    // Found by position in the base city. The two citizens above were appended, so they do not
    // move this index, but a change in the order of the base city would.
    city["citizens"][3]["BuzzOwnedStr"] = "bar1"; // Kim owns the bar
    city["businessInstances"] =
        json::array({{{"BuzzID", "bar1"}, {"BuzzName", "Kim's"}, {"BuzzTypeStr", "Bar"}}});
    return city;
}

// Runs each test in a new small game whose scripts are replaced by a fake binder. A test hooks a
// script by putting a function into binder->actions; the engine runs it with the name of the
// script function, and the hook may make host calls in turn. Effects are read from the engine, the
// binder's calls or the host's calls.
class APIGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Texts and the random generator outlive a single engine, so both are reset before
        // anything in the new game can use them.
        enginetest::ResetTexts();
        ResetRandom();
        const std::u16string base = files.Write(TestAct(), TestCity());
        engine = std::make_unique<EventEngine>(host);
        auto scripts = std::make_unique<enginetest::FakeScriptBinder>();
        // Ownership moves to the engine in SetBinder below. The raw pointer stays for the tests
        // and is good for as long as the engine keeps the binder.
        binder = scripts.get();
        binder->functions["rob.vsc"] = enginetest::kActivityEvents;
        binder->functions["adv.vsc"] = enginetest::kCitizenTypeEvents;
        binder->functions["q.vsc"] = enginetest::kQuestEvents;
        engine->SetBinder(std::move(scripts));
        NewGameSettings settings;
        // Both settings differ from the answers given without a game, which are 0, so the record
        // queries can show that their values come from here.
        settings.tutorial = true;
        settings.difficulty = -1;
        engine->NewGame(base, settings);
        call = std::make_unique<apitest::Caller>(*engine);
        // Drops whatever starting the game has told the host, so that tests can compare the whole
        // list with the effects of their own calls.
        host.calls.clear();
    }

    // The result of the search is dereferenced unchecked: the name must be that of a citizen in
    // TestCity.
    Citizen& Named(const char16_t* name) { return *engine->Citizens().FindCitizen(name); }
    std::uint32_t IdOf(const char16_t* name) { return Id(&Named(name)); }
    apitest::Result Call(const std::string& name, std::initializer_list<Arg> args = {})
    {
        return (*call)(name, args);
    }
    // Starts the lasting activity "rob" with the citizen as leader; gives the instance.
    ActInstance* StartRob(Citizen& leader)
    {
        // Runs for each function of the script, but acts on "runable" alone. Return sets the
        // result flag by which the engine decides whether the activity may start; without it no
        // instance would come into being.
        binder->actions["rob.vsc"] = [this](const std::string& fn) {
            if (fn == "runable") {
                // Parameters are given while the start is decided; the start empties older ones.
                Call("AddActivityParam", {0, 11});
                Call("AddActivityParam", {5, 12}); // no such vector: ignored
                Call("Return", {true});
            }
        };
        Activity* rob = engine->Scenario().FindActivityGroup(u"*hgang")->FindActivity(u"rob");
        // RunActivityEvent is not told who acts. The leader is taken from the engine's current
        // citizen, so this must come first.
        engine->SetCurrentCitizen(&leader);
        engine->RunActivityEvent(*rob, kActRun);
        // A new instance is put at the end of the list. If none exists the result is null, so
        // callers have to check it.
        return engine->ActInstanceCount() > 0 ? engine->ActInstanceAt(engine->ActInstanceCount() - 1)
                                              : nullptr;
    }

    // Members are destroyed in reverse order: the caller goes before the engine, and the engine
    // before the host it refers to.
    enginetest::ScenarioFiles files;
    apitest::RecordingHost host;
    enginetest::FakeScriptBinder* binder = nullptr;
    std::unique_ptr<EventEngine> engine;
    std::unique_ptr<apitest::Caller> call;
};

TEST_F(APIGameTest, IdentifiersResolveThroughTheStateManager)
{
    // An identifier has three outcomes: a citizen gives its type key, 0 or an object of another
    // kind gives the empty text, and a number outside the table throws.
    const std::uint32_t otto = IdOf(u"Otto");
    EXPECT_EQ(Call("GetCitType", {otto}).text, "pol");
    EXPECT_EQ(Call("GetCitType", {0u}).text, ""); // none: the empty text
    const std::int32_t capacity = engine->States().Capacity();
    // -1 and the capacity lie outside the table: the state manager's error.
    for (int id : {-1, capacity})
        EXPECT_THROW(Call("GetCitType", {id}), Exception) << id;
    // An identifier inside the table whose object is of another kind is none.
    const std::uint32_t gun = Id(engine->Items().FindItem(u"Gun"));
    EXPECT_EQ(Call("GetCitType", {gun}).text, "");
}

TEST_F(APIGameTest, MissingOrForeignArgumentsGiveNothing)
{
    // Every call without arguments, and with texts where numbers and identifiers belong: only the
    // page calls object (an unknown page identifier); nothing else fails, and the texts are never
    // taken for identifiers.
    const auto& list = engine->VM().APIList();
    std::size_t first = 0;
    while (first < list.size() && list[first]->GetName() != "DOut") // after the standard calls
        ++first;
    ASSERT_LE(first + KVGameAPI::kCallCount, list.size());
    // The texts passed below are Gina's real identifier in digits. A call that turned a text into
    // a number would therefore hit an existing citizen, and the slot check after the loop could
    // notice it.
    const std::string gina = std::to_string(IdOf(u"Gina"));
    for (std::size_t i = first; i < first + KVGameAPI::kCallCount; ++i) {
        const std::string name = list[i]->GetName();
        SCOPED_TRACE(name);
        const bool page = name == "ShowUI" || name == "HideUI";
        for (int round = 0; round < 2; ++round) {
            // Round 0 passes nothing and round 1 passes four texts, which is enough to fill the
            // leading arguments of a call.
            auto run = [&] { return round == 0 ? Call(name) : Call(name, {gina, gina, gina, gina}); };
            if (page) {
                EXPECT_THROW(run(), Exception);
                continue;
            }
            EXPECT_NO_THROW(run());
        }
    }
    // Storing one of the texts in a slot would change the slot's kind, so kinds that are still
    // integer show that no text got in.
    for (const auto& citizen : engine->Citizens().Citizens())
        for (std::int32_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ(citizen->GetType(slot), kSlotInt) << platform::Utf16ToUtf8(citizen->citName) << slot;
    // EndGame was among the calls, with no name and with digits for a name; neither is a known
    // result.
    EXPECT_EQ(engine->EndOfGame(), 0);
}

TEST_F(APIGameTest, StateSlotsKeepTheKindOfEachValue)
{
    const std::uint32_t gina = IdOf(u"Gina");
    struct Case
    {
        Arg value;
        ValueType type;
        vesk::Word word;
        const char* text;
    };
    // The word of the text row is not compared, since a text is checked by its content. The
    // booleans come back as INT 1 and 0.
    const Case cases[] = {
        {1.5f, ValueType::FLT, vesk::FloatToWord(1.5f), ""},
        {"loot", ValueType::REF, 0, "loot"},
        {true, ValueType::INT, 1u, ""},
        {false, ValueType::INT, 0u, ""},
        {-7, ValueType::INT, static_cast<vesk::Word>(-7), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // All rows use slot 3, so each write also has to replace the kind left by the row before:
        // a float becomes a text, and the text an integer.
        Call("SetState", {gina, 3, c.value});
        const apitest::Result r = Call("GetState", {gina, 3});
        EXPECT_EQ(r.type, c.type);
        if (c.type == ValueType::REF)
            EXPECT_EQ(r.text, c.text);
        else
            EXPECT_EQ(r.value, c.word);
    }
    // Slots 0 and n-1 exist; -1 and n throw.
    Call("SetState", {gina, 0, 1});
    Call("SetState", {gina, Citizen::kSlots - 1, 2});
    EXPECT_EQ(Call("GetState", {gina, Citizen::kSlots - 1}).Int(), 2);
    for (int slot : {-1, Citizen::kSlots}) {
        EXPECT_THROW(Call("SetState", {gina, slot, 1}), Exception) << slot;
        EXPECT_THROW(Call("GetState", {gina, slot}), Exception) << slot;
    }
    // No object: nothing happens and the script gets 0.
    Call("SetState", {0u, 1, 5});
    EXPECT_EQ(Call("GetState", {0u, 1}).Int(), 0);
}

TEST_F(APIGameTest, ArraysAreOwnedByTheirSlot)
{
    const std::uint32_t gina = IdOf(u"Gina");
    // The slot holds the array's identifier, not its values. The array has slots of its own, so
    // SetState and GetState take that identifier just as they take a citizen's.
    Call("CreateArray", {gina, 4, 3});
    const apitest::Result first = Call("GetState", {gina, 4});
    ASSERT_EQ(first.type, ValueType::UINT);
    ASSERT_NE(first.value, 0u);
    Call("SetState", {first.value, 2, 9});
    EXPECT_EQ(Call("GetState", {first.value, 2}).Int(), 9);
    EXPECT_THROW(Call("SetState", {first.value, 3, 9}), Exception); // 3 slots: 0..2

    Call("CreateArray", {gina, 4, 1}); // replacing deletes the old array
    // The old identifier must find nothing even though the new array is in place. A script that
    // kept the number of a replaced array can no longer reach it.
    EXPECT_EQ(engine->States().Find(static_cast<std::int32_t>(first.value)), nullptr);
    EXPECT_NE(Call("GetState", {gina, 4}).value, 0u);

    // An attempt that fails must not enlarge the table of objects, so the capacity is compared
    // before and after both errors.
    const std::int32_t before = engine->States().Capacity();
    EXPECT_THROW(Call("CreateArray", {gina, Citizen::kSlots, 2}), Exception); // bad slot
    EXPECT_THROW(Call("CreateArray", {gina, 5, 0x7fffffff}), Exception);      // absurd size
    EXPECT_EQ(engine->States().Capacity(), before);
    EXPECT_EQ(engine->GetType(5), kSlotInt);
}

TEST_F(APIGameTest, PropertiesByTheirType)
{
    const std::uint32_t kim = IdOf(u"Kim");
    EXPECT_EQ(Call("GetProperty", {kim, "CitName"}).text, "Kim");
    // 0.25 has an exact binary form, so the value read back can be compared without a tolerance.
    Call("SetProperty", {kim, "Synergy", 0.25f});
    EXPECT_EQ(Call("GetProperty", {kim, "Synergy"}).Float(), 0.25f);
    // The integer is converted to 1.0f. Copying its bits instead would give a tiny number near
    // 1.4e-45.
    Call("SetProperty", {kim, "Synergy", 1}); // an integer for a float property is its value
    EXPECT_EQ(Named(u"Kim").synergy, 1.0f);
    // A property keeps its boolean type, unlike a state slot, where true becomes the integer 1.
    Call("SetProperty", {kim, "HiddenCit", true});
    const apitest::Result hidden = Call("GetProperty", {kim, "HiddenCit"});
    EXPECT_EQ(hidden.type, ValueType::BOOL);
    EXPECT_EQ(hidden.value, 1u);
    Call("SetProperty", {kim, "JailedTime", 3});
    EXPECT_EQ(Call("GetProperty", {kim, "JailedTime"}).Int(), 3);
    Call("SetProperty", {kim, "CitBios", "born here"});
    EXPECT_EQ(Named(u"Kim").citBios, u"born here");

    // A property that refers to another object is read as that object's identifier, the same one
    // GetBusiness gives. Writing 0 cuts the link, after which both ways find no business.
    const apitest::Result owned = Call("GetProperty", {kim, "BuzzOwned"});
    EXPECT_EQ(owned.type, ValueType::UINT);
    EXPECT_EQ(owned.value, Call("GetBusiness", {kim}).value);
    EXPECT_NE(owned.value, 0u);
    Call("SetProperty", {kim, "BuzzOwned", 0u});
    EXPECT_EQ(Call("GetBusiness", {kim}).value, 0u);

    // An unknown name throws and does not read as 0, so a misspelt property in a script is
    // noticed.
    EXPECT_THROW(Call("GetProperty", {kim, "NoSuchThing"}), Exception);
    EXPECT_THROW(Call("SetProperty", {kim, "synergy", 1.0f}), Exception); // names are exact
}

TEST_F(APIGameTest, RepliesAndTheirParameters)
{
    // Reply makes the named reply current, and AddReplyParam then works on the current one without
    // naming it. That is why the order of the two calls matters.
    Call("Reply", {"News"});
    ::Reply* reply = engine->CurrentReply();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->name, u"News");
    for (int i = 0; i < 8; ++i) // at most six parameters
        Call("AddReplyParam", {"Otto"});
    // Eight were offered; the last two are dropped without an error.
    EXPECT_EQ(reply->GetChosen()->ParamCount(), MessageText::kMaxParams);
    // The format has one place to fill, so the first parameter goes in and the other five have no
    // effect.
    EXPECT_EQ(reply->Format(), u"Raid on Otto");

    // A name that is not found clears the current reply and does not leave "News" in place;
    // parameters added next would otherwise go to the wrong text.
    Call("Reply", {"Missing"});
    EXPECT_EQ(engine->CurrentReply(), nullptr);
    Call("AddReplyParam", {"x"}); // no reply: nothing
    // A reply is made current first, so the null below is the work of the empty name and not left
    // over from the missing one.
    Call("Reply", {"News"});
    Call("Reply", {""});
    EXPECT_EQ(engine->CurrentReply(), nullptr);
}

TEST_F(APIGameTest, CitizenIterationAndLookups)
{
    EXPECT_EQ(Call("GetCitizen", {"Hal"}).value, IdOf(u"Hal"));
    EXPECT_EQ(Call("GetCitizen", {"hal"}).value, 0u);
    EXPECT_EQ(Call("GetAdvisor").value, IdOf(u"Ada"));

    Call("BeginCitizen", {"*HGANG", true}); // the type lookup ignores case
    std::vector<std::uint32_t> seen;
    // Each NextCitizen moves one step on, and 0 marks the end.
    for (apitest::Result r = Call("NextCitizen", {true}); r.value != 0; r = Call("NextCitizen", {true}))
        seen.push_back(r.value);
    // Pete belongs here although his type is "pol": with this flag the walk goes by category.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{IdOf(u"Gina"), IdOf(u"Hal"), IdOf(u"Ivo"), IdOf(u"Pete")}));
    // The walk stays at its end and does not begin again, so a further call still gives 0.
    EXPECT_EQ(Call("NextCitizen", {true}).value, 0u);

    struct Case
    {
        const char* type;
        const char* category;
        int count;
    };
    // An empty text leaves that condition out. "pol" alone finds Otto and Pete, and with the
    // gang's category Pete remains. Case matters here, unlike in BeginCitizen, so "POL" counts
    // nobody.
    const Case cases[] = {{"*hgang", "*hgang", 3}, {"pol", "", 2},
                          {"pol", "*hgang", 1},    {"", "", engine->Citizens().CitizenCount()},
                          {"POL", "", 0},          {"nobody", "", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Call("CountCitizen", {c.type, c.category}).Int(), c.count) << c.type << "/" << c.category;
}

TEST_F(APIGameTest, SelectCitizenPicksOnlyMatchingCitizens)
{
    // There is a single candidate, so every draw must give him; one wrong answer in twenty would
    // mean that a condition was skipped.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Call("SelectCitizen", {"pol", "*hgang"}).value, IdOf(u"Pete"));
    std::set<std::uint32_t> gang;
    // Three candidates and sixty draws: with even chances, one given member would be missed with a
    // probability of (2/3)^60, about 3 in 100 billion. Pete must stay out because of his type.
    for (int i = 0; i < 60; ++i)
        gang.insert(Call("SelectCitizen", {"*hgang", "*hgang"}).value);
    EXPECT_EQ(gang, (std::set<std::uint32_t>{IdOf(u"Gina"), IdOf(u"Hal"), IdOf(u"Ivo")}));
    EXPECT_EQ(Call("SelectCitizen", {"kv", "pol"}).value, 0u);
}

TEST_F(APIGameTest, ItemsInventoriesAndWealthItemsWithEdgeIndexes)
{
    // Index 0 is the human player; the other indexes tried here have no player and give 0.
    const std::uint32_t you = Call("GetPlayer", {0}).value;
    ASSERT_EQ(you, Id(engine->Human()));
    EXPECT_EQ(Call("GetPlayer", {1}).value, 0u);
    EXPECT_EQ(Call("GetPlayer", {-1}).value, 0u);

    const std::uint32_t gun = Call("GetItem", {"gun"}).value; // ignoring case
    const std::uint32_t van = Call("GetItem", {"Van"}).value;
    ASSERT_NE(gun, 0u);
    Call("AddItemToInv", {gun, 3, you});
    Call("AddItemToInv", {van, 1, you});
    EXPECT_EQ(Call("GetItemFromInv", {gun, you}).Int(), 3);
    // Entries are counted, not pieces: three guns take one entry. The van was added last and so
    // stands at n - 1, and n is the first index outside.
    const std::int32_t n = engine->Human()->InventoryCount();
    struct Case
    {
        int index;
        std::uint32_t item;
    };
    for (const Case& c : {Case{-1, 0u}, Case{0, gun}, Case{n - 1, van}, Case{n, 0u}})
        EXPECT_EQ(Call("IterateInvItem", {c.index, you}).value, c.item) << c.index;

    Call("RemoveItemFromInv", {gun, 2, you});
    EXPECT_EQ(Call("GetItemFromInv", {gun, you}).Int(), 1);
    // One gun is left, and 1 - 5 would be -4. The entry is dropped and no negative count is kept,
    // so the query gives 0 and the inventory is one entry shorter.
    Call("RemoveItemFromInv", {gun, 5, you}); // reaching 0 or less removes the entry
    EXPECT_EQ(Call("GetItemFromInv", {gun, you}).Int(), 0);
    EXPECT_EQ(engine->Human()->InventoryCount(), n - 1);
    Call("RemoveItemFromInv", {gun, 1, you}); // no entry: nothing

    const auto& items = engine->Items().items;
    const std::int32_t count = static_cast<std::int32_t>(items.size());
    for (const Case& c : {Case{-1, 0u}, Case{0, Id(items[0].get())}, Case{count - 1, Id(items.back().get())},
                          Case{count, 0u}})
        EXPECT_EQ(Call("IterateItem", {c.index}).value, c.item) << c.index;

    const auto& wealth = engine->Items().wealthItems; // sorted by order: Villa, Yacht
    ASSERT_EQ(wealth.size(), 2u);
    for (const Case& c :
         {Case{-1, 0u}, Case{0, Id(wealth[0].get())}, Case{1, Id(wealth[1].get())}, Case{2, 0u}})
        EXPECT_EQ(Call("GetWealthItem", {c.index}).value, c.item) << c.index;
    // GetWealthItem takes either a position or a name and tells them apart by the argument's tag.
    // The name must match in case, although GetItem above accepts "gun" for "Gun".
    EXPECT_EQ(Call("GetWealthItem", {"Yacht"}).value, Id(wealth[1].get()));
    EXPECT_EQ(Call("GetWealthItem", {"yacht"}).value, 0u);
}

TEST_F(APIGameTest, SelectItemMatchesTypesAndEmptyTextsMatchAll)
{
    const std::uint32_t knife = Id(engine->Items().FindItem(u"Knife"));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Call("SelectItem", {"Weapon", "Melee"}).value, knife);
    std::set<std::uint32_t> any;
    // Sixty draws from three items are enough to see each of them. The size is compared with the
    // item list, so adding many items to TestAct would call for more draws.
    for (int i = 0; i < 60; ++i)
        any.insert(Call("SelectItem", {"", ""}).value);
    EXPECT_EQ(any.size(), engine->Items().items.size());
    EXPECT_EQ(Call("SelectItem", {"Weapon", "Laser"}).value, 0u);
}

TEST_F(APIGameTest, LastingInstancesAndTheirActors)
{
    Citizen& gina = Named(u"Gina");
    // Given before the start, so it must not reach the instance; the 11 that StartRob gives during
    // the start is what has to be found in vector 0 below.
    Call("AddActivityParam", {0, 99}); // emptied when the activity starts
    ActInstance* instance = StartRob(gina);
    ASSERT_NE(instance, nullptr);
    const std::uint32_t id = Id(instance);
    EXPECT_EQ(Call("GetActivity", {Id(&gina)}).value, id);
    EXPECT_EQ(Call("GetActivity", {IdOf(u"Otto")}).value, 0u);
    // The type is the scenario's activity, which the instance refers to; it has an identifier of
    // its own.
    EXPECT_EQ(Call("GetActivityType", {id}).value, Id(instance->GetActivity()));

    // Five actors at most: the leader and four joiners; the fifth joiner changes nothing.
    for (const char16_t* name : {u"Hal", u"Ivo", u"Pete", u"Kim", u"Otto"})
        Call("JoinActivity", {id, IdOf(name)});
    EXPECT_EQ(instance->ActorCount(), ActInstance::kMaxActors);
    // The second loop below uses the same pair for parameters: slot is then the index in the
    // vector and actor the expected value.
    struct Case
    {
        int slot;
        std::uint32_t actor;
    };
    // Slots follow the order of joining: Gina 0, Hal 1, Ivo 2, Pete 3, Kim 4. Otto came fifth and
    // found no place.
    for (const Case& c : {Case{-1, 0u}, Case{0, Id(&gina)}, Case{4, IdOf(u"Kim")}, Case{5, 0u}})
        EXPECT_EQ(Call("GetActor", {id, c.slot}).value, c.actor) << c.slot;

    // Parameters given before the start: vector 0 holds 11.
    for (const Case& c : {Case{-1, 0u}, Case{0, 11u}, Case{1, 0u}})
        EXPECT_EQ(Call("GetActivityParam", {id, 0, c.slot}).value, c.actor) << c.slot;
    EXPECT_EQ(Call("GetActivityParam", {id, 2, 0}).value, 0u);

    // Removing every actor removes the instance.
    for (const char16_t* name : {u"Gina", u"Hal", u"Ivo", u"Pete", u"Kim"})
        Call("RemoveActor", {id, IdOf(name)});
    EXPECT_EQ(engine->ActInstanceCount(), 0);
    // The identifier is given up with the instance, so a script that still holds it finds nothing.
    EXPECT_EQ(engine->States().Find(static_cast<std::int32_t>(id)), nullptr);
}

TEST_F(APIGameTest, MoodChangesReachTheTalkScreen)
{
    Citizen& otto = Named(u"Otto");
    const float trust = otto.trust;
    Call("ModulateMood", {Id(&otto), 0.0f, -0.2f, 0.0f});
    // The second of the three changes belongs to trust. The subtraction may round, hence the
    // comparison with a tolerance.
    EXPECT_FLOAT_EQ(otto.trust, trust - 0.2f);
    EXPECT_EQ(host.calls, std::vector<std::string>{"changed Otto"});

    struct Case
    {
        int axis;
        // A pointer to the member lets one loop check that each axis number writes its own field.
        float Citizen::*field;
    };
    for (const Case& c : {Case{0, &Citizen::synergy}, Case{1, &Citizen::trust}, Case{2, &Citizen::sense}}) {
        Call("SetMood", {Id(&otto), c.axis, 2.0f}); // no clamping
        EXPECT_EQ(otto.*c.field, 2.0f) << c.axis;
    }
    const float synergy = otto.synergy;
    // Axis 3 lies past the last one. The call returns without an error and synergy keeps its 2.0.
    Call("SetMood", {Id(&otto), 3, -1.0f});
    EXPECT_EQ(otto.synergy, synergy);
}

TEST_F(APIGameTest, ChangingTypeDropsContactsAndCarriedItems)
{
    Citizen& hal = Named(u"Hal");
    GameItem* gun = engine->Items().FindItem(u"Gun");
    // The same item goes into three places, to show which of them a change of type empties: weapon
    // and arm are cleared and skillType stays.
    hal.weapon.Set(gun);
    hal.arm.Set(gun);
    hal.skillType.Set(gun);
    // Adding the contact also makes its copy of the reply current. This sets up the check below
    // that no current reply is left pointing at a deleted copy.
    Call("AddContact", {Id(&hal), "Hello"});
    ASSERT_EQ(engine->Contacts().Count(), 1);
    Call("ChangeCitType", {Id(&hal), "pol"});
    // The resolved type and its text key have to change together; one without the other would
    // leave the citizen with two types.
    EXPECT_EQ(hal.TypeKey(), u"pol");
    EXPECT_EQ(hal.citTypeStr, u"pol");
    EXPECT_EQ(engine->Contacts().Count(), 0);
    EXPECT_EQ(engine->CurrentReply(), nullptr); // the contact's copy is gone, and so is the current reply
    EXPECT_EQ(hal.weapon.Get(), nullptr);
    EXPECT_EQ(hal.arm.Get(), nullptr);
    EXPECT_EQ(hal.skillType.Get(), gun);
    EXPECT_EQ(host.calls, std::vector<std::string>{"type changed Hal"});

    // The lookup ignores case, and the key stored is that of the type found: "KV" becomes "kv".
    Call("ChangeCitCategory", {Id(&hal), "KV"});
    EXPECT_EQ(hal.CategoryKey(), u"kv");
    EXPECT_EQ(hal.categoryStr, u"kv");
}

TEST_F(APIGameTest, ContactsTakeACopyThatBecomesCurrent)
{
    const std::uint32_t kim = IdOf(u"Kim");
    Call("AddContact", {kim, "Two", 0});
    ASSERT_EQ(engine->Contacts().Count(), 1);
    ::Reply* copy = engine->CurrentReply();
    EXPECT_EQ(copy, engine->Contacts().ReplyAt(0));
    // The copy keeps parameters added for this contact away from the scenario's own reply, which
    // other calls use again.
    EXPECT_NE(copy, engine->Scenario().FindReply(u"Two"));
    Call("AddReplyParam", {"x"});
    EXPECT_EQ(copy->GetChosen()->ParamCount(), 1);

    Call("AddContact", {kim, "Two", 2});
    // The third argument is written to the scenario's reply itself, even though the contact holds
    // a copy.
    EXPECT_EQ(engine->Scenario().FindReply(u"Two")->targetValue, 2);
    Call("AddContact", {kim, "Missing"});
    Call("AddContact", {0u, "Two"});
    // Of four calls two count: an unknown reply and a missing citizen add no contact.
    EXPECT_EQ(engine->Contacts().Count(), 2);
    // Both contacts belong to Kim, and one call removes them together.
    Call("RemoveContact", {kim});
    EXPECT_EQ(engine->Contacts().Count(), 0);
}

TEST_F(APIGameTest, NewspaperTakesTheCurrentReplyAsACopy)
{
    const std::uint32_t otto = IdOf(u"Otto");
    Call("AddContact", {otto, "News"});
    Call("AddReplyParam", {"Otto"});
    Call("AddNewspaper", {otto, 0});
    // Queueing uses up the current reply, so the next AddNewspaper has nothing to print until
    // another reply is made current.
    EXPECT_EQ(engine->CurrentReply(), nullptr);
    engine->Contacts().Clear(); // the copy goes with the day's contacts; the item stays
    // A reference to the queue's own list, so the size checked at the end is the live one.
    const auto& items = engine->GetNewsQueue().Items();
    ASSERT_EQ(items.size(), 1u);
    // The item holds the finished text with the parameter filled in, which is why it can outlive
    // the reply it came from.
    EXPECT_EQ(items[0].text, u"Raid on Otto");
    EXPECT_EQ(items[0].subjectId, static_cast<std::int32_t>(otto));
    EXPECT_EQ(items[0].kind, kNewsHeadline);
    Call("AddNewspaper", {0u, 1}); // no current reply: nothing queued
    EXPECT_EQ(items.size(), 1u);
}

TEST_F(APIGameTest, PendingEventsAndTheirParameters)
{
    Call("AddEventParam", {5}); // no current pending event: nothing
    EXPECT_EQ(Call("GetEventParam", {0}).value, 0u);
    // The starting game may already have pending events, so the count is compared with this number
    // and not with 0.
    const std::int32_t before = engine->PendingCount();
    Call("CreateNewEvent", {"Missing"});
    EXPECT_EQ(engine->PendingCount(), before);
    Call("CreateNewEvent", {"Raid"});
    ASSERT_EQ(engine->PendingCount(), before + 1);
    // Parameters go to the event created last and are kept in the order given.
    Call("AddEventParam", {5});
    Call("AddEventParam", {-6});
    struct Case
    {
        int index;
        vesk::Word value;
    };
    // Parameters come back as unsigned words whatever sign they had: -6 is read as 0xFFFFFFFA,
    // with the same 32 bits. An index outside the list gives 0.
    for (const Case& c : {Case{-1, 0u}, Case{0, 5u}, Case{1, static_cast<vesk::Word>(-6)}, Case{2, 0u}}) {
        const apitest::Result r = Call("GetEventParam", {c.index});
        EXPECT_EQ(r.type, ValueType::UINT);
        EXPECT_EQ(r.value, c.value) << c.index;
    }
}

TEST_F(APIGameTest, BusinessesAndTheirTypes)
{
    // Two steps lead from a citizen to a kind of business: GetBusiness gives the instance in the
    // city, GetBuzzType the item of the scenario that it is built on.
    const std::uint32_t business = Call("GetBusiness", {IdOf(u"Kim")}).value;
    ASSERT_NE(business, 0u);
    EXPECT_EQ(Call("GetBuzzType", {business}).value, Id(engine->Items().FindBusiness(u"Bar")));
    EXPECT_EQ(Call("GetBusiness", {IdOf(u"Otto")}).value, 0u);
    EXPECT_EQ(Call("GetBuzzType", {IdOf(u"Otto")}).value, 0u); // not a business instance
}

TEST_F(APIGameTest, KillingRunsContactThenDead)
{
    // Starting the game may have run scripts already, so the record is emptied before the call
    // under test.
    binder->calls.clear();
    Citizen& ada = Named(u"Ada");
    Call("KillCitizen", {Id(&ada)});
    // "contact" must come first: it is part of opening the talk with the victim, who then stays
    // the current citizen and talk partner while "dead" runs.
    EXPECT_EQ(binder->calls, (std::vector<std::string>{"adv.vsc:contact", "adv.vsc:dead"}));
    EXPECT_EQ(engine->CurrentCitizen(), &ada);
    EXPECT_EQ(engine->TalkPartner(), &ada);
    EXPECT_EQ(Call("GetCurCitizen").value, Id(&ada));
}

TEST_F(APIGameTest, GameRecordQueries)
{
    // The values come from the settings in SetUp. The key is matched ignoring case, and an unknown
    // or empty key gives 0.
    EXPECT_EQ(Call("GetDifficulty").Int(), -1);
    EXPECT_EQ(Call("GetGameInfo", {"TUTORIAL"}).Int(), 1);
    EXPECT_EQ(Call("GetGameInfo", {"quest"}).value, 0u); // no quest under test
    EXPECT_EQ(Call("GetGameInfo", {""}).Int(), 0);
}

TEST_F(APIGameTest, AQuestsTestReachesItsQuestByIdentifier)
{
    Quest& quest = *engine->Quests().Chain(0).at(0);
    // Runs inside TestQuest, when the engine knows which quest is under test. The hook gets no
    // quest handed to it and must ask for the identifier, as a script does.
    binder->actions["q.vsc"] = [this](const std::string& fn) {
        if (fn != "test")
            return;
        const std::uint32_t id = Call("GetGameInfo", {"quest"}).value;
        Call("SetProperty", {id, "Completed", true});
    };
    engine->TestQuest(quest);
    EXPECT_EQ(quest.GetPropertyInt(u"Completed"), 1);
    // The quest is still reported after its test has ended, and the key ignores case here too.
    EXPECT_EQ(Call("GetGameInfo", {"Quest"}).value, Id(&quest));
}

TEST_F(APIGameTest, DirectoryAndInventoryRowsGoToTheHost)
{
    Call("SetDirectoryFilter", {"pol", true});
    Call("AddDirectory", {IdOf(u"Otto")});
    // No citizen, no row: the list below has nothing between "directory Otto" and "clear
    // directory".
    Call("AddDirectory", {0u});
    Call("ClearDirectory");
    Call("ShowInvItem", {Id(engine->Items().FindItem(u"Van")), 2});
    Call("ClearInvItems");
    Call("GoToParent");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"filter pol locked", "directory Otto", "clear directory",
                                                    "inventory Van 2", "clear inventory", "parent"}));
}

} // namespace

namespace {

// A caller script that keeps two values on its stack across one host call on a citizen, then
// stores them at 4 and 8 of its block; and an inner function that the citizen's type runs while
// the caller waits: it pushes values, makes a host call and clears what it can of the stack.
class APINestedTest : public APIGameTest
{
protected:
    // Loads the inner script, hooks it to the citizen type's script, then loads and runs the
    // caller. The host call made by the caller makes the engine run "adv.vsc", whose hook starts
    // the inner function on the same machine before the first call has returned.
    void RunNested(const std::string& hostCall, const std::string& extraArg)
    {
        vesk::VirtualMachine& vm = engine->VM();
        // The inner function pushes 5, 12 and 7 and passes the top two to SetGlobalState, which
        // stores 7 in slot 12. The 5 stays behind for clear_stack -1. That clearing must stop at
        // the inner function's own part of the stack, or it would take the caller's values as
        // well.
        vm.LoadProcess(
            inner,
            "@asm_entry 1\r\n@api_import SetGlobalState 0\r\n@func_map \"void inner()\" 1 0\r\n@end\r\n"
            "set_stack 5 INT\r\nset_stack 12 INT\r\nset_stack 7 INT\r\nexternal_call 0 2\r\n"
            "clear_stack -1\r\nset_stack 0 INT\r\nreturn\r\n",
            false, vesk::kSourceMemory);
        const vesk::Function function = inner.GetFunction("inner");
        // The name of the script function is ignored, so innerRuns counts every function the
        // engine runs from this script. The function is captured by value because the local
        // variable is gone when a later call fires the hook.
        binder->actions["adv.vsc"] = [this, &vm, function](const std::string&) {
            ++innerRuns;
            vm.CallFunction(inner, function);
        };
        const std::uint32_t citizen = IdOf(u"Ada");
        // The identifier is known only in the running game, so it is written into the script text
        // as a number.
        vm.LoadProcess(outer, BuildOuter(hostCall, citizen, extraArg), false, vesk::kSourceMemory);
        vm.Run(outer);
    }

    // Builds the caller's script. It pushes 111 and 222 as the values to protect, then the citizen
    // and, if given, a type key, and makes the host call. After that it drops the call's result
    // and pops the two values in reverse order.
    static std::string BuildOuter(const std::string& hostCall, std::uint32_t citizen,
                                  const std::string& typeKey)
    {
        std::string text = "@asm_entry 1\r\n@api_import " + hostCall + " 0\r\n@api_import apiCreateStr 1\r\n";
        // Puts the key at offset 100 of the script's block, clear of the words at 4 and 8 that
        // take the results.
        if (!typeKey.empty())
            text += "@set_mem 100 \"" + typeKey + "\"\r\n";
        text += "@end\r\nset_stack 111 INT\r\nset_stack 222 INT\r\nset_stack " + std::to_string(citizen) +
                " INT\r\n";
        if (typeKey.empty()) {
            text += "external_call 0 1\r\n";
        } else {
            // A text in memory is not yet an argument. Import 1 turns it into a text value, which
            // stays on the stack as the second argument of the host call; hence the counts 1 and
            // 2.
            text += "set_stack 100 STR\r\nexternal_call 1 1\r\nexternal_call 0 2\r\n";
        }
        // clear_stack 1 removes the result of the host call, which lies above the two values. Then
        // 222 goes to offset 4 and 111 to offset 8.
        text += "clear_stack 1\r\npop_stack 4 INT\r\npop_stack 8 INT\r\nset_stack 0 INT\r\nreturn\r\n";
        return text;
    }

    // Reads four bytes from the caller's memory block. The process must still be loaded, which it
    // is after Run, since the script object belongs to the fixture.
    std::int32_t OuterWord(std::int32_t offset)
    {
        std::int32_t w = 0;
        engine->VM().Memory().Read(engine->VM().GetProcess(outer)->block, offset, &w, 4);
        return w;
    }

    vesk::Script outer;
    vesk::Script inner;
    int innerRuns = 0;
};

TEST_F(APINestedTest, KillCitizenLeavesTheCallersStackIntact)
{
    RunNested("KillCitizen", "");
    EXPECT_TRUE(host.console.empty()) << host.console.front();
    EXPECT_EQ(innerRuns, 2); // "contact" and "dead"
    // Shows that the inner call got its own arguments and not the caller's: slot 12 holds 7.
    EXPECT_EQ(engine->GetInt(12), 7);
    // The last value pushed is the first popped, so 222 belongs at 4. One value too many or too
    // few on the stack would shift both results.
    EXPECT_EQ(OuterWord(4), 222);
    EXPECT_EQ(OuterWord(8), 111);
    // The stack is shared by both scripts. Anything left on it would mean that one of the calls
    // did not clean up its part.
    EXPECT_EQ(engine->VM().SharedStack().Size(), 0);
}

TEST_F(APINestedTest, ChangeCitTypeReopeningTheTalkLeavesTheCallersStackIntact)
{
    // A shown talk screen opens the talk again: the new type's "contact" runs inside the call.
    host.onTypeChanged = [this](Citizen& citizen) { engine->ContactCitizen(citizen); };
    // Ada is made a policeman first, so that the call really changes her type back to "adv", the
    // one whose script is hooked.
    Named(u"Ada").SetType(engine->Citizens().FindType(u"pol"));
    RunNested("ChangeCitType", "adv");
    EXPECT_TRUE(host.console.empty()) << host.console.front();
    EXPECT_EQ(Named(u"Ada").TypeKey(), u"adv");
    // One run, for "contact". It comes through the host's callback, so here the nesting is one
    // level deeper than with KillCitizen.
    EXPECT_EQ(innerRuns, 1);
    EXPECT_EQ(engine->GetInt(12), 7);
    EXPECT_EQ(OuterWord(4), 222);
    EXPECT_EQ(OuterWord(8), 111);
    EXPECT_EQ(engine->VM().SharedStack().Size(), 0);
}

} // namespace

namespace {

// Adds a gang war model to the small game. The host hands the model to the calls through a plain
// pointer and does not own it, so a test can take it away by setting that pointer to null.
class APIGangWarTest : public APIGameTest
{
protected:
    void SetUp() override
    {
        // The model needs an engine, and the base class creates that here, so this call has to
        // come first.
        APIGameTest::SetUp();
        war = std::make_unique<GangWar>(engine.get());
        host.war = war.get();
    }
    // The model is a member of this class and is destroyed before the host in the base class.
    // Clearing the pointer keeps the host from holding a dead one in between.
    void TearDown() override { host.war = nullptr; }

    std::unique_ptr<GangWar> war;
};

TEST_F(APIGangWarTest, StateNamesSetTheRegisterAndUnknownNamesLeaveIt)
{
    struct Case
    {
        const char* name;
        std::int32_t state;
    };
    // The order of the rows matters. The state carries over from row to row, so the last three
    // names, which are not known, must leave the 12 set by the row before them.
    const Case cases[] = {
        {"GWS_START_UP", 0},       {"GWS_END", 1},
        {"GWS_SHOW_GANGQUEUE", 2}, {"GWS_SHOW_ATTACKER", 3},
        {"GWS_PROCESS_AI", 4},     {"GWS_USER", 5},
        {"GWS_SWITCHING_GANG", 6}, {"GWS_SWITCH_PLAYER", 7},
        {"GWS_SWITCH_ENEMY", 8},   {"GWS_MOVE_PLAYER", 9},
        {"GWS_MOVE_ENEMY", 10},    {"GWS_PLAYER_HEALTH", 11},
        {"GWS_ENEMY_HEALTH", 12},  {"GWS_MOVE_ENEMMY", 12},
        {"gws_end", 12},           {"", 12},
    };
    for (const Case& c : cases) {
        Call("GWSetState", {c.name});
        EXPECT_EQ(war->State(), c.state) << c.name;
    }
}

TEST_F(APIGangWarTest, SidesQueuesAndTheInformationPanel)
{
    const std::uint32_t kim = IdOf(u"Kim");
    Call("GWSetInfo", {true, "Korvane", IdOf(u"Gina")});
    Call("GWSetInfo", {false, "Korvane", kim});
    Call("GWSetInfo", {false, "Boss", IdOf(u"Otto")}); // any other key does nothing
    // The first argument picks the side, and each side keeps its own leader. The call with "Boss"
    // came last and has not replaced Kim.
    EXPECT_EQ(war->Leader(true), &Named(u"Gina"));
    EXPECT_EQ(war->Leader(false), &Named(u"Kim"));

    Call("GWAddToQueue", {true, IdOf(u"Hal")});
    Call("GWAddToQueue", {true, IdOf(u"Ivo")});
    Call("GWAddToQueue", {true, 0u}); // none is ignored
    struct Case
    {
        int row;
        std::uint32_t citizen;
    };
    // Rows follow the order of adding and start at 0. Row 2 is empty because the call without a
    // citizen took no place.
    for (const Case& c : {Case{-1, 0u}, Case{0, IdOf(u"Hal")}, Case{1, IdOf(u"Ivo")}, Case{2, 0u}})
        EXPECT_EQ(Call("GWGetFromQueue", {true, c.row}).value, c.citizen) << c.row;
    // The queues are separate: two entries on one side leave the other empty.
    EXPECT_EQ(Call("GWGetFromQueue", {false, 0}).value, 0u);

    // The panel has to be filled before it can be asked; this puts row 0 of the queue on that
    // side's panel.
    war->ShowAttackerInfo(true, 0);
    const AttackerInfoValues& info = war->Info(true);
    EXPECT_EQ(Call("GWGetAttacker", {true}).value, Id(info.citizen.Get()));
    EXPECT_EQ(Call("GWGetInfo", {true, "Attacker"}).value, Id(info.citizen.Get()));
    // The numbers are compared with the model's own panel and not with constants, so a change in
    // how they are worked out does not break the test.
    EXPECT_EQ(Call("GWGetInfo", {true, "Health"}).Int(), info.health);
    EXPECT_EQ(Call("GWGetInfo", {true, "ShotLeft"}).Int(), info.shots);
    EXPECT_EQ(Call("GWGetInfo", {true, "Damage"}).Int(), info.damage);
    // The set flag tells a call without a result from one that answers 0.
    EXPECT_FALSE(Call("GWGetInfo", {true, "Speed"}).set); // no result for another key

    Call("GWPrintLog", {"Hal shoots"});
    ASSERT_FALSE(war->Log().empty());
    EXPECT_EQ(war->Log().back(), u"Hal shoots");
}

TEST_F(APIGangWarTest, WithoutAWarModelTheCallsDoNothing)
{
    // The model itself lives on and is only out of the host's reach, so its log and state can show
    // at the end that no call got through.
    host.war = nullptr;
    Call("GWSetState", {"GWS_END"});
    Call("GWPrintLog", {"x"});
    Call("GWAddToQueue", {true, IdOf(u"Hal")});
    EXPECT_EQ(Call("GWGetFromQueue", {true, 0}).value, 0u);
    EXPECT_EQ(Call("GWGetAttacker", {false}).value, 0u);
    Call("HideUI", {"gangwar"});
    EXPECT_TRUE(war->Log().empty());
    // The state is still the one the model began with; "GWS_END" would have made it 1.
    EXPECT_EQ(war->State(), kGwsUser);
}

TEST_F(APIGangWarTest, HidingTheGangWarClosesIt)
{
    Call("GWSetInfo", {true, "Korvane", IdOf(u"Gina")});
    Call("GWSetInfo", {false, "Korvane", IdOf(u"Kim")});
    Call("GWAddToQueue", {true, IdOf(u"Hal")});
    Call("GWAddToQueue", {false, IdOf(u"Otto")});
    war->Open(true);
    // Makes sure that the war is open, so the false below can be put down to HideUI. Without a
    // model the same call has no effect.
    ASSERT_TRUE(war->IsOpen());
    Call("HideUI", {"gangwar"});
    EXPECT_FALSE(war->IsOpen());
}

} // namespace
