// Citizens, their types and the citizen list: rules, lookups and saved layout.
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/StringTable.h"
#include "world/CitizenList.h"
#include "world/GameItem.h"
#include "world/WorldTestData.h"

namespace {

// Checks the rules of single citizens, and the lookups, iteration and saving of citizens and types
// held in a list. Tests of plain rules put a Citizen on the stack and never register it. Tests
// that need the list go through the Add helpers, which build an object, register it with the state
// manager, then hand its ownership to the list and return a reference. Each test gets a fresh
// fixture, so manager and list start anew, while the StringTable singleton is shared by the whole
// process.
class CitizenTest : public ::testing::Test
{
protected:
    template <class T> T& Make(std::vector<std::unique_ptr<PersistState>>& owner)
    {
        owner.push_back(std::make_unique<T>());
        manager.Register(*owner.back());
        return static_cast<T&>(*owner.back());
    }
    CitizenType& AddType(const std::u16string& key)
    {
        auto type = std::make_unique<CitizenType>();
        type->citTypeID = key;
        // Registration has to come before the move into the list, because the local pointer is
        // null afterwards.
        manager.Register(*type);
        return list.AddType(std::move(type));
    }
    // Type and category are separate links and may differ. The citizen is already registered when
    // both are set, and the list owns him from the return on.
    Citizen& AddCitizen(const std::u16string& name, CitizenType* type, CitizenType* category)
    {
        auto citizen = std::make_unique<Citizen>();
        citizen->citName = name;
        manager.Register(*citizen);
        citizen->SetType(type);
        citizen->SetCategory(category);
        return list.AddCitizen(std::move(citizen));
    }

    // Declared before the list, so it is destroyed after it: the objects the list owns go away
    // while the manager they registered with still exists.
    StateManager manager;
    CitizenList list;
};

TEST_F(CitizenTest, MoodChangesHalveRisesAboveHalfAndClamp)
{
    struct Case
    {
        float axis, change, rate, expected;
    };
    // The step is change times rate, and a rise is halved when the axis already stands above 0.5.
    // So 0.6 + 0.4 / 2 gives 0.8, while the fall from 0.6 takes the full 0.4 and ends at 0.2.
    // Exactly 0.5 still rises in full, to 0.9. The result is clamped to -1..1: 0.9 + 0.3 stops at
    // 1.0.
    const Case cases[] = {
        {0.6f, 0.4f, 1.0f, 0.8f}, {0.6f, -0.4f, 1.0f, 0.2f},   {0.5f, 0.4f, 1.0f, 0.9f},
        {0.9f, 0.6f, 1.0f, 1.0f}, {-0.9f, -0.5f, 1.0f, -1.0f}, {0.0f, 0.4f, 0.5f, 0.2f},
        {0.7f, 0.4f, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        Citizen citizen;
        // All three axes start from the same value and rate, so one row proves that synergy, trust
        // and sense obey the same rule.
        citizen.synergy = citizen.trust = citizen.sense = c.axis;
        citizen.synergyRate = citizen.trustRate = citizen.senseRate = c.rate;
        citizen.ChangeSynergy(c.change);
        citizen.ChangeTrust(c.change);
        citizen.ChangeSense(c.change);
        EXPECT_FLOAT_EQ(citizen.synergy, c.expected) << c.axis << " " << c.change;
        EXPECT_FLOAT_EQ(citizen.trust, c.expected);
        EXPECT_FLOAT_EQ(citizen.sense, c.expected);
    }
}

TEST_F(CitizenTest, ExperienceFollowsTheLevelFactors)
{
    struct Case
    {
        float exp, progress, gain;
        bool levelUp;
        float expAfter, progressAfter;
        int availAfter;
    };
    // The gain is multiplied by a factor that shrinks as citExp grows, then added to the progress.
    // Reaching 1.0 raises citExp by a whole level, sets the progress to 0 and gives one availExp.
    // In the surplus row 0.7 + 0.4 x 1.0 makes 1.1; the 0.1 is lost and 19.9 becomes 20.9, which
    // may pass 20.
    const Case cases[] = {
        {6.5f, 0.5f, 0.25f, true, 7.5f, 0.0f, 1},   // 0.5 + 2.0 x 0.25 reaches 1.0 exactly
        {7.0f, 0.0f, 0.5f, false, 7.0f, 0.65f, 0},  // factor 1.3
        {10.0f, 0.2f, 0.5f, false, 10.0f, 0.7f, 0}, // factor 1.0
        {14.0f, 0.0f, 1.0f, false, 14.0f, 0.7f, 0}, // factor 0.7
        {19.9f, 0.5f, 1.0f, false, 19.9f, 0.9f, 0}, // factor 0.4 below the top
        {19.9f, 0.7f, 1.0f, true, 20.9f, 0.0f, 1},  // a surplus is dropped
        {20.0f, 0.5f, 1.0f, false, 20.0f, 0.5f, 0}, // the top level gains nothing
        {0.0f, 0.0f, -1.0f, false, 0.0f, 0.0f, 0},  // progress is clamped at 0
    };
    for (const Case& c : cases) {
        Citizen citizen;
        citizen.citExp = c.exp;
        citizen.expPoint = c.progress;
        EXPECT_EQ(citizen.AddExperience(c.gain), c.levelUp) << c.exp;
        EXPECT_FLOAT_EQ(citizen.citExp, c.expAfter) << c.exp;
        EXPECT_NEAR(citizen.expPoint, c.progressAfter, 1e-6) << c.exp;
        EXPECT_EQ(citizen.availExp, c.availAfter);
    }
}

TEST_F(CitizenTest, MoodWordLevelTitleAndMoodLevelAtTheirEdges)
{
    struct Word
    {
        float sense;
        int id;
    };
    // A value on an edge gets the lower word: 0.5 is still 232, 0.0 is 233, -0.5 is 234 and -0.8
    // is 235.
    for (const Word& w : {Word{0.51f, 231}, Word{0.5f, 232}, Word{0.01f, 232}, Word{0.0f, 233},
                          Word{-0.5f, 234}, Word{-0.79f, 234}, Word{-0.8f, 235}, Word{-1.0f, 235}}) {
        Citizen c;
        c.sense = w.sense;
        EXPECT_EQ(c.MoodWordId(), w.id) << w.sense;
    }
    struct Title
    {
        float exp;
        int id;
    };
    // Here the edge belongs to the higher title: 3.99 is still 236, but 4.0 is 237. From 16 on the
    // title stays at 240, so 25 gives the same one.
    for (const Title& t : {Title{0.0f, 236}, Title{3.99f, 236}, Title{4.0f, 237}, Title{11.9f, 238},
                           Title{15.0f, 239}, Title{16.0f, 240}, Title{25.0f, 240}}) {
        Citizen c;
        c.citExp = t.exp;
        EXPECT_EQ(c.LevelTitleId(), t.id) << t.exp;
    }
    struct Mood
    {
        float synergy, trust;
        int level;
    };
    // Both axes feed one level from 0 to 3. With synergy at 0, trust falling from 0 to -0.5 lowers
    // the level from 2 to 1.
    for (const Mood& m : {Mood{-1.0f, -1.0f, 0}, Mood{-0.5f, -0.6f, 0}, Mood{0.0f, -0.5f, 1},
                          Mood{0.0f, 0.0f, 2}, Mood{0.5f, 0.5f, 3}, Mood{1.0f, 1.0f, 3}}) {
        Citizen c;
        c.synergy = m.synergy;
        c.trust = m.trust;
        EXPECT_EQ(c.MoodLevel(), m.level) << m.synergy << " " << m.trust;
    }
    // The table is global, so it is emptied before and after: texts of another test must not
    // answer here, and these two must not stay behind. Sense 0.9 leads to text 231 and citExp 30
    // to text 240.
    StringTable::Instance().Clear();
    StringTable::Instance().LoadText(u"231 \"Happy\" 240 \"Boss\"");
    Citizen c;
    c.sense = 0.9f;
    c.citExp = 30.0f;
    EXPECT_EQ(c.MoodWord(), u"Happy");
    EXPECT_EQ(c.LevelTitle(), u"Boss");
    StringTable::Instance().Clear();
}

TEST_F(CitizenTest, RatingsAreClampedAndUnknownIndicesIgnored)
{
    Citizen c;
    c.SetRating(Citizen::kStrength, 7.0f);
    c.SetRating(Citizen::kSpeed, -1.0f);
    c.SetRating(Citizen::kExpPoint, 0.5f);
    // Neither 5 nor -1 names a rating. Both calls must leave the three values set above as they
    // are, so 3.0 may not appear in any of them.
    c.SetRating(5, 3.0f);
    c.SetRating(-1, 3.0f);
    EXPECT_FLOAT_EQ(c.strength, 5.0f);
    EXPECT_FLOAT_EQ(c.speed, 0.0f);
    EXPECT_FLOAT_EQ(c.expPoint, 0.5f);
}

TEST_F(CitizenTest, PicturesLoadOnceAndTheSmallPathFollowsTheLargeOne)
{
    worldtest::FakeImages images;
    Citizen c;
    c.SetPicturePath(u"GameData\\Avatar\\tess.pic");
    // The small path keeps the file name and swaps the folder. A bare name such as plain.pic,
    // further down, gets the small folder put in front.
    EXPECT_EQ(c.SmallPicture().path, u"GameData\\AvatarSmall\\tess.pic");
    const int large = c.GetPicture(0);
    EXPECT_EQ(c.GetPicture(0), large);
    EXPECT_NE(c.GetPicture(1), large);
    // Three successful requests made only two loads, since the second call for index 0 returned
    // the number kept from the first.
    EXPECT_EQ(images.paths.size(), 2u);
    EXPECT_EQ(c.GetPicture(2), -1);

    Citizen bare;
    bare.SetPicturePath(u"plain.pic");
    EXPECT_EQ(bare.SmallPicture().path, u"GameData\\AvatarSmall\\plain.pic");

    // A citizen without a picture has no small one either: nothing is loaded for him.
    Citizen faceless;
    faceless.SetPicturePath(u"");
    EXPECT_EQ(faceless.GetPicture(0), -1);
    EXPECT_EQ(faceless.GetPicture(1), -1);
    EXPECT_EQ(images.paths.size(), 2u);
}

TEST_F(CitizenTest, TypesAreFoundIgnoringCaseWithTheFirstAsFallback)
{
    EXPECT_EQ(list.FindType(u"pol"), nullptr); // an empty list has no fallback
    CitizenType& adv = AddType(u"adv");
    CitizenType& pol = AddType(u"Pol");
    EXPECT_EQ(list.FindType(u"POL"), &pol);
    // An unknown key yields the first type added, not null, so callers can't use a null check to
    // learn whether a key exists. TypeAt has no such fallback and gives null outside the range.
    EXPECT_EQ(list.FindType(u"nobody"), &adv);
    EXPECT_EQ(list.TypeAt(1), &pol);
    EXPECT_EQ(list.TypeAt(2), nullptr);
    EXPECT_EQ(list.TypeAt(-1), nullptr);
}

TEST_F(CitizenTest, FilteredIterationVisitsOnlyTheCategory)
{
    CitizenType& gang = AddType(u"*hgang");
    CitizenType& pol = AddType(u"pol");
    AddCitizen(u"A", &pol, &pol);
    AddCitizen(u"B", &gang, &gang);
    // C is the telling case: his type is pol but his category is gang. He counts among the three
    // of type pol, yet the gang filter visits him.
    AddCitizen(u"C", &pol, &gang);
    AddCitizen(u"D", &pol, &pol);
    EXPECT_TRUE(list.FindCitizen(u"B")->IsSpecialType());
    EXPECT_EQ(list.FindCitizen(u"b"), nullptr);
    EXPECT_EQ(list.CountOfType(u"pol"), 3);
    // Unlike FindType, the count compares keys with case, so POL matches nobody.
    EXPECT_EQ(list.CountOfType(u"POL"), 0);

    // Begin rewinds the position kept in the list and Next moves it on until it gives null. Both
    // get the same flag, as one walk must be filtered or unfiltered throughout.
    auto names = [&](bool filtered) {
        std::u16string seen;
        list.Begin(filtered);
        while (Citizen* c = list.Next(filtered))
            seen += c->citName;
        return seen;
    };
    EXPECT_EQ(names(true), u"ABCD"); // no filter
    list.SetFilter(&gang);
    EXPECT_EQ(names(true), u"BC");
    EXPECT_EQ(names(false), u"ABCD");
    list.SetFilter(list.FindType(u"nobody")); // the first type again
    EXPECT_EQ(names(true), u"BC");
    // The walk before has run to its end; asking again without Begin stays at null and doesn't
    // start over.
    EXPECT_EQ(list.Next(true), nullptr);
}

TEST_F(CitizenTest, CitizenSavesItselfItsTypeAndItsBusiness)
{
    CitizenType& type = AddType(u"shop");
    auto business = std::make_unique<Business>();
    business->itemName = u"Bar";
    manager.Register(*business);
    auto instance = std::make_unique<BusinessInstance>();
    manager.Register(*instance);
    instance->buzzID = u"b1";
    // This completes the chain that Save follows: citizen to instance through buzzOwned, and
    // instance to business through buzzType.
    instance->buzzType.Set(business.get());
    Citizen& c = AddCitizen(u"Ada", &type, &type);
    c.buzzOwned.Set(instance.get());
    c.synergy = 0.5f;
    c.SetInt(3, 17);
    type.hiddenCitType = true;
    instance->buzzLevel = 2;
    business->buzzIncome = 40;

    worldtest::RecordFile file;
    file.Write([&](kfile::FileWriter& w) { c.Save(w); });
    // Every saved value checked below is wiped first, so that it can only come back from the file.
    c.synergy = 0.0f;
    c.SetInt(3, 0);
    type.hiddenCitType = false;
    instance->buzzLevel = 0;
    business->buzzIncome = 0;
    file.Read([&](kfile::FileLoader& r) {
        c.Load(r);
        // Nothing may be left over: Load has to read exactly what Save wrote, for the citizen and
        // the linked objects alike.
        EXPECT_EQ(r.Remaining(), 0u);
    });
    EXPECT_FLOAT_EQ(c.synergy, 0.5f);
    EXPECT_EQ(c.GetInt(3), 17);
    EXPECT_TRUE(type.hiddenCitType);
    EXPECT_EQ(instance->buzzLevel, 2);
    EXPECT_EQ(business->buzzIncome, 40);
    // The link must lead to the registered instance itself, not to a copy made while loading.
    EXPECT_EQ(c.buzzOwned.Get(), instance.get());
}

TEST_F(CitizenTest, BossCitizenWritesNothing)
{
    auto boss = std::make_unique<Citizen>();
    manager.Register(*boss);
    Citizen& b = list.AddBossCitizen(std::move(boss));
    EXPECT_TRUE(b.IsBoss());
    worldtest::RecordFile file;
    const auto bytes = file.Write([&](kfile::FileWriter& w) { b.Save(w); });
    EXPECT_EQ(bytes.size(), 8u);
}

TEST_F(CitizenTest, KillRunsContactThenDead)
{
    worldtest::FakeRunner runner;
    Citizen c;
    c.Kill(runner);
    // An assertion that ends the test, because the next lines index both entries.
    ASSERT_EQ(runner.citizenRuns.size(), 2u);
    EXPECT_EQ(runner.citizenRuns[0].second, kCitContact);
    EXPECT_EQ(runner.citizenRuns[1].second, kCitDead);
}

TEST_F(CitizenTest, PropertiesAreRegisteredInSavingOrder)
{
    const Citizen c;
    const auto& names = c.PropertyNames();
    // The count and the fixed positions pin the order. A property inserted in the middle shifts
    // those behind it and changes the saved layout.
    ASSERT_EQ(names.size(), 32u);
    EXPECT_EQ(names.front(), u"CitName");
    EXPECT_EQ(names[5], u"CitType");
    EXPECT_EQ(names[26], u"ExpPoint");
    EXPECT_EQ(names.back(), u"Disguise");
    EXPECT_EQ(c.GetPropertyInt(u"HitPoint"), 100);
    const CitizenType t;
    EXPECT_EQ(t.PropertyNames().size(), 5u);
}

TEST_F(CitizenTest, CitizenTypeBindsItsSevenEvents)
{
    worldtest::FakeBinder binder;
    binder.scripts[u"t.asm"] = {"contact", "idle", "emote", "change", "alert", "init", "dead"};
    // This script lacks only "dead". One missing event is enough to reject the whole script, so
    // the type ends up with none rather than with six bound entries.
    binder.scripts[u"short.asm"] = {"contact", "idle", "emote", "change", "alert", "init"};
    CitizenType full;
    full.LoadScript(binder, u"t.asm");
    EXPECT_EQ(full.BoundEntryCount(), 7);
    CitizenType lacking;
    lacking.LoadScript(binder, u"short.asm");
    EXPECT_FALSE(lacking.HasScript());
    // Only the script of the full type is still held; the rejected one has been destroyed.
    EXPECT_EQ(binder.alive, 1);
}

} // namespace
