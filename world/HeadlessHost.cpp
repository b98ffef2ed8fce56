// The headless host and runner.
#include "world/HeadlessHost.h"

#include "core/RecordFile.h"
#include "core/StringTable.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "world/EventEngine.h"
#include "world/GangWar.h"
#include "world/GangWarPolicy.h"
#include "world/NewsQueue.h"
#include "world/Player.h"
#include "world/SaveHeader.h"

// Keeps references to both streams, so they must outlive the host. The war and its policy exist
// from the start, but the war has no world until Attach gives it one.
HeadlessHost::HeadlessHost(std::ostream& out, std::ostream& err)
    : out_(out), err_(err), war_(std::make_unique<GangWar>()),
      policy_(std::make_unique<SimpleGangWarPolicy>())
{
}

// Defaulted here and not in the header because GangWar and GangWarPolicy are only forward-declared
// there, and unique_ptr needs the complete types to delete them.
HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::Attach(EventEngine* engine)
{
    engine_ = engine;
    war_->ClearForNewGame();
    war_->SetWorld(engine);
}

void HeadlessHost::GameReplaced()
{
    war_->ClearForNewGame();
    war_->SetWorld(engine_);
}

void HeadlessHost::ConsoleLine(std::string_view text)
{
    err_ << "console: " << text << '\n';
}

// Fights the whole war before returning, with the policy making the player's choices. The result
// is taken before an unfinished war is called off, so closing it cannot change what is printed and
// returned.
int HeadlessHost::OpenGangWar()
{
    ++gangWars_;
    war_->Open(true);
    const std::int32_t result = war_->RunToEnd(*policy_);
    if (war_->IsOpen())
        war_->Open(false); // a war that never ended is called off rather than left hanging
    out_ << "Gang war: " << GangWarResultWords(result) << '\n';
    return result;
}

void HeadlessHost::ShowEndOfGame(int code)
{
    out_ << "End of the game: " << EndOfGameWords(code) << '\n';
}

const char* GangWarResultWords(std::int32_t result)
{
    switch (result) {
    case kWarPlayerWins:
        return "your gang won";
    case kWarEnemyWins:
        return "your gang lost";
    case kWarPlayerFled:
        return "your gang fled";
    case kWarEnemyFled:
        return "the rival gang fled";
    case kWarPolice:
        return "the police broke it up";
    default:
        return "called off before it was decided";
    }
}

const char* EndOfGameWords(std::int32_t code)
{
    switch (code) {
    case kWinKillKorvane:
        return "you won: the rival boss is dead";
    case kWinBuyBusiness:
        return "you won: the city's prize business is yours";
    case kWinMaxWealth:
        return "you won: you are the richest in the city";
    case kLoseDead:
        return "you lost: your boss is dead";
    case kLosePoliceCapture:
        return "you lost: the police caught your boss";
    default:
        return "the game goes on";
    }
}

const char* DifficultyWord(std::int32_t difficulty)
{
    // Only the sign counts: -1 and -5 are both easy, 0 is normal, 1 is hard.
    return difficulty < 0 ? "easy" : difficulty > 0 ? "hard" : "normal";
}

namespace {

// "1 contact", "3 contacts", "no contacts".
std::string Count(long long n, const char* one, const char* many)
{
    if (n == 0)
        return std::string("no ") + many;
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Rows of a group that only talk (a back row, a reply row, a close row) are not orders.
bool IsTalkRow(const Activity& activity)
{
    return activity.kind >= 3 && activity.kind <= 5;
}

// The first visible and enabled activity of the group, looking one sub-group deep.
Activity* FirstPlayable(EventEngine& engine, ActivityGroup& group, int depth)
{
    // Rows are tried in list order. A row with a sub-group is never returned itself: PlayDay
    // passes depth 1, so the sub-group's rows are searched with depth 0, where a further sub-group
    // is skipped. A sub-group with nothing playable does not end the search; the next row is
    // tried.
    for (const auto& activity : group.activities) {
        if (IsTalkRow(*activity) || !activity->IsVisible(engine) || !activity->IsEnabled(engine))
            continue;
        if (!activity->subGroup)
            return activity.get();
        if (depth > 0)
            if (Activity* inner = FirstPlayable(engine, *activity->subGroup, depth - 1))
                return inner;
    }
    return nullptr;
}

} // namespace

std::u16string HeadlessHost::PlayDay()
{
    if (!engine_ || !engine_->HasGame())
        return {};
    CitizenList& citizens = engine_->Citizens();
    const std::int32_t count = citizens.CitizenCount();
    for (std::int32_t k = 0; k < count; ++k) {
        // The day shifts the starting citizen: with 10 citizens on day 12 the tries go 2, 3 and on
        // to 9, then 0 and 1. With no citizens the loop body, and so the division by count, is
        // never reached.
        Citizen* citizen = citizens.CitizenAt((engine_->Day() + k) % count);
        CitizenType* type = citizen ? citizen->Type() : nullptr;
        if (!type || citizen->IsBoss() || !type->activityGroup || type->activityGroup->activities.empty())
            continue;
        // Contact comes before the search, so visibility and enabling are judged with the citizen
        // already contacted. When nothing is playable the next citizen is contacted in turn.
        engine_->ContactCitizen(*citizen);
        Activity* activity = FirstPlayable(*engine_, *type->activityGroup, 1);
        if (!activity)
            continue;
        engine_->RunActivityEvent(*activity, kActRun);
        return citizen->citName + u": " + (activity->actName.empty() ? activity->actID : activity->actName);
    }
    return {};
}

std::string HeadlessHost::Digest()
{
    if (!engine_ || !engine_->HasGame())
        return {};
    const Player& human = *engine_->Human();
    const std::int32_t gang = engine_->Citizens().CountOfType(u"*hgang");
    NewsQueue& news = engine_->GetNewsQueue();
    const std::size_t articles = news.Items().size();
    // Taken only after the count; the other way round the line would report no news.
    news.TakeItems();
    const std::int32_t difficulty = engine_->Difficulty();
    // Day() has already moved on when EndTurn returns, so one is subtracted to name the day just
    // played. The temporary strings behind the c_str() calls live until the whole return
    // expression is done, which covers the Format call.
    return platform::Format(
        "Day %d: $%d cash, %d of %d Korv points, wealth %d, %d bonus points; a gang of %d; "
        "%s, %s, %s, %s; police suspicion %d of %d",
        engine_->Day() - 1, human.moneyScore, human.korvScore, human.korvMax, human.wealthScore,
        human.bonusScore, gang, Count(engine_->PendingCount(), "event waiting", "events waiting").c_str(),
        Count(engine_->ActInstanceCount(), "task running", "tasks running").c_str(),
        Count(engine_->Contacts().Count(), "contact", "contacts").c_str(),
        Count(static_cast<long long>(articles), "news item", "news items").c_str(),
        human.GetInt(kSuspicionSlot), SuspicionLimit(difficulty));
}

std::int32_t RunHeadlessGame(const HeadlessOptions& options, std::ostream& out, std::ostream& err)
{
    StringTable::Instance().Clear();
    StringTable::Instance().Load(platform::ResolvePath(options.languageFile));

    HeadlessHost host(out, err);
    EventEngine engine(host);
    host.Attach(&engine);

    NewGameSettings settings;
    settings.playerName = options.playerName.substr(0, NewGameSettings::kNameCapacity);
    settings.difficulty = options.difficulty;
    engine.NewGame(options.scenario, settings);
    out << platform::Format("New game for %s on %s difficulty: %d citizens of %d kinds",
                            platform::Utf16ToUtf8(settings.playerName).c_str(),
                            DifficultyWord(settings.difficulty), engine.Citizens().CitizenCount(),
                            engine.Citizens().TypeCount())
        << '\n';
    // A load comes on top of the new game just built, so the scenario has to be readable even
    // then. The difficulty printed is the engine's after loading, not the option's.
    if (options.loadName) {
        engine.LoadGame(*options.loadName);
        out << platform::Format("Loaded \"%s\": day %d, %s difficulty",
                                platform::Utf16ToUtf8(*options.loadName).c_str(), engine.Day(),
                                DifficultyWord(engine.Difficulty()))
            << '\n';
    }

    std::int32_t result = kGameGoesOn;
    for (std::int32_t turn = 0; turn < options.turns; ++turn) {
        if (options.autoPlay) {
            const std::u16string move = host.PlayDay();
            if (!move.empty())
                out << "Your move: " << platform::Utf16ToUtf8(move) << '\n';
        }
        engine.EndTurn();
        // Printed before the end check, so the day that ends the game still gets its line. With
        // zero or negative turns the loop is skipped and the result stays kGameGoesOn.
        out << host.Digest() << '\n';
        if (engine.CheckEndOfGame()) {
            result = engine.EndOfGame();
            break;
        }
    }
    // Also runs after the game has ended early. The confirmation comes last, so an exception from
    // saving leaves no message that claims success.
    if (options.saveName) {
        engine.SaveGame(*options.saveName);
        engine.FinishSaving();
        out << "Saved \"" << platform::Utf16ToUtf8(*options.saveName) << "\": day " << engine.Day() << '\n';
    }
    return result;
}

std::filesystem::path SavedGamePath(std::u16string_view name)
{
    return GetDataPath(SaveFileName(name));
}

bool SavedGameExists(std::u16string_view name)
{
    // With an error_code a failed lookup gives false and does not throw; a directory of that name
    // also counts as no save.
    std::error_code error;
    return std::filesystem::is_regular_file(SavedGamePath(name), error);
}
