// The event engine: script events with their current objects, the new game and the turn.
#include "world/EventEngine.h"

#include <algorithm>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/StringTable.h"
#include "core/Trace.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "script/Exceptions.h"
#include "script/Streams.h"
#include "script/VirtualMachine.h"
#include "world/GameHost.h"
#include "world/KVGameAPI.h"
#include "world/NewsQueue.h"
#include "world/TransTable.h"
#include "world/VeskScriptBinder.h"
#include "world/WorldUtil.h"

namespace {

// Loads a game from its two scenario files, runs the script events of its objects and advances the
// game one day at a time. Around a call the engine usually sets its current objects and a default
// in one of its own slots; the script answers by changing the slot or the current reply, which the
// engine then reads. CallEvent is the common way into an object's script. EndTurn runs the queued
// events, the activity instances, a quest step and the citizen types, in that order. OnDelete
// clears the current pointers to an object that is being deleted, as they own nothing.
EventEngine* gInstance = nullptr;

// Longest script file name handed to the virtual machine, in bytes of the code page.
constexpr std::size_t kMaxScriptPath = 259;
// Longest "group>activity" text.
constexpr std::size_t kMaxActivityPath = 255;

// Also bounds the second index into skillValues in SetupNewGame, so a larger value needs settings
// with as many columns.
constexpr std::int32_t kGangMembers = 2;

// The engine's console: every line of the script engine goes to the host.
class HostConsole : public vesk::ConsoleStream
{
public:
    explicit HostConsole(GameHost& host) : host_(host) {}
    void ReadLine(char* buffer, std::size_t size) override
    {
        if (size > 0)
            buffer[0] = '\0';
    }
    void WriteLine(std::string_view text) override { host_.ConsoleLine(text); }

private:
    GameHost& host_;
};

// Compares as PersistState addresses, since a derived object's address can differ from that of its
// base part.
template <class T> bool Names(const T* current, const PersistState& object)
{
    return current && static_cast<const PersistState*>(current) == &object;
}

} // namespace

const char* EndOfGameName(std::int32_t code)
{
    switch (code) {
    case kWinKillKorvane:
        return "WIN_KILL_KORVANE";
    case kWinBuyBusiness:
        return "WIN_BUY_BUSINESS";
    case kWinMaxWealth:
        return "WIN_MAX_WEALTH";
    case kLoseDead:
        return "LOSE_DEAD";
    case kLosePoliceCapture:
        return "LOSE_POLICE_CAPTURE";
    default:
        return "NONE";
    }
}

EventEngine::EventEngine(GameHost& host)
    : StateObject(kSlots), host_(host), console_(std::make_unique<HostConsole>(host)),
      transTable_(std::make_unique<TransTable>()), newsQueue_(std::make_unique<NewsQueue>())
{
    gInstance = this;
    vesk::VMSettings settings;
    settings.reportOnly = 1;
    vm_ = std::make_unique<vesk::VirtualMachine>(settings);
    KVGameAPI::RegisterAll(*this);
    previousConsole_ = vesk::GetConsoleStream();
    vesk::SetConsoleStream(console_.get());
    binder_ = std::make_unique<VeskScriptBinder>(*this);
}

EventEngine::~EventEngine()
{
    // A quit waits for the last save to be in place; a failure nobody can be told of now goes to
    // the error log.
    try {
        FinishSaving();
    } catch (const Exception& error) {
        WriteErrorLog(error);
    }
    // The collections go first (their scripts unload from the machine), then the state manager,
    // then the machine.
    currentPending_ = nullptr;
    for (auto& instance : instances_)
        DeletePersistent(std::move(instance));
    instances_.clear();
    pending_.clear();
    contacts_.Clear();
    for (auto& event : events_)
        DeletePersistent(std::move(event));
    events_.clear();
    quests_.reset();
    players_.reset();
    items_.reset();
    citizens_.reset();
    scenario_.reset();
    if (states_)
        states_->SetDeleteListener(nullptr);
    states_.reset();
    binder_.reset();
    vm_.reset();
    // Both globals are given back only while they are still this engine's, as another stream or a
    // later engine may have replaced them.
    if (vesk::GetConsoleStream() == console_.get())
        vesk::SetConsoleStream(previousConsole_);
    if (gInstance == this)
        gInstance = nullptr;
}

EventEngine* EventEngine::Instance()
{
    return gInstance;
}

// A null binder is ignored, so the present one stays. NewGame passes *binder_ to the loaders, so a
// binder meant for the scenario's scripts has to be set before it.
void EventEngine::SetBinder(std::unique_ptr<ScriptBinder> binder)
{
    if (binder)
        binder_ = std::move(binder);
}

void EventEngine::SetTraceWord(std::int32_t bits)
{
    vesk::SetTraceBits(bits);
}

// ---------------------------------------------------------------------------------------------
// New game

StartBonus EventEngine::BonusForDifficulty(std::int32_t difficulty)
{
    if (difficulty == 0)
        return StartBonus{1000, 1000, 0, 0, 0.1f};
    if (difficulty == -1)
        return StartBonus{3000, 2000, 0, 5, 0.3f};
    return StartBonus{};
}

// The loaders read each file front to back, so the order of these calls is the file's layout.
// Linking waits until both files are read, because citizens refer to types, activity groups and
// businesses. SetupNewGame follows, as it needs the human player, the loaded city and the linked
// citizens.
void EventEngine::NewGame(std::u16string_view baseName, const NewGameSettings& settings)
{
    settings_ = settings;
    difficulty_ = settings.difficulty;
    transTable_->Reset();
    newsQueue_->Clear();
    host_.GameReplaced();

    states_ = std::make_unique<StateManager>(kStateCapacity);
    states_->SetDeleteListener([this](PersistState& object) { OnDelete(object); });
    scenario_ = std::make_unique<ScenarioData>();
    citizens_ = std::make_unique<CitizenList>();
    items_ = std::make_unique<ItemRegistry>();
    players_ = std::make_unique<PlayerList>();
    quests_ = std::make_unique<QuestChains>();

    players_->AddHuman(settings.playerName, settings.avatarPicture, settings.smallAvatarPicture, *citizens_);

    const std::u16string base(baseName);
    {
        kfile::FileLoader act;
        act.Open(platform::ResolvePath(base + u".act"), "ACTF");
        act.ReadInt();
        host_.SetLoadingProgress(kProgressSteps[0]);
        scenario_->LoadActivityGroups(act, *binder_);
        host_.SetLoadingProgress(kProgressSteps[1]);
        citizens_->LoadTypes(act, *binder_);
        host_.SetLoadingProgress(kProgressSteps[2]);
        items_->LoadItems(act, *binder_);
        scenario_->LoadReplies(act);
        LoadEvents(act);
        host_.SetLoadingProgress(kProgressSteps[3]);
        quests_->Load(act, *binder_);
        act.Close();
    }
    {
        kfile::FileLoader city;
        city.Open(platform::ResolvePath(base + u".city"), "CITY");
        city.ReadInt();
        city_.Load(city);
        citizens_->LoadCitizens(city);
        items_->LoadBusinessInstances(city);
        city.Close();
    }
    // Quests come after every other scenario object, so that no other identifier depends on them.
    quests_->RegisterAll(*states_);

    scenario_->ResolveTypes();
    items_->LinkBusinesses();
    citizens_->LinkCitizens(*scenario_, *items_, *this);
    SetupNewGame();
    host_.SetLoadingProgress(kProgressSteps[4]);
}

void EventEngine::LoadEvents(kfile::FileLoader& file)
{
    // Six fields follow per event, two strings and four integers, hence the 6.
    const std::int32_t count = world::ReadCount(file, 6 * world::kIntFieldBytes, u"EventEngine");
    for (std::int32_t i = 0; i < count; ++i) {
        auto event = std::make_unique<GameEvent>();
        states_->Register(*event);
        // Stored before its fields are read, because QueueEvent below looks the event up in
        // events_ by name. The object keeps its address when the vector grows.
        GameEvent& e = *events_.emplace_back(std::move(event));
        e.name = file.ReadString();
        const std::u16string script = file.ReadString();
        e.mode = file.ReadInt();
        e.runLimit = file.ReadInt();
        // An interval of 0 would never come due: it counts as 1.
        e.interval = std::max<std::int32_t>(file.ReadInt(), 1);
        e.description = StringTable::Instance().Get(file.ReadInt());
        e.LoadScript(*binder_, script);
        if (e.mode == GameEvent::kQueuedAtStart)
            QueueEvent(e.name);
    }
}

void EventEngine::SetupNewGame()
{
    endOfGame_ = kGameGoesOn;
    Player& human = *players_->GetHuman();
    human.avatarPicture = settings_.avatarPicture;
    human.moneyScore = city_.StartMoney();
    // An intellect of 5 gives 2 * 5 + 4 = 14 for both the score and its maximum.
    human.korvScore = human.korvMax = 2 * settings_.intellect + 4;
    human.wealthScore = city_.StartWealth();
    human.bonusScore = city_.StartBonus();
    // Taken before ApplyStartBonus, so the starting bonus counts as a change against these values
    // until EndTurn copies the scores again.
    human.prevKorvScore = human.korvScore;
    human.prevMoneyScore = human.moneyScore;
    human.prevWealthScore = human.wealthScore;
    human.prevBonusScore = human.bonusScore;
    human.style = static_cast<float>(settings_.style);
    human.intellect = static_cast<float>(settings_.intellect);
    human.skill = static_cast<float>(settings_.skill);

    // The first two citizens of the gang's category, found by the engine's own index: the
    // members' scripts may move the shared cursor.
    CitizenType* gang = citizens_->FindType(u"*hgang");
    // FindType falls back to the first type when the key is missing, so gang is null only when no
    // types were loaded.
    citizens_->SetFilter(gang);
    citizens_->Begin(true);
    std::vector<Citizen*> members;
    for (const auto& citizen : citizens_->Citizens()) {
        if (static_cast<std::int32_t>(members.size()) == kGangMembers)
            break;
        if (gang && citizen->CategoryKey() == gang->citTypeID)
            members.push_back(citizen.get());
    }
    const StringTable& texts = StringTable::Instance();
    for (std::size_t m = 0; m < members.size(); ++m) {
        Citizen& member = *members[m];
        // Each row owns two neighbouring texts: row 3 gives 241 + 6 = 247 for the ability and 242
        // + 6 = 248 for the skill. A row out of range leaves the citizen's own texts.
        const std::int32_t row = m == 0 ? settings_.firstSkill : settings_.secondSkill;
        if (row >= 0 && row < NewGameSettings::kSkillRows) {
            member.ability = texts.Get(241 + 2 * row);
            member.skill = texts.Get(242 + 2 * row);
        }
        member.strength = static_cast<float>(settings_.skillValues[0][m]);
        member.speed = static_cast<float>(settings_.skillValues[1][m]);
        member.intellect = static_cast<float>(settings_.skillValues[2][m]);
        member.skillPoint = static_cast<float>(settings_.skillValues[3][m]);
        // LinkCitizens has already run these events once, before the values above were set. A
        // contact left from then is removed, so that the second run does not add to it.
        contacts_.Remove(&member);
        RunCitizenEvent(member, kCitContact);
        RunCitizenEvent(member, kCitInit);
    }
    // After the members' scripts, so that the trust it assigns is not overwritten by them.
    ApplyStartBonus(BonusForDifficulty(difficulty_));
}

void EventEngine::ApplyStartBonus(const StartBonus& bonus)
{
    Player& human = *players_->GetHuman();
    human.moneyScore += bonus.money;
    human.wealthScore += bonus.wealth;
    human.korvScore += bonus.score;
    human.korvMax += bonus.maximum;
    // Trust is assigned, not added like the other values; -1 or less leaves the citizens' trust as
    // it is.
    if (bonus.trust > -1.0f)
        for (const auto& citizen : citizens_->Citizens())
            if (world::EqualsNoCase(citizen->TypeKey(), u"pol"))
                citizen->trust = bonus.trust;
}

// ---------------------------------------------------------------------------------------------
// Running script events

bool EventEngine::LoadScript(std::u16string_view fileName, vesk::Script& script)
{
    std::string path = world::ToCodePage(fileName);
    if (path.size() > kMaxScriptPath)
        path.resize(kMaxScriptPath);
    // A script that fails to load is reported and not run. While the rethrow switch is on, Report
    // throws the error on, so false is not the sole sign of failure.
    try {
        vm_->LoadProcess(script, platform::ResolvePath(path).string(), false, vesk::kSourceFile);
    } catch (const vesk::VeskExcep& error) {
        error.Report();
        return false;
    }
    vm_->Run(script);
    return true;
}

void EventEngine::ReportGameError(const Exception& error)
{
    std::string line = world::ToUtf8(error.SourceClass()) + ": " + world::ToUtf8(error.Description());
    if (error.Parameters())
        line += " (" + world::ToUtf8(*error.Parameters()) + ")";
    host_.ConsoleLine(line);
}

// Returns without touching a slot when the event is not bound or the object has no event script,
// so what the caller put in the slot beforehand stands as the answer.
void EventEngine::CallEvent(StateObject& object, int event)
{
    const ScriptEntry entry = object.GetEventEntry(event);
    if (!entry.IsBound())
        return;
    GameScript* any = object.Script();
    EventScript* script = any ? any->AsEventScript() : nullptr;
    if (!script)
        return;
    // A game error raised by a host call (an unknown page, a property the object lacks, an
    // identifier outside the table) ends this event like a script error does; the game goes on.
    try {
        script->Call(entry);
    } catch (const Exception& error) {
        ReportGameError(error);
    }
}

void EventEngine::RunEvent(StateObject& object, int event)
{
    CallEvent(object, event);
}

void EventEngine::RunCitizenEvent(CitizenType& type, int event)
{
    // Zeroed even when the type has no script, so 0 is then the answer.
    SetInt(kResultSlot, 0);
    currentReply_ = nullptr;
    if (type.HasScript())
        CallEvent(type, event);
}

void EventEngine::RunCitizenEvent(Citizen& citizen, int event)
{
    currentCitizen_ = &citizen;
    talkPartner_ = &citizen;
    if (CitizenType* type = citizen.Type())
        RunCitizenEvent(*type, event);
}

void EventEngine::RunItemEvent(GameItem& item, int event)
{
    SetInt(kResultSlot, 0);
    if (!item.HasScript())
        return;
    currentItem_ = &item;
    CallEvent(item, event);
}

// Answers with the result slot, which starts at 1, so a script that leaves it alone agrees; -1
// means the activity has no script. The parameters and the reply of an earlier call are cleared
// first, so that only what this call sets is used afterwards.
int EventEngine::RunActivityEvent(Activity& activity, int event)
{
    currentActivity_ = &activity;
    currentReply_ = nullptr;
    newParams0_.clear();
    newParams1_.clear();
    if (!activity.HasScript())
        return -1;
    // A lasting activity is not run here: its kActRunable event decides. With the slot left at 1
    // an instance starts, and RunActivities calls kActRun for it during the turn; with 0 no
    // instance is made.
    if (activity.kind == Activity::kLasting && event == kActRun) {
        SetInt(kResultSlot, 1);
        CallEvent(activity, kActRunable);
        if (GetInt(kResultSlot) > 0)
            StartInstance(activity);
        if (!currentReply_)
            currentReply_ = activity.ChooseReply();
    } else {
        SetInt(kResultSlot, 1);
        CallEvent(activity, event);
        if (!currentReply_ && event != kActVisible && activity.reply)
            currentReply_ = activity.ChooseReply();
    }
    return GetInt(kResultSlot);
}

// Uses the current citizen and the parameters collected during the kActRunable call, so it must
// run before another activity event clears them. index mirrors the position in instances_, and
// RemoveActInstance renumbers it.
void EventEngine::StartInstance(Activity& activity)
{
    auto instance = std::make_unique<ActInstance>(&activity, currentCitizen_);
    states_->Register(*instance);
    instance->SetParamVector(0, newParams0_);
    instance->SetParamVector(1, newParams1_);
    instances_.push_back(std::move(instance));
    instances_.back()->index = static_cast<std::int32_t>(instances_.size()) - 1;
}

// The text splits at the first '>': "A>B>C" means activity "B>C" of group "A". True says that the
// activity was found, not that its script ran or agreed.
bool EventEngine::RunActivityByName(std::u16string_view path, GameItem* item)
{
    path = path.substr(0, kMaxActivityPath);
    const std::size_t split = path.find(u'>');
    if (split == std::u16string_view::npos || !scenario_)
        return false;
    ActivityGroup* group = scenario_->FindActivityGroup(path.substr(0, split));
    Activity* activity = group ? group->FindActivity(path.substr(split + 1)) : nullptr;
    if (!activity)
        return false;
    if (item) {
        // The gift alone: whatever the player picked before is not given with it.
        transTable_->ClearTables();
        transTable_->AddToTable(item->itemName, item->itemName, 1);
        transTable_->SetSelectMode(true);
    }
    RunActivityEvent(*activity, kActRun);
    if (item) {
        transTable_->ClearTables();
        host_.RefillInventory();
        transTable_->SetSelectMode(false);
    }
    return true;
}

void EventEngine::ContactCitizen(Citizen& citizen)
{
    RunCitizenEvent(citizen, kCitContact);
}

void EventEngine::TestQuest(Quest& quest)
{
    questUnderTest_ = &quest;
    CallEvent(quest, kQuestTest);
}

void EventEngine::SetCurrentReply(Reply* reply)
{
    currentReply_ = reply;
    if (reply)
        reply->Choose();
}

Reply* EventEngine::FindReply(std::u16string_view name) const
{
    return scenario_ ? scenario_->FindReply(name) : nullptr;
}

float EventEngine::PlayerSkill() const
{
    const Player* human = Human();
    return human ? human->skill : 0.0f;
}

GameEvent* EventEngine::FindEvent(std::u16string_view name) const
{
    for (const auto& event : events_)
        if (event->name == name)
            return event.get();
    return nullptr;
}

// One event may be queued several times, each with a record of its own. The new record becomes
// current; it lives on the heap, so the pointer holds while pending_ grows.
PendingEvent* EventEngine::QueueEvent(std::u16string_view name)
{
    GameEvent* event = FindEvent(name);
    if (!event)
        return nullptr;
    pending_.push_back(std::make_unique<PendingEvent>(event));
    currentPending_ = pending_.back().get();
    return currentPending_;
}

PendingEvent* EventEngine::PendingAt(std::int32_t i) const
{
    return i >= 0 && i < PendingCount() ? pending_[static_cast<std::size_t>(i)].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Running activity instances

void EventEngine::RemoveActInstance(std::int32_t id)
{
    // While RunActivities loops, a removal is only noted, so the instance whose script is running
    // is not deleted underneath it.
    if (runningInstances_) {
        removedInstances_.push_back(id);
        return;
    }
    auto it =
        std::find_if(instances_.begin(), instances_.end(), [&](const auto& i) { return i->Id() == id; });
    if (it == instances_.end())
        return;
    // Taken out of instances_ first, so that the list holds no moved-from pointer while the object
    // is being deleted.
    std::unique_ptr<PersistState> doomed = std::move(*it);
    instances_.erase(it);
    states_->Delete(std::move(doomed));
    for (std::size_t i = 0; i < instances_.size(); ++i)
        instances_[i]->index = static_cast<std::int32_t>(i);
}

void EventEngine::FlushRemovedInstances()
{
    std::vector<std::int32_t> removed;
    // The flag must be down by now, or RemoveActInstance would just note each identifier again.
    // For one that was noted twice, the second call finds nothing and returns.
    removed.swap(removedInstances_);
    for (std::int32_t id : removed)
        RemoveActInstance(id);
}

ActInstance* EventEngine::FindActInstanceOf(const PersistState* object) const
{
    if (!object)
        return nullptr;
    for (const auto& instance : instances_) {
        // Instances waiting for removal count as gone, although they stay in the list until the
        // loop ends.
        if (std::find(removedInstances_.begin(), removedInstances_.end(), instance->Id()) !=
            removedInstances_.end())
            continue;
        if (instance->HasActor(object))
            return instance.get();
    }
    return nullptr;
}

ActInstance* EventEngine::BeginActInstances()
{
    instanceCursor_ = 0;
    return NextActInstance();
}

ActInstance* EventEngine::NextActInstance()
{
    if (instanceCursor_ >= instances_.size())
        return nullptr;
    return instances_[instanceCursor_++].get();
}

ActInstance* EventEngine::ActInstanceAt(std::int32_t i) const
{
    return i >= 0 && i < ActInstanceCount() ? instances_[static_cast<std::size_t>(i)].get() : nullptr;
}

void EventEngine::AddActivityParam(std::int32_t vector, std::int32_t value)
{
    if (vector == 0)
        newParams0_.push_back(value);
    else if (vector == 1)
        newParams1_.push_back(value);
}

// Each pointer is compared on its own, as one object may be held by several, like currentCitizen_
// and talkPartner_. A new current pointer to a persistent object needs its own check here, or it
// would dangle.
void EventEngine::OnDelete(PersistState& object)
{
    if (Names(talkPartner_, object))
        talkPartner_ = nullptr;
    if (Names(currentActivity_, object))
        currentActivity_ = nullptr;
    if (Names(currentInstance_, object))
        currentInstance_ = nullptr;
    if (Names(currentCitizen_, object))
        currentCitizen_ = nullptr;
    if (Names(currentReply_, object))
        currentReply_ = nullptr;
    if (Names(questStep_, object))
        questStep_ = nullptr;
    if (Names(questUnderTest_, object))
        questUnderTest_ = nullptr;
    if (Names(currentItem_, object))
        currentItem_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The turn

void EventEngine::RunPendingEvents()
{
    // Records queued by the scripts during this loop wait for the next turn; dropped records go at
    // the end of the loop, so no script meets a deleted current record.
    const std::size_t count = pending_.size();
    std::vector<bool> dropped(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        PendingEvent& record = *pending_[i];
        // A script that leaves the slot at 1 keeps its record; 0 or less drops it, as does a
        // finished Tick.
        SetInt(kResultSlot, 1);
        currentPending_ = &record;
        const bool finished = record.Tick(*this);
        if (finished || GetInt(kResultSlot) <= 0)
            dropped[i] = true;
        HandleGangWarRequest();
    }
    // Closes the gaps in order. With A, B, C and D, where B was dropped and D was queued during
    // the loop, A stays at 0, C moves to 1 and D to 2, and three remain.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (i < count && dropped[i]) {
            if (currentPending_ == pending_[i].get())
                currentPending_ = nullptr;
            pending_[i].reset();
            continue;
        }
        // Until the first gap this moves a pointer onto itself, which unique_ptr survives with its
        // object.
        pending_[kept++] = std::move(pending_[i]);
    }
    pending_.resize(kept);

    for (std::size_t i = 0; i < items_->wealthItems.size(); ++i) {
        WealthItem& item = *items_->wealthItems[i];
        if (item.wiBought)
            RunItemEvent(item, kItemUse);
    }
}

void EventEngine::RunActivities()
{
    runningInstances_ = true;
    // By identifier: a script may stop any instance, which then only waits for the loop's end.
    std::vector<std::int32_t> ids;
    // Instances started during the loop are not in this copy and first run next turn.
    ids.reserve(instances_.size());
    for (const auto& instance : instances_)
        ids.push_back(instance->Id());
    try {
        for (std::int32_t id : ids) {
            if (std::find(removedInstances_.begin(), removedInstances_.end(), id) != removedInstances_.end())
                continue;
            PersistState* object = states_->Find(id);
            // The identifier may be gone or name another kind of object; the cast is valid only
            // once Kinds confirms an instance.
            auto* instance =
                object && (object->Kinds() & kKindActInstance) ? static_cast<ActInstance*>(object) : nullptr;
            Activity* activity = instance ? instance->GetActivity() : nullptr;
            if (!activity)
                continue;
            currentInstance_ = instance;
            currentActivity_ = activity;
            currentCitizen_ = instance->Leader();
            CallEvent(*activity, kActRun);
            if (currentReply_ && instance->Leader())
                contacts_.Add(*currentReply_, instance->Leader());
            if (!activity->repeat || GetInt(kResultSlot) == 0)
                removedInstances_.push_back(id);
            HandleGangWarRequest();
        }
    } catch (...) {
        runningInstances_ = false;
        FlushRemovedInstances();
        throw;
    }
    runningInstances_ = false;
    FlushRemovedInstances();
    currentInstance_ = nullptr;
    currentActivity_ = nullptr;
    currentCitizen_ = nullptr;
    RunQuestStep();
}

void EventEngine::RunQuestStep()
{
    // Kept before the scripts run, as they may change the current chain, and the position to
    // advance is this one's.
    const std::int32_t chain = quests_->CurrentChain();
    Quest* quest = quests_->Current();
    if (!quest)
        return;
    questStep_ = quest;
    if (!quest->HasScript())
        return;
    TestQuest(*quest);
    // Success moves the chain on by one; failure leaves its position, so the same quest stands
    // there when the chain is taken up again. Both end with no current chain. With neither flag
    // set, the chain stays current.
    if (quest->completed) {
        CallEvent(*quest, kQuestSucceeded);
        quests_->SetPosition(chain, quests_->Position(chain) + 1);
        quests_->SetCurrentChain(-1);
    } else if (quest->failed) {
        CallEvent(*quest, kQuestFailed);
        quests_->SetCurrentChain(-1);
    }
}

void EventEngine::RunCitizenTypeTurns()
{
    for (const auto& type : citizens_->Types()) {
        // Zeroed per type, so that what one emote script sets does not carry over to the next
        // type.
        SetFloat(kSynergySlot, 0.0f);
        SetFloat(kSenseSlot, 0.0f);
        SetFloat(kTrustSlot, 0.0f);
        if (!type->HasScript())
            continue;
        CallEvent(*type, kCitEmote);
        type->synergyChange = GetFloat(kSynergySlot);
        type->senseChange = GetFloat(kSenseSlot);
        type->trustChange = GetFloat(kTrustSlot);
    }
    // The engine's own index over the list: "alert" scripts may move the shared cursor.
    for (const auto& type : citizens_->Types()) {
        // This second pass starts after all emote scripts have run, so none of them saw citizens
        // already changed by it.
        for (std::int32_t i = 0; i < citizens_->CitizenCount(); ++i) {
            Citizen& citizen = *citizens_->CitizenAt(i);
            // Most citizens' category is one of the types itself: the keys need no comparing then.
            if (citizen.GetCategory() != type.get() && citizen.CategoryKey() != type->citTypeID)
                continue;
            citizen.ChangeSynergy(type->synergyChange);
            citizen.ChangeSense(type->senseChange);
            citizen.ChangeTrust(type->trustChange);
            // The changes come from the category, the alert from the citizen's own type, and the
            // two may differ.
            CitizenType* own = citizen.Type();
            if (own && own->activeCitType && own->HasScript()) {
                currentCitizen_ = &citizen;
                CallEvent(*own, kCitAlert);
                currentReply_ = nullptr;
            }
        }
    }
}

void EventEngine::HandleGangWarRequest()
{
    // Cleared before the host is called, so that one request is served once and a request made
    // meanwhile waits for the next check.
    const std::int32_t request = gangWarRequest_;
    gangWarRequest_ = 0;
    if (request == 0)
        return;
    host_.StopMusic();
    host_.SetJukeboxState(0);
    if (request == 1)
        host_.OpenGangWar();
    host_.SetJukeboxState(2);
}

// Order matters: the earlier scores are kept before the turn's scripts can change them, and the
// contacts are cleared before RunActivities adds new ones. A script error that gets here skips the
// remaining steps, but the day still advances.
void EventEngine::EndTurn()
{
    try {
        if (Player* human = Human()) {
            human->counters.Roll();
            human->prevKorvScore = human->korvScore;
            human->prevMoneyScore = human->moneyScore;
            human->prevWealthScore = human->wealthScore;
            human->prevBonusScore = human->bonusScore;
        }
        newsQueue_->ClearArticles();
        contacts_.Clear();
        RunPendingEvents();
        RunActivities();
        RunCitizenTypeTurns();
        HandleGangWarRequest();
        host_.RefreshShown();
    } catch (const vesk::VeskExcep& error) {
        // Written here rather than through Report, which would throw it on while the rethrow
        // switch is on: the day must advance.
        host_.ConsoleLine(error.ReportLine());
    }
    ++day_;
    core::Trace("day", static_cast<long>(day_));
    host_.RefreshShown();
}

bool EventEngine::CheckEndOfGame()
{
    if (endOfGame_ == kGameGoesOn)
        return false;
    core::Trace("endofgame", static_cast<long>(endOfGame_));
    host_.ShowEndOfGame(endOfGame_);
    // Read again, since the code may have been changed while the ending was shown; the game is
    // left only if it is still over. The answer is true either way.
    if (endOfGame_ != kGameGoesOn)
        host_.LeaveGame();
    return true;
}
