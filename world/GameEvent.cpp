// Game events and the schedule of their queued runs.
#include "world/GameEvent.h"

#include <array>

#include "core/RecordFile.h"
#include "world/EventRunner.h"
#include "world/StateManager.h"
#include "world/WorldUtil.h"

namespace {

// Queued runs keep their own turn and run counters and refer to an event that holds the script and
// its schedule. Tick reads the mode, interval and limit from the event, so several runs queued for
// one event progress independently. Save stores the event's identifier, which Load turns back into
// an object through the state manager.
constexpr std::array<const char*, 1> kGameEventEvents = {"run"};

// Counters from saved games may sit at the limit; they wrap instead of overflowing.
std::int32_t Increment(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}

} // namespace

GameEvent::GameEvent() : PersistState(0)
{
    AddKind(kKind);
}

std::int32_t GameEvent::BindScriptEvents()
{
    return BindEvents(kGameEventEvents);
}

bool PendingEvent::Tick(EventRunner& events)
{
    GameEvent* event = event_.Get();
    if (!event)
        return true;
    if (event->mode == GameEvent::kPeriodic) {
        // An interval below 1 would never come due (or divide by zero): it counts as 1.
        const std::int32_t interval = event->interval < 1 ? 1 : event->interval;
        turnCounter = Increment(turnCounter);
        // The counter starts at 0 and is raised before this test, so interval 3 is due on ticks 3,
        // 6 and 9.
        if (turnCounter % interval != 0)
            return false;
    }
    events.RunEvent(*event, GameEvent::kRunEvent);
    runCounter = Increment(runCounter);
    // The run counter starts at 1, so limit 1 finishes after one run (2 > 1) and limit 3 after
    // three.
    if (event->mode == GameEvent::kPeriodic)
        return runCounter > event->runLimit;
    return event->mode == GameEvent::kOnce;
}

std::int32_t PendingEvent::ParamAt(std::int32_t i) const
{
    return i >= 0 && i < static_cast<std::int32_t>(params.size()) ? params[i] : 0;
}

void PendingEvent::Save(kfile::FileWriter& file) const
{
    file.WriteInt(PersistState::IdOf(event_.Get()));
    file.WriteInt(runCounter);
    file.WriteInt(turnCounter);
    file.WriteInt(static_cast<std::int32_t>(params.size()));
    for (std::int32_t v : params)
        file.WriteInt(v);
}

void PendingEvent::Load(kfile::FileLoader& file)
{
    const std::int32_t id = file.ReadInt();
    StateManager* manager = StateManager::Instance();
    // Game events must be registered before this, or the identifier finds nothing.
    event_.SetObject(manager ? manager->Get(id) : nullptr);
    runCounter = file.ReadInt();
    turnCounter = file.ReadInt();
    const std::int32_t count = world::ReadCount(file, world::kIntFieldBytes, u"PendingEvent");
    params.clear();
    params.reserve(count);
    for (std::int32_t i = 0; i < count; ++i)
        params.push_back(file.ReadInt());
}
