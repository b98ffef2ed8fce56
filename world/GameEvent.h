// Scripted happenings of the scenario and their queued runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/PersistState.h"

class EventRunner;

class GameEvent : public PersistState
{
public:
    static constexpr ObjectKind kKind = kKindGameEvent;
    using KindClass = GameEvent;
    enum Mode : std::int32_t
    {
        kPeriodic = 0,
        kOnce = 1,
        // Any other mode runs every turn; mode 3 is also queued as soon as the scenario is read.
        kQueuedAtStart = 3,
    };
    static constexpr std::int32_t kRunEvent = 0;

    GameEvent();
    std::int32_t BindScriptEvents() override;

    std::u16string name;
    std::int32_t mode = kPeriodic;
    std::u16string description;
    std::int32_t runLimit = 1;
    std::int32_t interval = 1;
};

// One queued run of a game event.
class PendingEvent
{
public:
    PendingEvent() = default;
    explicit PendingEvent(GameEvent* event) { event_.Set(event); }

    // Once per turn: runs the event when it is due; true when the record is finished. A record
    // whose event is gone is finished.
    bool Tick(EventRunner& events);
    // Parameter i, 0 outside.
    std::int32_t ParamAt(std::int32_t i) const;
    void AddParam(std::int32_t value) { params.push_back(value); }

    GameEvent* Event() const { return event_.Get(); }

    void Save(kfile::FileWriter& file) const;
    void Load(kfile::FileLoader& file);

    std::int32_t runCounter = 1;
    std::int32_t turnCounter = 0;
    std::vector<std::int32_t> params;

private:
    ObjectRef<GameEvent> event_;
};
