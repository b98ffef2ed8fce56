// Activities, their groups and running instances.
#include "world/Activity.h"

#include "core/RecordFile.h"
#include "core/StringTable.h"
#include "platform/Format.h"
#include "world/EventRunner.h"
#include "world/Reply.h"
#include "world/StateManager.h"
#include "world/WorldUtil.h"

namespace {

// Lets scripts decide whether an activity is visible and enabled, keeps activities in the groups
// that own them, and ties a running activity to at most five citizens. An instance packs its
// actors from slot 0, so the count alone tells which slots are filled; adding, removing and
// loading all keep to that. Save and Load must agree field for field, with references stored as
// ids that StateManager resolves. The event names stand in the order of ActivityEvent, whose
// values select them.
constexpr std::array<const char*, 4> kActivityEvents = {"run", "runable", "enable", "visible"};

const std::u16string& NameOf(const Citizen* citizen)
{
    // Static, so that the reference returned for a missing citizen stays valid after the call.
    static const std::u16string kNone;
    return citizen ? citizen->citName : kNone;
}

} // namespace

Activity::Activity() : PersistState(kSlots)
{
    AddKind(kKind);
    AddProperty(u"ActID", actID);
    AddProperty(u"ActName", actName);
    AddProperty(u"PassiveName", passiveName);
    AddProperty(u"Learned", learned);
    AddProperty(u"LearnLevel", learnLevel);
}

std::int32_t Activity::BindScriptEvents()
{
    return BindEvents(kActivityEvents);
}

bool Activity::IsVisible(EventRunner& events)
{
    if (!learned)
        return false;
    return events.RunActivityEvent(*this, kActVisible) != 0;
}

bool Activity::IsEnabled(EventRunner& events)
{
    return events.RunActivityEvent(*this, kActEnable) != 0;
}

Reply* Activity::ChooseReply()
{
    if (!reply)
        return nullptr;
    // Choose runs on each call, so keep the returned reply rather than asking again.
    reply->Choose();
    return reply;
}

ActivityGroup::~ActivityGroup()
{
    for (auto& activity : activities)
        DeletePersistent(std::move(activity));
}

Activity* ActivityGroup::FindActivity(std::u16string_view wanted) const
{
    for (const auto& activity : activities)
        if (world::EqualsNoCase(activity->actID, wanted))
            return activity.get();
    return nullptr;
}

Activity& ActivityGroup::AddActivity(std::unique_ptr<Activity> activity)
{
    // The back link is set first, since the move empties this pointer. The returned reference
    // survives growth of the vector, which moves only the pointers.
    activity->group = this;
    activities.push_back(std::move(activity));
    return *activities.back();
}

ActInstance::ActInstance() : PersistState(kSlots)
{
    AddKind(kKind);
}

ActInstance::ActInstance(Activity* activity, Citizen* leader) : PersistState(kSlots)
{
    AddKind(kKind);
    activity_.Set(activity);
    // AddActor refuses a null leader; the instance then starts empty and the first citizen added
    // becomes its leader.
    AddActor(leader);
}

Citizen* ActInstance::Actor(std::int32_t slot) const
{
    return slot >= 0 && slot < actorCount_ ? actors_[slot].Get() : nullptr;
}

bool ActInstance::HasActor(const PersistState* object) const
{
    if (!object)
        return false;
    for (std::int32_t i = 0; i < actorCount_; ++i)
        if (actors_[i].Get() == object)
            return true;
    return false;
}

bool ActInstance::AddActor(Citizen* citizen)
{
    if (!citizen || actorCount_ >= kMaxActors)
        return false;
    actors_[actorCount_++].Set(citizen);
    return true;
}

// With A, B and C in slots 0 to 2, removing B moves C to slot 1 and leaves a count of 2. Removing
// the leader makes the next actor the leader.
void ActInstance::RemoveActor(const Citizen* citizen)
{
    for (std::int32_t i = 0; i < actorCount_; ++i) {
        if (actors_[i].Get() != citizen)
            continue;
        for (std::int32_t j = i; j + 1 < kMaxActors; ++j)
            actors_[j] = actors_[j + 1];
        // When all five slots were filled, the shift leaves the last actor in slots 3 and 4 alike.
        actors_[kMaxActors - 1].Set(nullptr);
        --actorCount_;
        return;
    }
}

void ActInstance::SetParamVector(std::int32_t n, std::vector<std::int32_t> values)
{
    if (n == 0 || n == 1)
        params_[n] = std::move(values);
}

std::int32_t ActInstance::GetParam(std::int32_t n, std::int32_t i) const
{
    if (n < 0 || n > 1 || i < 0 || i >= static_cast<std::int32_t>(params_[n].size()))
        return 0;
    return params_[n][i];
}

std::u16string ActInstance::Describe() const
{
    const StringTable& texts = StringTable::Instance();
    const std::u16string& leader = NameOf(Leader());
    std::u16string who;
    // The largest party is tested first, because the later conditions hold for it too. Four or
    // five actors give text 216 only the leader and one more name.
    if (Actor(1) && Actor(2) && Actor(3))
        who = platform::FillFormat(texts.Get(216), {leader, NameOf(Actor(1))});
    else if (Actor(1) && Actor(2))
        who = platform::FillFormat(texts.Get(217), {leader, NameOf(Actor(1)), NameOf(Actor(2))});
    else if (Actor(1))
        who = platform::FillFormat(texts.Get(218), {leader, NameOf(Actor(1))});
    else
        who = leader;
    const Activity* activity = GetActivity();
    std::u16string what;
    if (activity)
        what = activity->passiveName.empty() ? activity->actName : activity->passiveName;
    return platform::FillFormat(texts.Get(220), {who, what});
}

void ActInstance::Save(kfile::FileWriter& file) const
{
    PersistState::Save(file);
    file.WriteInt(index);
    file.WriteInt(actorCount_);
    file.WriteInt(PersistState::IdOf(activity_.Get()));
    // All five slots are written whatever the count, because Load reads a fixed number of ids.
    for (const auto& actor : actors_)
        file.WriteInt(PersistState::IdOf(actor.Get()));
    for (const auto& values : params_) {
        file.WriteInt(static_cast<std::int32_t>(values.size()));
        for (std::int32_t v : values)
            file.WriteInt(v);
    }
}

void ActInstance::Load(kfile::FileLoader& file)
{
    PersistState::Load(file);
    StateManager* manager = StateManager::Instance();
    auto resolve = [&](std::int32_t id) { return manager ? manager->Get(id) : nullptr; };
    index = file.ReadInt();
    // The saved count is only range-checked; the real one is rebuilt from the ids that resolve.
    const std::int32_t savedCount = file.ReadInt();
    if (savedCount < 0 || savedCount > kMaxActors)
        world::ThrowBadField(u"ActInstance");
    activity_.SetObject(resolve(file.ReadInt()));
    // Actors are kept without gaps, whatever the file holds.
    actorCount_ = 0;
    std::array<PersistState*, kMaxActors> saved{};
    for (auto& actor : saved)
        actor = resolve(file.ReadInt());
    for (auto& actor : actors_)
        actor.Set(nullptr);
    // If the ids resolve to A, null, C, null, null, then A takes slot 0, C slot 1, and the count
    // becomes 2. Without the saved leader, the next actor leads.
    for (PersistState* actor : saved)
        if (actor)
            actors_[actorCount_++].SetObject(actor);
    for (auto& values : params_) {
        const std::int32_t count = world::ReadCount(file, world::kIntFieldBytes, u"ActInstance");
        values.clear();
        values.reserve(count);
        for (std::int32_t i = 0; i < count; ++i)
            values.push_back(file.ReadInt());
    }
}
