// Saved games: the header, and the state a running game holds beyond its scenario.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <unistd.h>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/Trace.h"
#include "platform/Text.h"
#include "world/EventEngine.h"
#include "world/GameHost.h"
#include "world/ImageRegistry.h"
#include "world/NewsQueue.h"
#include "world/SaveHeader.h"
#include "world/TransTable.h"
#include "world/WorldUtil.h"

namespace {

std::function<SystemTime()>& Clock()
{
    static std::function<SystemTime()> clock;
    return clock;
}

SystemTime LocalNow()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    SystemTime t;
    t.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    t.month = static_cast<std::uint16_t>(local.tm_mon + 1);
    t.dayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
    t.day = static_cast<std::uint16_t>(local.tm_mday);
    t.hour = static_cast<std::uint16_t>(local.tm_hour);
    t.minute = static_cast<std::uint16_t>(local.tm_min);
    t.second = static_cast<std::uint16_t>(local.tm_sec);
    t.millisecond = static_cast<std::uint16_t>(ms);
    return t;
}

std::u16string ReadCut(kfile::FileLoader& file)
{
    std::u16string text = file.ReadString();
    if (text.size() > SaveHeader::kMaxText)
        text.resize(SaveHeader::kMaxText);
    return text;
}

// The path under which the graphics engine keeps the picture (loading it first), else its own.
std::u16string PicturePath(ObjectPicture& picture)
{
    ImageRegistry* images = ImageRegistry::Installed();
    if (images) {
        try {
            const int id = picture.Get();
            if (id >= 0) {
                std::u16string path = images->ImagePath(id);
                if (!path.empty())
                    return path;
            }
        } catch (const Exception&) {
            // A picture that cannot be read is no reason to lose a save: the load skips it.
        }
    }
    return picture.path;
}

// More days than any game plays (a turn a day), far enough from the integer's end.
constexpr std::int32_t kMaxSavedDay = 1'000'000;

// Hidden temporary files that a save killed half-way left in the save folder (".NAME.sav.XXXXXX"
// beside "NAME.sav"): removed by the next save once they are old enough that no save of another
// running game can still be writing them.
void RemoveStaleTemporaries(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    constexpr auto kStale = std::chrono::minutes(2);
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::size_t mark = name.rfind(".sav.");
        if (name.size() < 12 || name[0] != '.' || mark == std::string::npos || mark + 5 + 6 != name.size())
            continue;
        std::error_code ignored;
        if (!it->is_regular_file(ignored))
            continue;
        const auto written = fs::last_write_time(it->path(), ignored);
        if (!ignored && now - written > kStale)
            fs::remove(it->path(), ignored);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Names

bool IsValidSaveName(std::u16string_view name)
{
    // The file's name is the save name with ".sav", written first under a temporary name of 8 more
    // characters; a longer name than the file system takes would fail as if the folder were locked.
    constexpr std::size_t kLongestFileName = 255, kDecoration = 4 + 8;
    if (name.empty() || name == u"." || name == u".." ||
        platform::Utf16ToUtf8(name).size() + kDecoration > kLongestFileName)
        return false;
    for (char16_t c : name)
        if (c == u'/' || c == u'\\' || c == u'\0')
            return false;
    return true;
}

std::u16string SaveFileName(std::u16string_view name)
{
    if (!IsValidSaveName(name))
        KORV_THROW(u"Save name is empty or names another folder", u"EventEngine",
                   FormatParams("Save name: \"%s\"", world::ToUtf8(name).c_str()));
    return std::u16string(name) + u".sav";
}

// ---------------------------------------------------------------------------------------------
// Header

void SaveHeader::SetClock(std::function<SystemTime()> clock)
{
    Clock() = std::move(clock);
}

SystemTime SaveHeader::Now()
{
    return Clock() ? Clock()() : LocalNow();
}

void SaveHeader::Fill(EventEngine& engine)
{
    const Player* human = engine.Human();
    playerName = human ? human->playerName : std::u16string();
    avatarPicture.clear();
    if (human)
        if (Citizen* boss = human->Boss())
            avatarPicture = PicturePath(const_cast<ObjectPicture&>(boss->LargePicture()));
    day = engine.Day();
    time = Now();
}

void SaveHeader::Write(kfile::FileWriter& file) const
{
    file.WriteString(playerName);
    file.WriteString(avatarPicture);
    file.WriteInt(day);
    for (std::uint16_t value : {time.year, time.month, time.day, time.dayOfWeek, time.hour, time.minute,
                                time.second, time.millisecond})
        file.WriteInt(value);
}

void SaveHeader::Read(kfile::FileLoader& file)
{
    playerName = ReadCut(file);
    avatarPicture = ReadCut(file);
    day = file.ReadInt();
    for (std::uint16_t* value : {&time.year, &time.month, &time.day, &time.dayOfWeek, &time.hour,
                                 &time.minute, &time.second, &time.millisecond})
        *value = static_cast<std::uint16_t>(file.ReadInt());
}

void SaveHeader::Peek(std::u16string_view fileName)
{
    kfile::FileLoader file;
    file.Open(GetDataPath(fileName), kIdentifier);
    Read(file);
    file.Close();
}

// ---------------------------------------------------------------------------------------------
// The game

void EventEngine::WriteSave(kfile::FileWriter& file)
{
    SaveHeader header;
    header.Fill(*this);
    header.Write(file);
    file.WriteInt(day_);
    file.WriteInt(difficulty_);
    Human()->Save(file);
    for (const auto& citizen : citizens_->Citizens())
        citizen->Save(file);
    file.WriteInt(ActInstanceCount());
    for (const auto& instance : instances_)
        instance->Save(file);
    contacts_.Save(file);
    file.WriteInt(PendingCount());
    for (const auto& record : pending_)
        record->Save(file);
    for (const auto& item : items_->wealthItems)
        file.WriteInt(item->wiBought ? 1 : 0);
}

void EventEngine::ReadSave(kfile::FileLoader& file)
{
    SaveHeader header;
    header.Read(file);
    // The day only counts up from 1, one a turn: a day below 1 or near the integer's end is no
    // game's, and the next turn would overflow it.
    const std::int32_t day = file.ReadInt();
    if (day < 1 || day > kMaxSavedDay)
        world::ThrowBadField(u"EventEngine");
    day_ = day;
    difficulty_ = file.ReadInt();
    Human()->Load(file);
    for (const auto& citizen : citizens_->Citizens())
        citizen->Load(file);

    // Every instance takes at least its identifier, its slots, its properties and its fields.
    const std::int32_t instanceCount = world::ReadCount(file, 13 * world::kIntFieldBytes, u"EventEngine");
    for (auto& instance : instances_)
        DeletePersistent(std::move(instance));
    instances_.clear();
    // The restored instances take their saved identifiers before the contacts are read, so that
    // the contacts' new reply copies cannot take the same entries.
    contacts_.Clear();
    for (std::int32_t i = 0; i < instanceCount; ++i) {
        auto instance = std::make_unique<ActInstance>();
        instance->Load(file);
        states_->Register(*instance);
        instances_.push_back(std::move(instance));
    }
    contacts_.Load(file, *scenario_);

    const std::int32_t pendingCount = world::ReadCount(file, 4 * world::kIntFieldBytes, u"EventEngine");
    currentPending_ = nullptr;
    pending_.clear();
    for (std::int32_t i = 0; i < pendingCount; ++i) {
        auto record = std::make_unique<PendingEvent>();
        record->Load(file);
        pending_.push_back(std::move(record));
    }
    for (const auto& item : items_->wealthItems)
        item->wiBought = file.ReadInt() != 0;
}

void EventEngine::SaveGame(std::u16string_view name)
{
    const std::filesystem::path path = GetDataPath(SaveFileName(name));
    RemoveStaleTemporaries(path.parent_path());
    // The previous save goes first: a failure of its last step is the player's to hear of, and
    // two saves of one name must be renamed in the order they were made.
    FinishSaving();
    kfile::FileWriter file;
    file.Open(path, SaveHeader::kIdentifier);
    // A writer that is destroyed without Close leaves the previous save as it was.
    WriteSave(file);
    saveCommit_ = file.CloseInBackground();
    core::Trace("saved", name);
}

void EventEngine::FinishSaving()
{
    saveCommit_.Wait();
}

void EventEngine::LoadGame(std::u16string_view name)
{
    const std::filesystem::path path = GetDataPath(SaveFileName(name));
    // The file may be the one just saved, still on its way into place.
    FinishSaving();
    // The file must open as a saved game before anything of the running game changes.
    kfile::FileLoader file;
    file.Open(path, SaveHeader::kIdentifier);

    // A file that breaks off half-way would leave a game of two halves: the running game is kept
    // in a copy in memory (never on disk, where others could read it) and put back when the
    // load fails.
    kfile::Bytes snapshot;
    {
        kfile::FileWriter copy;
        copy.OpenMemory(SaveHeader::kIdentifier);
        // The running game takes about as many bytes as the file that replaces it.
        copy.Reserve(static_cast<std::size_t>(file.Remaining()) + (1 << 16));
        WriteSave(copy);
        copy.Close();
        snapshot = copy.TakeBytes();
    }

    const std::int32_t endOfGame = endOfGame_;
    states_->ClearFreedIds();
    host_.ShowTutorial(false);
    endOfGame_ = kGameGoesOn;
    try {
        ReadSave(file);
        file.Close();
    } catch (const Exception&) {
        file.Close();
        kfile::FileLoader restore;
        restore.OpenBytes(std::move(snapshot), SaveHeader::kIdentifier);
        ReadSave(restore);
        restore.Close();
        endOfGame_ = endOfGame;
        throw;
    }
    newsQueue_->Clear();
    transTable_->Reset();
    host_.GameReplaced();
    host_.RefreshShown();
    core::Trace("loaded", name);
}
