// libFuzzer entry: any byte string as a saved game must either load or fail with an Exception,
// never crash, hang, leak or allocate absurdly; a failed load leaves the running game exactly as
// it was, and reading only the header never touches the game.
//
// The game is the sample scenario of the build's gamedata (or of $KORV_GAMEDATA), played a few
// days by the headless player. Saves go to a scratch folder of the fuzzer's own unless
// $KORV_SAVE_DIR names one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/StringTable.h"
#include "core/Timer.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "tools/fuzz/FuzzTarget.h"
#include "world/EventEngine.h"
#include "world/HeadlessHost.h"
#include "world/NewGameSettings.h"
#include "world/Player.h"
#include "world/SaveHeader.h"

#ifndef KORV_FUZZ_GAMEDATA
#define KORV_FUZZ_GAMEDATA "gamedata"
#endif

namespace {

constexpr SystemTime kFixedTime{2024, 5, 3, 17, 21, 45, 30, 500};
constexpr int kDaysPlayed = 5;
constexpr const char16_t* kInputName = u"fuzz";
constexpr const char16_t* kBaselineName = u"fuzz_baseline";
constexpr const char16_t* kCheckName = u"fuzz_check";

// What the fuzzer keeps between inputs: the game and what it must look like after a failed load.
struct Game
{
    std::ostringstream out;
    std::ostringstream err;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<EventEngine> engine;
    std::filesystem::path saveDir;
    std::vector<std::uint8_t> baseline; // the game's own save, byte for byte

    // Values a reader can see at a glance in a failure; the byte comparison covers the rest.
    std::int32_t day = 0;
    std::int32_t difficulty = 0;
    std::int32_t money = 0;
    std::int32_t instances = 0;
    std::int32_t pending = 0;
    std::int32_t contacts = 0;
};

Game* g_game = nullptr;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_save: %s\n", what);
    std::fflush(stderr);
    __builtin_trap();
}

std::vector<std::uint8_t> SaveBytes(const char16_t* name)
{
    const std::filesystem::path path = g_game->saveDir / (std::filesystem::path(name).string() + ".sav");
    auto bytes = platform::ReadWholeFile(path);
    if (!bytes)
        Fail("cannot read back a save the game wrote");
    return *bytes;
}

void WriteInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path =
        g_game->saveDir / (std::filesystem::path(kInputName).string() + ".sav");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    file.close();
    if (!file)
        Fail("cannot write the input file");
}

void Remember(Game& game)
{
    EventEngine& engine = *game.engine;
    game.day = engine.Day();
    game.difficulty = engine.Difficulty();
    game.money = engine.Human()->moneyScore;
    game.instances = engine.ActInstanceCount();
    game.pending = engine.PendingCount();
    game.contacts = engine.Contacts().Count();
}

// The running game is the one the fuzzer started with: its values and its whole save.
void CheckIntact()
{
    Game& game = *g_game;
    EventEngine& engine = *game.engine;
    if (engine.Day() != game.day || engine.Difficulty() != game.difficulty ||
        engine.Human()->moneyScore != game.money || engine.ActInstanceCount() != game.instances ||
        engine.PendingCount() != game.pending || engine.Contacts().Count() != game.contacts)
        Fail("a failed load changed the running game");
    engine.SaveGame(kCheckName);
    engine.FinishSaving();
    if (SaveBytes(kCheckName) != game.baseline)
        Fail("a failed load left the running game's save different");
}

std::filesystem::path& OwnScratchFolder()
{
    static std::filesystem::path dir;
    return dir;
}

void RemoveOwnScratchFolder()
{
    if (OwnScratchFolder().empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(OwnScratchFolder(), ignored);
}

std::filesystem::path ScratchSaveFolder()
{
    if (const char* dir = std::getenv("KORV_SAVE_DIR"); dir && *dir)
        return dir;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("korv_fuzz_save_" + std::to_string(static_cast<long long>(::getpid())));
    std::filesystem::create_directories(dir);
    ::setenv("KORV_SAVE_DIR", dir.c_str(), 1);
    // libFuzzer ends a run with exit(); a crash leaves the folder, with the input that did it.
    OwnScratchFolder() = dir;
    std::atexit(RemoveOwnScratchFolder);
    return dir;
}

void StartGame()
{
    const char* data = std::getenv("KORV_GAMEDATA");
    platform::SetDataRoot(data && *data ? data : KORV_FUZZ_GAMEDATA);
    // Scripts write console lines.
    fuzz::QuietConsole();

    static Game game;
    g_game = &game;
    try {
        game.saveDir = ScratchSaveFolder();
        SaveHeader::SetClock([] { return kFixedTime; });
        const HeadlessOptions options;
        StringTable::Instance().Clear();
        StringTable::Instance().Load(platform::ResolvePath(options.languageFile));
        game.host = std::make_unique<HeadlessHost>(game.out, game.err);
        game.engine = std::make_unique<EventEngine>(*game.host);
        game.host->Attach(game.engine.get());
        NewGameSettings settings;
        settings.playerName = options.playerName;
        settings.difficulty = -1;
        game.engine->NewGame(options.scenario, settings);
        for (int day = 0; day < kDaysPlayed; ++day) {
            game.host->PlayDay();
            game.engine->EndTurn();
        }
        game.engine->SaveGame(kBaselineName);
        game.engine->FinishSaving();
        game.baseline = SaveBytes(kBaselineName);
        Remember(game);
        // The game loaded from its own save must be the same game again, or the checks after a
        // failed load would compare against a moving target.
        game.engine->LoadGame(kBaselineName);
        CheckIntact();
    } catch (const Exception& error) {
        std::fprintf(stderr, "fuzz_save: cannot start the sample game (%s); set KORV_GAMEDATA\n",
                     error.Summary().c_str());
        std::exit(1);
    }
}

int LoadOne(const std::uint8_t* data, std::size_t size)
{
    Game& game = *g_game;
    // The same input plays the same day whatever ran before it.
    ResetRandom();
    WriteInput(data, size);

    // The header alone: it reads or fails, and the game does not notice either way.
    try {
        SaveHeader header;
        header.Peek(std::u16string(kInputName) + u".sav");
        if (header.playerName.size() > SaveHeader::kMaxText ||
            header.avatarPicture.size() > SaveHeader::kMaxText)
            Fail("a peeked header kept a text longer than its limit");
    } catch (const Exception&) {
    }
    if (game.engine->Day() != game.day)
        Fail("peeking at a header changed the running game");

    bool loaded = false;
    try {
        game.engine->LoadGame(kInputName);
        loaded = true;
    } catch (const Exception&) {
    }
    if (!loaded) {
        CheckIntact();
        return 0;
    }
    // Whatever loaded must save again and play a day (a script may report a game error on odd
    // values, as any game error is reported); then the fuzzer's own game comes back.
    try {
        game.engine->SaveGame(kCheckName);
        game.engine->FinishSaving();
    } catch (const Exception& error) {
        std::fprintf(stderr, "fuzz_save: %s\n", error.Summary().c_str());
        Fail("a loaded game could not be saved");
    }
    try {
        game.host->PlayDay();
        game.engine->EndTurn();
    } catch (const Exception&) {
    }
    try {
        game.engine->LoadGame(kBaselineName);
    } catch (const Exception& error) {
        std::fprintf(stderr, "fuzz_save: %s\n", error.Summary().c_str());
        Fail("the fuzzer's own save did not load back");
    }
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(save, StartGame, LoadOne);
