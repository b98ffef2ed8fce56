// Slots, properties, identifiers and their saved layouts.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "core/Exception.h"
#include "world/PersistState.h"
#include "world/StateManager.h"
#include "world/WorldTestData.h"

using worldtest::Bytes;
using worldtest::RecordFile;

namespace {

// Narrows each UTF-16 unit to one char, so the result is right for ASCII text alone, which is what
// the exception parameters compared through it hold.
std::string Utf8(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

// Runs f and hands back a copy of the Exception it threw, so the caller can check its fields.
// Exceptions of another type pass through. If nothing is thrown, the test is marked failed but
// goes on, with an empty Exception that the caller's comparisons then reject too.
template <class F> Exception CatchError(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e;
    }
    ADD_FAILURE() << "no Exception thrown";
    return Exception(u"", u"", std::nullopt, 0, "");
}

// A small object with one property of each kind.
class Sample : public PersistState
{
public:
    // The order of these calls is the order in which Save writes the properties, and the names are
    // case-sensitive keys for loading and for access by name. AddProperty ties a name to the
    // member itself: tests assign the members directly and Save writes those values.
    explicit Sample(std::int32_t slots = 3) : PersistState(slots)
    {
        AddProperty(u"Number", number);
        AddProperty(u"Ratio", ratio);
        AddProperty(u"Name", name);
        AddProperty(u"Flag", flag);
        AddProperty(u"Link", link);
    }
    std::int32_t number = 0;
    float ratio = 0.0f;
    std::u16string name;
    bool flag = false;
    ObjectRef<PersistState> link;
};

// A kind unrelated to Sample, with no slots and no properties. It serves as a plain reference
// target and as the wrong kind for Typed.
class Other : public PersistState
{
public:
    Other() : PersistState(0) {}
};

class Typed : public PersistState
{
public:
    // The reference's template argument limits which objects it takes, unlike Sample::link, which
    // takes any PersistState.
    Typed() : PersistState(0) { AddProperty(u"OnlySample", onlySample); }
    ObjectRef<Sample> onlySample;
};

class StateTest : public ::testing::Test
{
protected:
    // Each test gets a new manager, so identifiers start at 1 in every test. As a fixture member
    // it also outlives the objects a test declares locally, which leave its table when they are
    // destroyed.
    StateManager manager;
    RecordFile file;
};

TEST_F(StateTest, NewArraySavesEmptyPairsAndLoadsAsIntegerZeros)
{
    StateArray a(5);
    const auto bytes = file.Write([&](kfile::FileWriter& w) { a.Save(w); });
    // An untouched slot is saved as type 6 with value 0. With the slot count in front, five slots
    // make 11 integer fields of 8 bytes, 96 bytes in all with the 8-byte header.
    Bytes expected;
    expected.Int(5);
    for (int i = 0; i < 5; ++i)
        expected.Int(6).Int(0);
    EXPECT_EQ(bytes, expected.data);

    StateArray b(5);
    // Gives slot 0 a text beforehand, so the checks below also show that loading replaces old
    // contents. Type 6 comes back as an ordinary integer 0.
    b.SetString(0, u"x");
    file.Read([&](kfile::FileLoader& r) { b.Load(r); });
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(b.GetType(i), kSlotInt);
        EXPECT_EQ(b.GetInt(i), 0);
        EXPECT_EQ(b.GetString(i), nullptr);
    }
}

TEST_F(StateTest, EverySlotKindSurvivesSaveAndLoad)
{
    StateArray a(6);
    a.SetInt(0, -7);
    a.SetFloat(1, 2.5f);
    a.SetString(2, u"Korv\u00e9");
    a.SetString(3, std::nullopt);
    auto sub = std::make_unique<PersistState>(2);
    sub->SetInt(0, 42);
    sub->SetString(1, u"inner");
    // The object needs its identifier before the slot can refer to it. SetRef then takes ownership
    // through that number, which is why the unique_ptr is released in the same step.
    manager.Register(*sub);
    a.SetRef(4, sub.release()->Id());
    // slot 5 stays empty

    file.Write([&](kfile::FileWriter& w) { a.Save(w); });
    StateArray b(6);
    file.Read([&](kfile::FileLoader& r) { b.Load(r); });

    EXPECT_EQ(b.GetInt(0), -7);
    EXPECT_EQ(b.GetType(1), kSlotFloat);
    EXPECT_FLOAT_EQ(b.GetFloat(1), 2.5f);
    ASSERT_NE(b.GetString(2), nullptr);
    EXPECT_EQ(*b.GetString(2), u"Korv\u00e9");
    EXPECT_EQ(b.GetType(3), kSlotInt); // a text slot without text saves as no value
    EXPECT_EQ(b.GetType(4), kSlotRef);
    // Loading builds a second object. The original is still alive under its own identifier, so the
    // copy must have another one, and its contents are checked through the manager.
    EXPECT_NE(b.GetRef(4), a.GetRef(4));
    auto* copy = manager.Get(b.GetRef(4));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetInt(0), 42);
    EXPECT_EQ(*copy->GetString(1), u"inner");
    EXPECT_EQ(b.GetInt(5), 0);
}

TEST_F(StateTest, EverySlotOperationRefusesAnIndexOutsideTheArray)
{
    StateArray a(3);
    // The lambdas share one array, and the getters and setters must all make the same bounds check
    // before they touch a slot.
    const std::vector<std::function<void(std::int32_t)>> operations = {
        [&](std::int32_t i) { a.GetFloat(i); },        [&](std::int32_t i) { a.GetInt(i); },
        [&](std::int32_t i) { a.GetString(i); },       [&](std::int32_t i) { a.GetRef(i); },
        [&](std::int32_t i) { a.SetString(i, u"t"); }, [&](std::int32_t i) { a.SetInt(i, 1); },
        [&](std::int32_t i) { a.SetFloat(i, 1.0f); },  [&](std::int32_t i) { a.SetRef(i, 0); },
        [&](std::int32_t i) { a.GetType(i); },
    };
    for (std::size_t op = 0; op < operations.size(); ++op) {
        // With three slots the valid indexes are 0 to 2. These values are the first one past the
        // end, a negative one and the largest possible.
        for (std::int32_t index : {3, -1, std::numeric_limits<std::int32_t>::max()}) {
            const Exception e = CatchError([&] { operations[op](index); });
            EXPECT_EQ(e.Description(), u"State index is larger than State Buffer Array") << op;
            EXPECT_EQ(e.SourceClass(), u"StateArray");
            // The text is matched character for character, spelling and the <br> separator
            // included, so changing the message means changing this line.
            EXPECT_EQ(Utf8(e.Parameters().value_or(u"")),
                      "Availiable State Count: 3<br>State Index: " + std::to_string(index));
        }
    }
}

TEST_F(StateTest, ReplacingAReferenceDeletesTheOwnedObject)
{
    StateArray a(1);
    auto first = std::make_unique<PersistState>(0);
    manager.Register(*first);
    const std::int32_t firstId = first.release()->Id();
    a.SetRef(0, firstId);
    // Storing the identifier a slot already holds must not count as a replacement. If it did, the
    // slot would delete the object and keep a dead identifier.
    a.SetRef(0, firstId); // the same object again stays
    EXPECT_NE(manager.Get(firstId), nullptr);

    // Registered while the first object is alive, so it gets identifier 2. Replacing the reference
    // then frees 1, and the integer stored below frees 2, which ends up last in the freed list.
    auto second = std::make_unique<PersistState>(0);
    manager.Register(*second);
    a.SetRef(0, second.release()->Id());
    EXPECT_EQ(manager.Get(firstId), nullptr);

    a.SetInt(0, 5); // overwriting with a number deletes the owned object as well
    EXPECT_EQ(manager.FreedIds().back(), 2);
}

TEST_F(StateTest, AnIntegerThatHappensToEqualAnIdentifierOwnsNothing)
{
    Other victim;
    manager.Register(victim);
    StateArray a(1);
    // Slot 0 now holds the integer 1, which is also the victim's identifier. Ownership must follow
    // the slot's type and not its value; otherwise the next SetRef would delete an object that
    // lives on the stack.
    a.SetInt(0, victim.Id());
    a.SetRef(0, 0);
    EXPECT_EQ(manager.Get(victim.Id()), &victim);
}

TEST_F(StateTest, CorruptSlotDataIsRefusedBeforeAnythingIsAllocated)
{
    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> fill;
        std::u16string description;
    };
    // A slot is a type code followed by its value, and type 4 is followed by the sub-object's slot
    // count. The first case has three complete pairs for two slots, so it fails on index 2; "file
    // ends early" announces two pairs and holds one.
    const Case cases[] = {
        {"count beyond the slots", [](Bytes& b) { b.Int(3).Int(0).Int(1).Int(0).Int(2).Int(0).Int(3); },
         u"State index is larger than State Buffer Array"},
        {"huge sub-object", [](Bytes& b) { b.Int(1).Int(4).Int(0x7fffffff); },
         u"Field type read from disk is different from field type requested"},
        {"negative sub-object", [](Bytes& b) { b.Int(1).Int(4).Int(-5); },
         u"Field type read from disk is different from field type requested"},
        {"file ends early", [](Bytes& b) { b.Int(2).Int(0).Int(1); },
         u"Field type read from disk is different from field type requested"},
        {"text where a number belongs", [](Bytes& b) { b.Int(1).Int(0).Text("x"); },
         u"Field type read from disk is different from field type requested"},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        c.fill(bytes);
        file.WriteBytes(bytes.data);
        // Two slots are enough for the counts in the other cases, so those fail on their slot data
        // and not on the index.
        StateArray a(2);
        const Exception e = CatchError([&] { file.Read([&](kfile::FileLoader& r) { a.Load(r); }); });
        EXPECT_EQ(e.Description(), c.description) << c.what;
    }
}

TEST_F(StateTest, DeeplyNestedSubObjectsAreRefused)
{
    Bytes bytes;
    // Each level: slot count 1, one reference slot to an object of 1 slot, its identifier.
    bytes.Int(1);
    for (int level = 0; level < 200; ++level)
        bytes.Int(4).Int(1).Int(-1).Int(1);
    // The file is small, 6416 bytes, yet it describes objects nested 200 deep: each level adds
    // four integer fields of 8 bytes.
    file.WriteBytes(bytes.data);
    StateArray a(1);
    const Exception e = CatchError([&] { file.Read([&](kfile::FileLoader& r) { a.Load(r); }); });
    EXPECT_EQ(e.Description(), u"Field type read from disk is different from field type requested");
}

TEST_F(StateTest, SmallObjectHasAnExactLayout)
{
    class Tiny : public PersistState
    {
    public:
        Tiny() : PersistState(1)
        {
            AddProperty(u"A", a);
            AddProperty(u"B", b);
        }
        std::int32_t a = 3;
        bool b = true;
    } tiny;
    // The first registration gives identifier 1, which is the first field in the expected bytes.
    manager.Register(tiny);
    tiny.SetFloat(0, 1.0f);
    const auto bytes = file.Write([&](kfile::FileWriter& w) { tiny.Save(w); });
    // Slots come before properties. A slot is a type code and a value, here 1 for a float; a
    // property is a name, a type code and a value, with 0 for an integer and 3 for a bool, which
    // is stored as an integer. The file comes to 98 bytes.
    Bytes expected;
    expected
        .Int(1) // identifier
        .Int(1)
        .Int(1)
        .Float(1.0f) // slots
        .Int(2)      // properties in registration order
        .Text("A")
        .Int(0)
        .Int(3)
        .Text("B")
        .Int(3)
        .Int(1);
    EXPECT_EQ(bytes, expected.data);
}

TEST_F(StateTest, EveryPropertyKindSurvivesSaveAndLoad)
{
    Other target;
    // The registration order fixes the identifiers used below: target is 1, a is 2 and b is 3.
    manager.Register(target);
    Sample a;
    manager.Register(a);
    a.number = -12;
    a.ratio = 0.25f;
    a.name = u"Tess";
    a.flag = true;
    // A reference is saved as the target's identifier, so target has to stay registered until the
    // link has been loaded and read back.
    a.link.Set(&target);
    a.SetInt(2, 9);
    file.Write([&](kfile::FileWriter& w) { a.Save(w); });

    Sample b;
    manager.Register(b);
    file.Read([&](kfile::FileLoader& r) { b.Load(r); });
    EXPECT_EQ(b.Id(), 3); // a registered object keeps its own identifier
    EXPECT_EQ(b.number, -12);
    EXPECT_FLOAT_EQ(b.ratio, 0.25f);
    EXPECT_EQ(b.name, u"Tess");
    EXPECT_TRUE(b.flag);
    EXPECT_EQ(b.link.Get(), &target);
    EXPECT_EQ(b.GetInt(2), 9);

    // Left unregistered on purpose. It has no identifier yet, so Load gives it the saved 2, where
    // b above kept its 3.
    Sample fresh;
    file.Read([&](kfile::FileLoader& r) { fresh.Load(r); });
    EXPECT_EQ(fresh.Id(), a.Id()); // an object without identifier takes the saved one
}

TEST_F(StateTest, LoadedPropertiesFollowTheTypeRules)
{
    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> property;
        std::u16string error; // empty: loads
        std::function<void(const Sample&)> check;
    };
    // Each case appends one property as name, type code and value. The reference 5000 fails
    // because the table starts with 1024 entries and a reference does not make it grow.
    const Case cases[] = {
        {"bool from any non-zero", [](Bytes& b) { b.Text("Flag").Int(3).Int(-9); }, u"",
         [](const Sample& s) { EXPECT_TRUE(s.flag); }},
        {"reference 0 is none", [](Bytes& b) { b.Text("Link").Int(5).Int(0); }, u"",
         [](const Sample& s) { EXPECT_EQ(s.link.Get(), nullptr); }},
        {"unknown name", [](Bytes& b) { b.Text("Colour").Int(0).Int(1); },
         u"Property with a given property name does not exist in the object", nullptr},
        {"name differs in case", [](Bytes& b) { b.Text("number").Int(0).Int(1); },
         u"Property with a given property name does not exist in the object", nullptr},
        {"unknown type code", [](Bytes& b) { b.Text("Number").Int(4).Int(1); },
         u"Field type read from disk is different from field type requested", nullptr},
        {"text saved for a number", [](Bytes& b) { b.Text("Number").Int(2).Text("1"); },
         u"Field type read from disk is different from field type requested", nullptr},
        {"reference outside the table", [](Bytes& b) { b.Text("Link").Int(5).Int(5000); },
         u"Buffer overflow while accessing Persistent State buffer", nullptr},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        // Identifier -1, no slots and one property. Sample has three slots, so this also shows
        // that a file may hold fewer slots than the object.
        bytes.Int(-1).Int(0).Int(1);
        c.property(bytes);
        file.WriteBytes(bytes.data);
        Sample s;
        s.flag = false;
        // The refused cases carry a null check function, so check may be called in this branch
        // alone.
        if (c.error.empty()) {
            file.Read([&](kfile::FileLoader& r) { s.Load(r); });
            c.check(s);
        } else {
            const Exception e = CatchError([&] { file.Read([&](kfile::FileLoader& r) { s.Load(r); }); });
            EXPECT_EQ(e.Description(), c.error) << c.what;
        }
    }
}

TEST_F(StateTest, PropertiesInAnotherOrderLoadByName)
{
    // A file need not list the properties in the order the object adds them; a name cut by a
    // zero byte is the name before it.
    Bytes bytes;
    // Three of Sample's five properties are listed. A file may leave some out, and loading does
    // not ask for the rest.
    bytes.Int(-1).Int(0).Int(3);
    bytes.Text("Flag").Int(3).Int(1);
    // The explicit length 6 keeps the zero byte and the x in the string. Built from the literal
    // alone, it would stop at "Name" and the cut would go untested.
    bytes.Text(std::string("Name\0x", 6)).Int(2).Text("Ada");
    bytes.Text("Number").Int(0).Int(41);
    file.WriteBytes(bytes.data);
    Sample s;
    file.Read([&](kfile::FileLoader& r) { s.Load(r); });
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.name, u"Ada");
    EXPECT_EQ(s.number, 41);
}

TEST_F(StateTest, AbsurdPropertyCountIsRefused)
{
    Bytes bytes;
    // The count announces 1,073,741,824 properties and the file ends right after it.
    bytes.Int(-1).Int(0).Int(0x40000000);
    file.WriteBytes(bytes.data);
    Sample s;
    const Exception e = CatchError([&] { file.Read([&](kfile::FileLoader& r) { s.Load(r); }); });
    EXPECT_EQ(e.Description(), u"Field type read from disk is different from field type requested");
}

TEST_F(StateTest, MissingPropertyNamesItself)
{
    Sample s;
    // FindProperty reports an unknown name with the same description that loading one gives, and
    // puts the name it looked for in the parameters.
    const Exception e = CatchError([&] { s.FindProperty(u"Colour"); });
    EXPECT_EQ(e.Description(), u"Property with a given property name does not exist in the object");
    EXPECT_EQ(e.Parameters().value_or(u""), u"poperty name: Colour");
}

TEST_F(StateTest, PropertiesSetByName)
{
    Sample s;
    Other other;
    manager.Register(s);
    manager.Register(other);
    s.SetPropertyInt(u"Number", 4);
    s.SetPropertyFloat(u"Ratio", 0.5f);
    s.SetPropertyString(u"Name", u"Ann");
    s.SetPropertyBool(u"Flag", true);
    // References are set by identifier, not by pointer, so the target must be registered first.
    s.SetPropertyRef(u"Link", other.Id());
    EXPECT_EQ(s.GetPropertyInt(u"Number"), 4);
    EXPECT_FLOAT_EQ(s.GetPropertyFloat(u"Ratio"), 0.5f);
    EXPECT_EQ(s.GetPropertyString(u"Name"), u"Ann");
    // GetPropertyInt also reads other kinds: a bool gives 0 or 1, and a reference gives the
    // identifier of its target.
    EXPECT_EQ(s.GetPropertyInt(u"Flag"), 1);
    EXPECT_EQ(s.GetPropertyInt(u"Link"), other.Id());
    EXPECT_EQ(s.GetPropertyType(u"Ratio"), kPropFloat);
    s.SetPropertyRef(u"Link", 0);
    EXPECT_EQ(s.link.Get(), nullptr);
}

TEST_F(StateTest, AReferenceRefusesAnObjectOfAnotherKind)
{
    Typed t;
    Other other;
    Sample sample;
    manager.Register(t);
    manager.Register(other);
    manager.Register(sample);
    // The identifier is valid and its object is alive, so the refusal rests on the object's kind
    // alone. The same call with a Sample succeeds afterwards.
    const Exception e = CatchError([&] { t.SetPropertyRef(u"OnlySample", other.Id()); });
    EXPECT_EQ(e.Description(), u"Reference property given an object of another kind");
    t.SetPropertyRef(u"OnlySample", sample.Id());
    EXPECT_EQ(t.onlySample.Get(), &sample);
}

TEST_F(StateTest, AReferenceToADestroyedObjectReadsAsNone)
{
    Sample s;
    manager.Register(s);
    {
        Other gone;
        manager.Register(gone);
        s.link.Set(&gone);
    }
    EXPECT_EQ(s.link.Get(), nullptr);
    EXPECT_EQ(s.GetPropertyInt(u"Link"), 0);
}

TEST(StateManagerTest, IdentifiersAreHandedOutReusedAndGrown)
{
    StateManager manager;
    // Constructing a manager makes it the one that Instance() returns.
    EXPECT_EQ(StateManager::Instance(), &manager);
    EXPECT_EQ(manager.Capacity(), 1024);
    std::vector<std::unique_ptr<PersistState>> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(std::make_unique<PersistState>(0));
        manager.Register(*objects.back());
        // Numbering starts at 1 because identifier 0 stands for no object.
        EXPECT_EQ(objects.back()->Id(), i + 1);
    }
    manager.Delete(std::move(objects[1]));
    EXPECT_EQ(manager.Get(2), nullptr);
    // The freed 2 is handed out first. Asking again gives 4, although no object has been put under
    // 2: handing out an identifier already uses it up.
    EXPECT_EQ(manager.NewId(), 2);
    EXPECT_EQ(manager.NewId(), 4);
    // The pointer at index 1 was moved away above and is null, hence the test before each
    // deletion.
    for (auto& o : objects)
        if (o)
            manager.Delete(std::move(o));
}

TEST(StateManagerTest, RegisteringAFarIdentifierGrowsTheTable)
{
    StateManager manager;
    worldtest::RecordFile file;
    Bytes bytes;
    bytes.Int(2100).Int(0).Int(0);
    file.WriteBytes(bytes.data);
    // Loading before registering is what brings the saved identifier in. Register then keeps it
    // instead of handing out the lowest number.
    PersistState object(0);
    file.Read([&](kfile::FileLoader& r) { object.Load(r); });
    manager.Register(object);
    EXPECT_EQ(object.Id(), 2100);
    // The table grows in steps of 1024: 2048 entries are too few for identifier 2100, so it ends
    // at 3072.
    EXPECT_EQ(manager.Capacity(), 3072);
    EXPECT_EQ(manager.Get(2100), &object);
}

TEST(StateManagerTest, BadIdentifiersAreRefused)
{
    StateManager manager;
    EXPECT_EQ(manager.Get(0), nullptr);
    // A table of 1024 entries has the indexes 0 to 1023, so 1024 is the first one outside. Get
    // refuses such values with an exception, whereas 0 is a normal request that finds nothing.
    for (std::int32_t id : {-1, 1024, std::numeric_limits<std::int32_t>::max()}) {
        const Exception e = CatchError([&] { manager.Get(id); });
        EXPECT_EQ(e.Description(), u"Buffer overflow while accessing Persistent State buffer");
        EXPECT_EQ(e.SourceClass(), u"StateManager");
        EXPECT_EQ(Utf8(e.Parameters().value_or(u"")), "Address: " + std::to_string(id));
    }
    const Exception unregistered = CatchError([&] { manager.Delete(std::make_unique<PersistState>(0)); });
    EXPECT_EQ(unregistered.Description(), u"Deleting invalid persistent object in the State Manager");
    // Deleting null is allowed and must not throw.
    manager.Delete(nullptr);

    // A saved identifier too large for any table is refused, not allocated.
    worldtest::RecordFile file;
    Bytes bytes;
    bytes.Int(0x7ffffff0).Int(0).Int(0);
    file.WriteBytes(bytes.data);
    PersistState object(0);
    // Load accepts the number as it stands. The range check comes in Register, which must fail
    // before it resizes the table, as the unchanged capacity shows.
    file.Read([&](kfile::FileLoader& r) { object.Load(r); });
    const Exception far = CatchError([&] { manager.Register(object); });
    EXPECT_EQ(far.Description(), u"Buffer overflow while accessing Persistent State buffer");
    EXPECT_EQ(manager.Capacity(), 1024);
}

TEST(StateManagerTest, OccupiedFreedIdentifiersAreSkippedAndDestroyedObjectsLeaveTheTable)
{
    StateManager manager;
    auto a = std::make_unique<PersistState>(0);
    manager.Register(*a); // 1
    std::vector<PersistState*> deleted;
    manager.SetDeleteListener([&](PersistState& o) { deleted.push_back(&o); });
    // Taken before the move empties a. After the deletion the pointer is good for comparing
    // addresses and must not be dereferenced.
    PersistState* raw = a.get();
    manager.Delete(std::move(a)); // frees 1
    EXPECT_EQ(deleted, std::vector<PersistState*>{raw});
    {
        PersistState scoped(0);
        manager.Register(scoped); // takes 1 off the freed list
        EXPECT_EQ(scoped.Id(), 1);
        EXPECT_TRUE(manager.FreedIds().empty());
    }
    EXPECT_EQ(manager.Get(1), nullptr); // the destroyed object left its entry
    // Identifier 1 is free again through plain destruction, without a call to Delete, and the next
    // registration gets it.
    PersistState next(0);
    manager.Register(next);
    EXPECT_EQ(next.Id(), 1);

    // A saved identifier that a live object holds is not taken over.
    worldtest::RecordFile file;
    Bytes bytes;
    bytes.Int(1).Int(0).Int(0);
    file.WriteBytes(bytes.data);
    PersistState restored(0);
    file.Read([&](kfile::FileLoader& r) { restored.Load(r); });
    // The restored object asks for 1, which next still holds. Register gives it a different
    // identifier and leaves the existing entry alone.
    manager.Register(restored);
    EXPECT_EQ(manager.Get(1), &next);
    EXPECT_EQ(manager.Get(restored.Id()), &restored);
    EXPECT_NE(restored.Id(), 1);
}

// An object with two events, "go" and "stop".
class Scripted : public StateObject
{
public:
    Scripted() : StateObject(0) {}
    std::int32_t BindScriptEvents() override
    {
        // The position in this array is the event number passed to GetEventEntry: 0 for "go" and 1
        // for "stop".
        static constexpr std::array<const char*, 2> kEvents = {"go", "stop"};
        return BindEvents(kEvents);
    }
};

TEST(ScriptBindingTest, AllEventsBindInOrder)
{
    worldtest::FakeBinder binder;
    // The extra function "main" is no event and must not be counted. The fake numbers functions by
    // sorted name, so "go" is entry 1 and "stop" is entry 3, which shows that events are matched
    // by name and not by position in the script.
    binder.scripts[u"ok.asm"] = {"go", "stop", "main"};
    Scripted s;
    s.LoadScript(binder, u"ok.asm");
    ASSERT_TRUE(s.HasScript());
    EXPECT_EQ(s.BoundEntryCount(), 2);
    EXPECT_EQ(s.GetEventEntry(0), *s.Script()->FindFunction("go"));
    EXPECT_EQ(s.GetEventEntry(1), *s.Script()->FindFunction("stop"));
    // An event number out of range falls back to the entry of event 0.
    EXPECT_EQ(s.GetEventEntry(7), s.GetEventEntry(0));
    EXPECT_EQ(s.GetEventEntry(-1), s.GetEventEntry(0));
}

TEST(ScriptBindingTest, AScriptMissingAnEventLeavesNoScript)
{
    worldtest::FakeBinder binder;
    binder.scripts[u"half.asm"] = {"go"};
    binder.scripts[u"ok.asm"] = {"go", "stop"};
    Scripted s;
    // A complete script is bound first, so the failed load after it has something to clear.
    // Neither the old script nor the half-bound one may remain, which the live count of 0
    // confirms.
    s.LoadScript(binder, u"ok.asm");
    s.LoadScript(binder, u"half.asm");
    EXPECT_FALSE(s.HasScript());
    EXPECT_EQ(s.BoundEntryCount(), 0);
    EXPECT_FALSE(s.GetEventEntry(0).IsBound());
    EXPECT_FALSE(s.GetEventEntry(1).IsBound());
    EXPECT_EQ(binder.alive, 0);

    s.LoadScript(binder, u"missing.asm");
    EXPECT_FALSE(s.HasScript());
    // An empty path clears the script without asking the binder, so the recorded loads stay at
    // three: ok, half and missing.
    s.LoadScript(binder, u"");
    EXPECT_EQ(binder.loads.size(), 3u);
}

TEST(ScriptBindingTest, AnObjectWithoutEventsKeepsItsScriptAndBindsNothing)
{
    worldtest::FakeBinder binder;
    binder.scripts[u"s.asm"] = {};
    PersistState plain(0);
    // The script has no functions at all, yet it stays: a plain PersistState asks for no events,
    // so none can be missing.
    plain.LoadScript(binder, u"s.asm");
    EXPECT_TRUE(plain.HasScript());
    EXPECT_EQ(plain.BoundEntryCount(), 0);
}

} // namespace
