// The event engine: owns one game (scenario objects, state manager, virtual machine), runs the
// scripts on their events with the current objects set, and plays one day per EndTurn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/BackgroundCommit.h"
#include "world/CitizenList.h"
#include "world/ContactBook.h"
#include "world/EventRunner.h"
#include "world/GameEvent.h"
#include "world/GangWarWorld.h"
#include "world/ItemRegistry.h"
#include "world/NewGameSettings.h"
#include "world/Player.h"
#include "world/Quest.h"
#include "world/ScenarioData.h"
#include "world/StateManager.h"
#include "world/StateObject.h"

namespace vesk {
class VirtualMachine;
class Script;
class ConsoleStream;
} // namespace vesk
namespace kfile {
class FileLoader;
class FileWriter;
} // namespace kfile

class GameHost;
class ScriptBinder;
class TransTable;
class NewsQueue;

// What a new game adds to the player's start values by difficulty.
struct StartBonus
{
    std::int32_t money = 0;
    std::int32_t wealth = 0;
    std::int32_t score = 0;
    std::int32_t maximum = 0;
    float trust = -1.0f; // above -1: the Trust of every "pol" citizen
};

// The end-of-game codes that "EndGame" and the gang war set.
enum GameResult : std::int32_t
{
    kGameGoesOn = 0,
    kWinKillKorvane = 1,
    kWinBuyBusiness = 2,
    kWinMaxWealth = 3,
    kLoseDead = 4,
    kLosePoliceCapture = 5,
};

// Its name as scripts spell it ("WIN_KILL_KORVANE"); "NONE" for 0 and any other code.
const char* EndOfGameName(std::int32_t code);

// One instance per started game, created by the application (or a test, or the headless runner)
// and filled by NewGame, then optionally LoadGame. Everything runs on the main thread. Script
// events nest: a host call may run further events while the calling script waits inside it.
//
// Ownership: the engine owns every game object through its collections; outside it, game objects
// are held by identifier (StateManager) across turns. The "current" objects below are plain
// pointers that the engine clears when the object they name is deleted.
class EventEngine : public StateObject, public EventRunner, public GangWarWorld
{
public:
    static constexpr std::int32_t kSlots = 30;
    // Slot 0: the result flag of a script event ("Return" sets it). Slots 1..3: the three results
    // of a citizen type's "emote" event (Synergy, Sense, Trust changes). The rest are free for
    // scripts ("SetGlobalState").
    static constexpr std::int32_t kResultSlot = 0;
    static constexpr std::int32_t kSynergySlot = 1;
    static constexpr std::int32_t kSenseSlot = 2;
    static constexpr std::int32_t kTrustSlot = 3;
    // The state manager's first capacity.
    static constexpr std::int32_t kStateCapacity = 1024;
    // Progress values that NewGame reports through the host.
    static constexpr int kProgressSteps[5] = {2, 10, 15, 18, 20};

    // Builds the virtual machine (report-only), installs its console as the script engine's
    // console stream (lines go to host.ConsoleLine) and registers the script game API. Becomes
    // the instance. The host must outlive the engine.
    explicit EventEngine(GameHost& host);
    ~EventEngine() override;
    EventEngine(const EventEngine&) = delete;
    EventEngine& operator=(const EventEngine&) = delete;

    // The engine of the running game; none between games.
    static EventEngine* Instance();

    // --- New game (scenario files "%s.act" and "%s.city") ---------------------------------------

    // Builds the game from the scenario of that base name ("GameData\Cities\Tutorial"). Called
    // once, on a new engine. Record file errors and a citizen type without an activity group throw
    // Exception; the engine is then only fit to be destroyed.
    void NewGame(std::u16string_view baseName, const NewGameSettings& settings);
    // Reads the events of the scenario ("%s.act", after the replies); mode 3 events are queued.
    void LoadEvents(kfile::FileLoader& file);
    // Start values of the player and the starting gang; then the start bonus of the difficulty.
    void SetupNewGame();
    void ApplyStartBonus(const StartBonus& bonus);
    // The bonus of a difficulty: -1 easy, 0 normal, anything else none.
    static StartBonus BonusForDifficulty(std::int32_t difficulty);

    // --- Saved games ("%s.sav" in the data folder) ----------------------------------------------

    // Writes the game under that name, atomically: a failed save throws Exception and leaves the
    // previous file as it was. A name with separators, "." or ".." is refused. The call returns
    // once the bytes are in a temporary file; flushing it to disk and putting it in place of the
    // previous file finish on another thread, which the next save or load, FinishSaving and the
    // destructor wait for. When that last step failed, the next save throws before it writes.
    void SaveGame(std::u16string_view name);
    // Waits for the last save to be in place; throws Exception when it could not be completed
    // (the previous file is then as it was). Reports a failure once.
    void FinishSaving();
    // Lays the saved game over this one (which must be the same scenario, freshly started or
    // running). Throws Exception for a missing, foreign or damaged file, leaving the game as it
    // was.
    void LoadGame(std::u16string_view name);
    // The save layout itself, after the record file header: SaveGame and LoadGame use these; tools
    // and tests may read and write any open record file with them. ReadSave changes the game as far
    // as it got when it throws; LoadGame puts the game back then.
    void WriteSave(kfile::FileWriter& file);
    void ReadSave(kfile::FileLoader& file);

    // --- Running script events -------------------------------------------------------------

    // Loads a compiled script file into a script and runs its main function; script engine errors
    // are reported on the console. False when the load failed.
    bool LoadScript(std::u16string_view fileName, vesk::Script& script);

    // EventRunner: event i of the object's script with no arguments.
    void RunEvent(StateObject& object, int event) override;
    // Slot 0 := 0, no current reply; runs the type's event when it has a script.
    void RunCitizenEvent(CitizenType& type, int event);
    // The citizen becomes current citizen and talk partner, then RunCitizenEvent of its type.
    void RunCitizenEvent(Citizen& citizen, int event) override;
    // Slot 0 := 0; with a script, the item becomes the current item and the event runs.
    void RunItemEvent(GameItem& item, int event);
    // Runs an activity's event; starting a lasting activity ("run" of kind 1) creates a running
    // instance when "runable" allows it. Returns slot 0 afterwards, -1 without a script.
    int RunActivityEvent(Activity& activity, int event) override;
    // "group>activity": runs the activity's "run". With an item, the tables are emptied and the
    // item alone is put in the first one under select mode for the run (a give activity of the
    // talk screen). False when no such activity exists: nothing ran and nothing was given.
    bool RunActivityByName(std::u16string_view path, GameItem* item);
    // The citizen becomes current citizen and talk partner; its type's "contact" event runs.
    void ContactCitizen(Citizen& citizen);
    // The quest becomes the quest under test; its "test" event runs.
    void TestQuest(Quest& quest) override;
    // SetCurrentReply (below): the reply becomes current and chooses a variant (none clears).
    // Queues a run of the game event of exactly that name (none: nothing); the new record becomes
    // the current pending event.
    PendingEvent* QueueEvent(std::u16string_view name);
    GameEvent* FindEvent(std::u16string_view name) const;

    // --- The turn -----------------------------------------------------------------------------

    // Plays one day: counters and scores roll, newspaper and contacts clear, pending events,
    // activity instances and the quest step run, citizen types emote, a requested gang war opens,
    // pages refresh. A script engine error skips the rest of the day's steps; the day always
    // advances.
    void EndTurn();
    // Opens a requested gang war through the host (music stops around it) and clears the request.
    void HandleGangWarRequest();
    // False while the end-of-game code is 0; otherwise shows it (host) and, when it stays set,
    // leaves the game; true.
    bool CheckEndOfGame();

    // --- Running activity instances --------------------------------------------------------

    // Deletes the running instance of that identifier (deferred to the end of the loop while the
    // turn runs the instances).
    void RemoveActInstance(std::int32_t id);
    // The first running instance whose actors include the object.
    ActInstance* FindActInstanceOf(const PersistState* object) const;
    // Iteration for the task list page; none at the end.
    ActInstance* BeginActInstances();
    ActInstance* NextActInstance();
    std::int32_t ActInstanceCount() const { return static_cast<std::int32_t>(instances_.size()); }
    ActInstance* ActInstanceAt(std::int32_t i) const;
    // Appends to the parameters that the next new instance receives (vector 0 or 1).
    void AddActivityParam(std::int32_t vector, std::int32_t value);

    // --- Pending events ------------------------------------------------------------------------

    std::int32_t PendingCount() const { return static_cast<std::int32_t>(pending_.size()); }
    PendingEvent* PendingAt(std::int32_t i) const;

    // --- Current objects (none when not set; cleared when the object is deleted) --------------

    Citizen* TalkPartner() const { return talkPartner_; }
    Activity* CurrentActivity() const { return currentActivity_; }
    ActInstance* CurrentActInstance() const { return currentInstance_; }
    Citizen* CurrentCitizen() const { return currentCitizen_; }
    Reply* CurrentReply() const { return currentReply_; }
    PendingEvent* CurrentPendingEvent() const { return currentPending_; }
    Quest* QuestStep() const { return questStep_; }
    Quest* QuestUnderTest() const { return questUnderTest_; }
    GameItem* CurrentItem() const { return currentItem_; }
    void SetTalkPartner(Citizen* citizen) { talkPartner_ = citizen; }
    void SetCurrentCitizen(Citizen* citizen) { currentCitizen_ = citizen; }
    void SetCurrentActivity(Activity* activity) { currentActivity_ = activity; }
    void SetCurrentItem(GameItem* item) { currentItem_ = item; }
    // Without choosing a variant (a contact copy that was just made and chose its own).
    void SetCurrentReplyAsIs(Reply* reply) { currentReply_ = reply; }

    // --- Game state ------------------------------------------------------------------------

    std::int32_t Day() const { return day_; }
    // Moves the calendar without playing a turn (the typed command "SKIP TURN").
    void SetDay(std::int32_t day) { day_ = day; }
    std::int32_t Difficulty() const { return difficulty_; }
    std::int32_t EndOfGame() const { return endOfGame_; }
    // Sets the code as it stands ("EndGame" keeps the first code itself; the end-game page's
    // "play on" clears it with 0).
    void SetEndOfGame(std::int32_t code) { endOfGame_ = code; }
    std::int32_t GangWarRequest() const { return gangWarRequest_; }
    // 1 opens the gang war at the next request check ("ShowUI" "gangwar").
    void SetGangWarRequest(std::int32_t request) { gangWarRequest_ = request; }
    // The settings' script trace: "DOut" and "IsSuccess" print only while it is on. The
    // application copies it in from its settings.
    bool ScriptTrace() const { return scriptTrace_; }
    void SetScriptTrace(bool on) { scriptTrace_ = on; }
    // The script engine's trace bits ("TRACE ON" 4, "TRACE OFF" 0).
    void SetTraceWord(std::int32_t bits);

    // --- Collections and services -----------------------------------------------------------

    GameHost& Host() const { return host_; }
    vesk::VirtualMachine& VM() const { return *vm_; }
    // The binder that loads the scenario's scripts; tests may replace it before NewGame.
    ScriptBinder& Binder() const { return *binder_; }
    void SetBinder(std::unique_ptr<ScriptBinder> binder);

    ScenarioData& Scenario() const { return *scenario_; }
    CitizenList& Citizens() const { return *citizens_; }
    ItemRegistry& Items() const { return *items_; }
    PlayerList& Players() const { return *players_; }
    Player* Human() const { return players_ ? players_->GetHuman() : nullptr; }
    StateManager& States() const { return *states_; }
    QuestChains& Quests() const { return *quests_; }
    CityInfo& City() { return city_; }
    const NewGameSettings& NewGameRecord() const { return settings_; }
    const std::vector<std::unique_ptr<GameEvent>>& GameEvents() const { return events_; }
    // The transaction table and the newspaper queue of this game (drawn by the screens).
    TransTable& GetTransTable() const { return *transTable_; }
    NewsQueue& GetNewsQueue() const { return *newsQueue_; }
    bool HasGame() const { return states_ != nullptr; }

    // GangWarWorld: what the gang war needs of the running game.
    float PlayerSkill() const override;
    CitizenList& Citizens() override { return *citizens_; }
    EventRunner& Events() override { return *this; }
    std::int32_t EndGameCode() const override { return endOfGame_; }
    void SetEndGameCode(std::int32_t code) override { endOfGame_ = code; }
    Reply* FindReply(std::u16string_view name) const override;
    ContactBook& Contacts() override { return contacts_; }
    void SetCurrentReply(Reply* reply) override;

private:
    friend class SaveHeader;

    void RunPendingEvents();
    void RunActivities();
    void RunQuestStep();
    void RunCitizenTypeTurns();
    void LinkCitizens();
    // Clears the current objects that name the object about to be deleted.
    void OnDelete(PersistState& object);
    // Deletes the instances that RemoveActInstance marked while the instances ran.
    void FlushRemovedInstances();
    // Starts an instance of a lasting activity with the current citizen as leader.
    void StartInstance(Activity& activity);
    // Runs one script event, reporting a game error raised inside it on the console.
    void CallEvent(StateObject& object, int event);
    void ReportGameError(const class Exception& error);

    GameHost& host_;
    std::unique_ptr<vesk::ConsoleStream> console_;
    vesk::ConsoleStream* previousConsole_ = nullptr;
    std::unique_ptr<vesk::VirtualMachine> vm_;
    std::unique_ptr<ScriptBinder> binder_;

    Citizen* talkPartner_ = nullptr;
    Activity* currentActivity_ = nullptr;
    ActInstance* currentInstance_ = nullptr;
    Citizen* currentCitizen_ = nullptr;
    Reply* currentReply_ = nullptr;
    PendingEvent* currentPending_ = nullptr;
    Quest* questStep_ = nullptr;
    Quest* questUnderTest_ = nullptr;
    GameItem* currentItem_ = nullptr;

    std::vector<std::unique_ptr<GameEvent>> events_;
    std::size_t instanceCursor_ = 0;
    std::vector<std::int32_t> newParams0_;
    std::vector<std::int32_t> newParams1_;
    std::int32_t day_ = 1;
    std::int32_t gangWarRequest_ = 0;
    std::int32_t difficulty_ = 0;
    std::int32_t endOfGame_ = 0;
    bool scriptTrace_ = false;

    // Destroyed in reverse order: the collections go before the state manager.
    std::unique_ptr<StateManager> states_;
    std::unique_ptr<ScenarioData> scenario_;
    std::unique_ptr<CitizenList> citizens_;
    std::unique_ptr<ItemRegistry> items_;
    std::unique_ptr<PlayerList> players_;
    std::unique_ptr<QuestChains> quests_;
    ContactBook contacts_;
    CityInfo city_;
    NewGameSettings settings_;
    std::vector<std::unique_ptr<ActInstance>> instances_;
    std::vector<std::unique_ptr<PendingEvent>> pending_;
    std::unique_ptr<TransTable> transTable_;
    std::unique_ptr<NewsQueue> newsQueue_;

    // While the turn's loops run, removals wait for the end of the loop.
    bool runningInstances_ = false;
    std::vector<std::int32_t> removedInstances_;

    // The last save's flush and rename, while they run.
    kfile::BackgroundCommit saveCommit_;
};
