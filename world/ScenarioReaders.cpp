// The readers of the scenario files "%s.act" and "%s.city", and the links between what they read.
#include <memory>

#include "core/RecordFile.h"
#include "core/StringTable.h"
#include "world/Activity.h"
#include "world/CitizenList.h"
#include "world/EventRunner.h"
#include "world/ItemRegistry.h"
#include "world/Quest.h"
#include "world/ScenarioData.h"
#include "world/StateManager.h"
#include "world/WorldUtil.h"

namespace {

// The smallest size of a record of n fields, for the count checks.
constexpr std::uint32_t Fields(std::uint32_t n)
{
    // Each reader below passes the number of fields that one record takes, so a field added to a
    // record must also raise its number there.
    return n * world::kIntFieldBytes;
}

// A screen text stored by its number in the string table.
std::u16string ReadTextId(kfile::FileLoader& file)
{
    return StringTable::Instance().Get(file.ReadInt());
}

// Flags that the scenario stores inverted: 0 means true.
bool ReadInvertedFlag(kfile::FileLoader& file)
{
    return file.ReadInt() == 0;
}

// Objects enter the state manager as they are created, in file order.
template <class T> std::unique_ptr<T> MakeRegistered()
{
    auto object = std::make_unique<T>();
    // The manager keeps a plain pointer to the heap object, which stays valid when the unique_ptr
    // is moved into a list. Without a manager the object is returned unregistered.
    if (StateManager* states = StateManager::Instance())
        states->Register(*object);
    return object;
}

} // namespace

// Reads one record of eleven fields in file order. The reply and the sub-group are kept as names
// here, because their objects may not be read yet; ScenarioData::ResolveTypes links them later.
void Activity::LoadFromScenario(kfile::FileLoader& file, ScriptBinder& scripts)
{
    actID = file.ReadString();
    actName = ReadTextId(file);
    passiveName = ReadTextId(file);
    kind = file.ReadInt();
    description = ReadTextId(file);
    // The path stands in the middle of the record, so it is held until the fields after it are
    // read.
    const std::u16string script = file.ReadString();
    replyName = file.ReadString();
    subGroupKey = file.ReadString();
    learned = ReadInvertedFlag(file);
    learnLevel = file.ReadInt();
    repeat = ReadInvertedFlag(file);
    // Last, so that the script's main already sees the whole record.
    LoadScript(scripts, script);
}

// Appends to the groups already present. Each group record ends with the count of its activities,
// and their records follow at once, before the next group.
void ScenarioData::LoadActivityGroups(kfile::FileLoader& file, ScriptBinder& scripts)
{
    const std::int32_t count = world::ReadCount(file, Fields(6), u"ScenarioData");
    for (std::int32_t g = 0; g < count; ++g) {
        auto group = std::make_unique<ActivityGroup>();
        group->key = file.ReadString();
        group->scenarioValue = file.ReadInt();
        group->citizenTypeKey = file.ReadString();
        group->name = ReadTextId(file);
        group->description = ReadTextId(file);
        // The list owns the group from here on. The reference is to the group itself, not to the
        // list's element, so growth of the list does not invalidate it.
        ActivityGroup& added = *groups.emplace_back(std::move(group));
        const std::int32_t activities = world::ReadCount(file, Fields(11), u"ActivityGroup");
        for (std::int32_t a = 0; a < activities; ++a) {
            // The activity is in its group and registered before its fields are read, since
            // reading them ends with loading its script.
            Activity& activity = added.AddActivity(MakeRegistered<Activity>());
            activity.LoadFromScenario(file, scripts);
        }
    }
}

// Each reply is followed by its own list of variants, so the two counts are checked separately,
// each against its own record size.
void ScenarioData::LoadReplies(kfile::FileLoader& file)
{
    const std::int32_t count = world::ReadCount(file, Fields(3), u"ScenarioData");
    for (std::int32_t r = 0; r < count; ++r) {
        Reply& reply = *replies.emplace_back(MakeRegistered<Reply>());
        reply.name = file.ReadString();
        reply.scenarioValue = file.ReadInt();
        const std::int32_t variants = world::ReadCount(file, Fields(6), u"Reply");
        // Reserving is reasonable only after ReadCount has checked the count against the file; a
        // corrupt count could otherwise ask for a huge block.
        reply.variants.reserve(static_cast<std::size_t>(variants));
        for (std::int32_t v = 0; v < variants; ++v) {
            MessageText& text = reply.variants.emplace_back();
            text.firstText = file.ReadString();
            text.mediaName = file.ReadString();
            // This field is not kept, but it must be read so that the next one starts at the right
            // place.
            file.ReadInt();
            text.formatText = ReadTextId(file);
            text.targetKey = file.ReadFloat();
            text.secondValue = file.ReadFloat();
        }
    }
}

void CitizenList::LoadTypes(kfile::FileLoader& file, ScriptBinder& scripts)
{
    const std::int32_t count = world::ReadCount(file, Fields(7), u"CitizenList");
    for (std::int32_t t = 0; t < count; ++t) {
        CitizenType& type = AddType(MakeRegistered<CitizenType>());
        type.citTypeID = file.ReadString();
        type.citTypeText = ReadTextId(file);
        type.citTypeDesc = ReadTextId(file);
        const std::u16string script = file.ReadString();
        type.clipName = file.ReadString();
        type.hiddenCitType = ReadInvertedFlag(file);
        type.activeCitType = ReadInvertedFlag(file);
        // Runs after all seven fields are set, for the script's main function may look at the
        // type.
        type.LoadScript(scripts, script);
    }
}

// Fills the citizens in file order. Type, category and owned business remain texts until
// LinkCitizens looks them up.
void CitizenList::LoadCitizens(kfile::FileLoader& file)
{
    const std::int32_t count = world::ReadCount(file, Fields(29), u"CitizenList");
    for (std::int32_t i = 0; i < count; ++i) {
        Citizen& c = AddCitizen(MakeRegistered<Citizen>());
        c.citName = ReadTextId(file);
        c.SetPicturePath(file.ReadString());
        file.ReadString();
        c.citTypeStr = file.ReadString();
        c.ability = file.ReadString();
        c.citBios = ReadTextId(file);
        c.scenarioValue1 = file.ReadInt();
        // The field holds a character code: 'M' picks string 213, and every other value picks 214.
        c.gender = StringTable::Instance().Get(file.ReadInt() == 'M' ? 213 : 214);
        c.scenarioText = ReadTextId(file);
        c.citExp = file.ReadFloat();
        c.buzzOwnedStr = file.ReadString();
        c.scenarioValue2 = file.ReadInt();
        c.categoryStr = file.ReadString();
        c.skill = file.ReadString();
        c.citProperty = file.ReadString();
        c.citPower = file.ReadFloat();
        c.jailedTime = file.ReadInt();
        // These two flags are stored directly, 1 meaning true, unlike the inverted flags of the
        // citizen types.
        c.exposed = file.ReadInt() != 0;
        c.hiddenCit = file.ReadInt() != 0;
        c.strength = file.ReadFloat();
        c.speed = file.ReadFloat();
        c.intellect = file.ReadFloat();
        c.skillPoint = file.ReadFloat();
        c.startSynergy = file.ReadFloat();
        c.startTrust = file.ReadFloat();
        c.startSense = file.ReadFloat();
        c.synergyRate = file.ReadFloat();
        c.trustRate = file.ReadFloat();
        c.senseRate = file.ReadFloat();
        // The current values begin at the starting ones: a start trust of 0.5 gives a trust of
        // 0.5.
        c.synergy = c.startSynergy;
        c.trust = c.startTrust;
        c.sense = c.startSense;
    }
}

// Call it once types, citizens, activity groups and business instances are all loaded. It makes
// every link first and runs scripts only in the last loop, so a script event never meets a
// half-linked citizen list.
void CitizenList::LinkCitizens(const ScenarioData& scenario, const ItemRegistry& items, EventRunner& events)
{
    for (const auto& citizen : citizens_) {
        citizen->SetType(FindType(citizen->citTypeStr));
        citizen->SetCategory(FindType(citizen->categoryStr));
        // With an empty name the owned business is left untouched.
        if (!citizen->buzzOwnedStr.empty())
            citizen->buzzOwned.Set(items.FindBusinessInstance(citizen->buzzOwnedStr));
    }
    // GetActivityGroup throws for a type without a group, so such a scenario fails here, before
    // any event has run.
    for (const auto& type : types_)
        type->activityGroup = &scenario.GetActivityGroup(type->citTypeID);
    // By index: a script may add nothing to the list, but it may move the shared cursor.
    for (std::int32_t i = 0; i < CitizenCount(); ++i) {
        Citizen& citizen = *citizens_[static_cast<std::size_t>(i)];
        CitizenType* type = citizen.Type();
        // A citizen whose type was not found, or whose type has no script, gets no events.
        if (!type || !type->HasScript())
            continue;
        events.RunCitizenEvent(citizen, kCitContact);
        // Runs once for each citizen, not once for each type: a type shared by three citizens gets
        // this event three times, each right after that citizen's contact event.
        events.RunEvent(*type, kCitInit);
    }
}

void ItemRegistry::LoadItems(kfile::FileLoader& file, ScriptBinder& scripts)
{
    // One reader serves the three lists; the class to create is taken from the list's element
    // type. The number of fields is the least that one item takes, used only for the count check.
    auto readList = [&](auto& list, std::uint32_t fields, const char16_t* source) {
        using Item = typename std::decay_t<decltype(list)>::value_type::element_type;
        const std::int32_t count = world::ReadCount(file, Fields(fields), source);
        for (std::int32_t i = 0; i < count; ++i) {
            Item& item = *list.emplace_back(MakeRegistered<Item>());
            item.LoadFromScenario(file, scripts);
        }
    };
    // The three sections follow one another in the file, each with its own count, so these calls
    // must keep this order.
    readList(items, 13, u"GameItem");
    readList(businesses, 18, u"Business");
    readList(wealthItems, 19, u"WealthItem");
}

// LinkCitizens later finds these objects by name for the citizens that own one, so they have to be
// read before it runs.
void ItemRegistry::LoadBusinessInstances(kfile::FileLoader& file)
{
    const std::int32_t count = world::ReadCount(file, Fields(7), u"ItemRegistry");
    for (std::int32_t i = 0; i < count; ++i) {
        BusinessInstance& b = *instances.emplace_back(MakeRegistered<BusinessInstance>());
        b.buzzID = file.ReadString();
        b.buzzName = ReadTextId(file);
        b.buzzTypeStr = file.ReadString();
        b.district = file.ReadString();
        b.buzzDefense = file.ReadInt();
        b.buzzCPA = file.ReadInt();
        b.upkeep = file.ReadInt();
    }
}

// The number of chains is fixed and not stored: the file has one count for each chain, 0 for an
// empty one. Unlike the other readers, this one does not register what it creates; RegisterAll
// does that.
void QuestChains::Load(kfile::FileLoader& file, ScriptBinder& scripts)
{
    for (std::int32_t c = 0; c < kChains; ++c) {
        const std::int32_t count = world::ReadCount(file, Fields(9), u"QuestChains");
        for (std::int32_t q = 0; q < count; ++q) {
            Quest& quest = Add(c, std::make_unique<Quest>());
            quest.keyText = file.ReadString();
            quest.text = file.ReadString();
            quest.description = file.ReadString();
            const std::u16string script = file.ReadString();
            quest.timeUp = file.ReadInt();
            quest.rewardValue = file.ReadInt();
            quest.property = file.ReadString();
            quest.power = file.ReadFloat();
            quest.furtherText = file.ReadString();
            quest.LoadScript(scripts, script);
        }
    }
}

// Goes chain by chain, so quests without an identifier receive theirs in that order. Quests added
// after this call are not covered.
void QuestChains::RegisterAll(StateManager& states)
{
    for (auto& chain : chains_)
        for (auto& quest : chain)
            states.Register(*quest);
}
