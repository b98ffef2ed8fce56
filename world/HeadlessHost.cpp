// The headless host and runner.
#include "world/HeadlessHost.h"

#include "core/StringTable.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "world/EventEngine.h"
#include "world/GangWar.h"
#include "world/NewsQueue.h"

HeadlessHost::HeadlessHost(std::ostream& out, std::ostream& err)
    : out_(out), err_(err), war_(std::make_unique<GangWar>()), policy_(std::make_unique<SimpleGangWarPolicy>())
{
}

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

void HeadlessHost::ConsoleLine(std::string_view text) { err_ << "console: " << text << '\n'; }

int HeadlessHost::OpenGangWar()
{
    ++gangWars_;
    war_->Open(true);
    const std::int32_t result = war_->RunToEnd(*policy_);
    if (war_->IsOpen())
        war_->Open(false); // a war that never ended is called off rather than left hanging
    out_ << "gang war: result " << result << '\n';
    return result;
}

void HeadlessHost::ShowEndOfGame(int code) { out_ << "end of game: " << EndOfGameName(code) << '\n'; }

namespace {

// The first visible and enabled activity of the group, looking one sub-group deep.
Activity* FirstPlayable(EventEngine& engine, ActivityGroup& group, int depth)
{
    for (const auto& activity : group.activities) {
        if (!activity->IsVisible(engine) || !activity->IsEnabled(engine))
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
        Citizen* citizen = citizens.CitizenAt((engine_->Day() + k) % count);
        CitizenType* type = citizen ? citizen->Type() : nullptr;
        if (!type || citizen->IsBoss() || !type->activityGroup || type->activityGroup->activities.empty())
            continue;
        engine_->ContactCitizen(*citizen);
        Activity* activity = FirstPlayable(*engine_, *type->activityGroup, 1);
        if (!activity)
            continue;
        engine_->RunActivityEvent(*activity, kActRun);
        return citizen->citName + u": " + activity->actID;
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
    news.TakeItems();
    return platform::Format("day %d: korv %d/%d money %d wealth %d bonus %d gang %d events %d tasks %d "
                            "contacts %d news %zu",
                            engine_->Day() - 1, human.korvScore, human.korvMax, human.moneyScore,
                            human.wealthScore, human.bonusScore, gang, engine_->PendingCount(),
                            engine_->ActInstanceCount(), engine_->Contacts().Count(), articles);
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
    out << platform::Format("new game: %s, difficulty %d, %d citizens, %d types",
                            platform::Utf16ToUtf8(settings.playerName).c_str(), settings.difficulty,
                            engine.Citizens().CitizenCount(), engine.Citizens().TypeCount())
        << '\n';
    if (options.loadName) {
        engine.LoadGame(*options.loadName);
        out << platform::Format("loaded %s: day %d, difficulty %d",
                                platform::Utf16ToUtf8(*options.loadName).c_str(), engine.Day(),
                                engine.Difficulty())
            << '\n';
    }

    std::int32_t result = kGameGoesOn;
    for (std::int32_t turn = 0; turn < options.turns; ++turn) {
        if (options.autoPlay) {
            const std::u16string move = host.PlayDay();
            if (!move.empty())
                out << "play " << platform::Utf16ToUtf8(move) << '\n';
        }
        engine.EndTurn();
        out << host.Digest() << '\n';
        if (engine.CheckEndOfGame()) {
            result = engine.EndOfGame();
            break;
        }
    }
    if (options.saveName) {
        engine.SaveGame(*options.saveName);
        out << "saved " << platform::Utf16ToUtf8(*options.saveName) << ": day " << engine.Day() << '\n';
    }
    return result;
}
