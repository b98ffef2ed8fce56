// What game objects need of the event engine: running their script events with the engine's
// current objects set. The event engine implements it; tests use fakes.
#pragma once

class StateObject;
class Activity;
class Citizen;
class Quest;

class EventRunner
{
public:
    virtual ~EventRunner() = default;

    // Runs event i of the object's script with no arguments. An object without a script, or an
    // unbound entry, runs nothing.
    virtual void RunEvent(StateObject& object, int event) = 0;
    // Runs event i of an activity and gives the event's result flag; -1 when the activity has no
    // script.
    virtual int RunActivityEvent(Activity& activity, int event) = 0;
    // Makes the citizen the current citizen and talk partner, then runs event i of its type.
    virtual void RunCitizenEvent(Citizen& citizen, int event) = 0;
    // Makes the quest the quest under test and runs its "test" event.
    virtual void TestQuest(Quest& quest) = 0;
};
