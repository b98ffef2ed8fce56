// Saved games made by the save loader's fuzzer (tools/fuzz_save), kept as cases: each must load,
// or fail with the loader's Exception and leave the running game exactly as it was. The game is
// the sample scenario played five days, as the fuzzer plays it, so that bytes laid over its own
// save land on the fields they landed on there.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/StringTable.h"
#include "core/Timer.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "world/EventEngine.h"
#include "world/HeadlessHost.h"
#include "world/ItemRegistry.h"
#include "world/Player.h"
#include "world/SaveHeader.h"

using namespace std::string_view_literals;

namespace {

const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";
constexpr SystemTime kFixedTime{2024, 5, 3, 17, 21, 45, 30, 500};
constexpr int kDaysPlayed = 5;

// Where a case's bytes go: alone as the whole file, or over the game's own save at an offset from
// its start, its end or its pending events' count (found by walking the save's fields).
enum class From
{
    kAlone,
    kStart,
    kEnd,
    kPendingCount,
};

struct Case
{
    const char* what;
    From from;
    std::ptrdiff_t offset;
    std::string_view bytes;
    bool cutThere = false; // the file ends where the bytes end
};

// Field encodings of the record file: a tag, then the value little-endian.
constexpr std::string_view kIntMax = "n\0\0\0\xff\xff\xff\x7f"sv;
constexpr std::string_view kIntMin = "n\0\0\0\0\0\0\x80"sv;
constexpr std::string_view kMinusOne = "n\0\0\0\xff\xff\xff\xff"sv;
constexpr std::ptrdiff_t kField = 8; // an integer field's size

// In the save, after the 8-byte identifier: the header's texts and day (28), the saved day (100)
// and difficulty (108), the human player's record with its slot count (124); the wealth items'
// flags close the file.
const Case kCases[] = {
    // Inputs the fuzzer kept for new paths, whole.
    {"a header broken off in the day", From::kAlone, 0,
     "FIOSAVE\0s\0\0\0\x04\0Bosss\0\0\0?\0n\0\0\x06\0\0n\0\0\0\x06\0\0\0n\0"sv},
    {"a second identifier inside the header", From::kAlone, 0,
     "FIOSAVE\0s\0\0\0\x04\0\0\0Bosss\0\0\0\0\0\0\0n\0\0\0\x19\0\0\0n\0\0\0\xea\x07\0\0n\0\0\0\x0c\0\0\0n\0\0"
     "\0"
     "FIOSAVE\0s\0n\0\0\0\x1d\0\0\0s\0\0\0\0s\0\0\0\x08\0\0\0MoneyMaxn\0\0\0\0\0\0\0"sv},
    {"another kind of record file", From::kAlone, 0, "FIOSAVles\0\0\0\x09\0\0\0HiddenCitn\0\0\0\xff\0\0\0"sv},
    {"a text whose length runs past the end", From::kAlone, 0,
     "FIOSAVE\0s\0\0\0\x04\0\0\0Bosss\0\0\0\x93\x93\x93\x93"sv},
    {"an identifier and nothing else", From::kAlone, 0, "FIOSAVE\0"sv},
    {"no file contents", From::kAlone, 0, ""sv},
    // The saved day at the integer's end made the next turn overflow it.
    {"the saved day planted with the largest integer", From::kStart, 100, kIntMax},
    {"the saved day planted with the smallest integer", From::kStart, 100, kIntMin},
    {"the saved day made 0", From::kStart, 100, "n\0\0\0\0\0\0\0"sv},
    // The game's own save, damaged where the loader counts and looks up.
    {"the header's day planted with the smallest integer", From::kStart, 28, kIntMin},
    {"a text length planted with the largest integer", From::kStart, 8, "s\0\0\0\xff\xff\xff\x7f"sv},
    {"an integer field given an unknown tag", From::kStart, 100, "x\0\0\0"sv},
    {"an integer field given the float tag", From::kStart, 108, "f\0\0\0"sv},
    {"the human player's slot count planted with the largest integer", From::kStart, 124, kIntMax},
    {"the human player's slot count made negative", From::kStart, 124, kMinusOne},
    {"the pending events' count planted with the largest integer", From::kPendingCount, 0, kIntMax},
    {"the pending events' count made negative", From::kPendingCount, 0, kMinusOne},
    {"a pending event naming an identifier past the state table", From::kPendingCount, kField, kIntMax},
    {"a pending event's parameter count planted with the largest integer", From::kPendingCount, 4 * kField,
     kIntMax},
    {"a wealth item's flag planted with the smallest integer", From::kEnd, -kField, kIntMin},
    {"the save cut before its pending events", From::kPendingCount, 0, ""sv, true},
    {"the save cut inside a field", From::kStart, 20001, ""sv, true},
};

// Integer fields of a record file body, by offset; nothing when the body holds another field
// (the walk stops at the first text or float, which the tail of a save does not hold).
std::vector<std::pair<std::size_t, std::int32_t>> TailInts(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::pair<std::size_t, std::int32_t>> ints;
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    std::size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t tag = u32(at);
        if (tag == 's') {
            ints.clear();
            at += 8 + u32(at + 4);
            continue;
        }
        if (tag != 'n')
            ints.clear();
        else
            ints.emplace_back(at, static_cast<std::int32_t>(u32(at + 4)));
        at += 8;
    }
    return ints;
}

// The offset of the pending events' count: the field from which the pending records and then one
// flag per wealth item reach exactly the end.
std::ptrdiff_t PendingCountOffset(const std::vector<std::uint8_t>& bytes, std::int32_t pending,
                                  std::size_t wealth)
{
    const auto ints = TailInts(bytes);
    for (std::size_t k = 0; k < ints.size(); ++k) {
        if (ints[k].second != pending)
            continue;
        std::size_t i = k + 1;
        for (std::int32_t r = 0; r < pending && i + 3 < ints.size(); ++r) {
            const std::int32_t params = ints[i + 3].second;
            i += 4 + static_cast<std::size_t>(std::max(params, 0));
        }
        if (i + wealth == ints.size())
            return static_cast<std::ptrdiff_t>(ints[k].first);
    }
    return -1;
}

class SaveFuzzRegression : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kGameData / "GameData/Cities/Tutorial.act"))
            GTEST_SKIP() << "the sample data is not built";
        previousRoot = platform::DataRoot();
        platform::SetDataRoot(kGameData);
        saveDir = std::filesystem::temp_directory_path() /
                  ("korv_save_fuzz_regression_" + std::to_string(static_cast<long long>(::getpid())));
        std::filesystem::create_directories(saveDir);
        ::setenv("KORV_SAVE_DIR", saveDir.c_str(), 1);
        SaveHeader::SetClock([] { return kFixedTime; });

        StringTable::Instance().Clear();
        StringTable::Instance().Load(platform::ResolvePath("eng.lang"));
        ResetRandom();
        host = std::make_unique<HeadlessHost>(out, err);
        engine = std::make_unique<EventEngine>(*host);
        host->Attach(engine.get());
        NewGameSettings settings;
        settings.playerName = u"Boss";
        settings.difficulty = -1;
        engine->NewGame(u"GameData\\Cities\\Tutorial", settings);
        for (int day = 0; day < kDaysPlayed; ++day) {
            host->PlayDay();
            engine->EndTurn();
        }
        engine->SaveGame(u"own");
        engine->FinishSaving();
        own = Bytes("own");
        pendingAt = PendingCountOffset(own, engine->PendingCount(), engine->Items().wealthItems.size());
        ASSERT_GT(pendingAt, 0) << "the pending events are not where a save keeps them";
    }
    void TearDown() override
    {
        engine.reset();
        host.reset();
        SaveHeader::SetClock({});
        ::unsetenv("KORV_SAVE_DIR");
        if (!saveDir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(saveDir, ignored);
        }
        if (!previousRoot.empty())
            platform::SetDataRoot(previousRoot);
    }

    std::vector<std::uint8_t> Bytes(const char* name)
    {
        return platform::ReadWholeFile(saveDir / (std::string(name) + ".sav"))
            .value_or(std::vector<std::uint8_t>{});
    }

    std::vector<std::uint8_t> Input(const Case& c) const
    {
        if (c.from == From::kAlone)
            return {c.bytes.begin(), c.bytes.end()};
        std::vector<std::uint8_t> bytes = own;
        const std::ptrdiff_t base = c.from == From::kStart ? 0
                                    : c.from == From::kEnd ? static_cast<std::ptrdiff_t>(own.size())
                                                           : pendingAt;
        const auto at = static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(base + c.offset, 0, static_cast<std::ptrdiff_t>(own.size())));
        if (bytes.size() < at + c.bytes.size())
            bytes.resize(at + c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        if (c.cutThere)
            bytes.resize(at + c.bytes.size());
        return bytes;
    }

    // Loads the bytes over the running game: a load plays on and saves; a failure keeps the game.
    void LoadOrKeep(const std::vector<std::uint8_t>& bytes)
    {
        ASSERT_TRUE(platform::WriteWholeFileAtomically(saveDir / "input.sav", bytes));
        const std::int32_t day = engine->Day();
        try {
            SaveHeader header;
            header.Peek(u"input.sav");
            EXPECT_LE(header.playerName.size(), SaveHeader::kMaxText);
        } catch (const Exception&) {
        }
        EXPECT_EQ(engine->Day(), day) << "peeking changed the game";

        const std::int32_t money = engine->Human()->moneyScore;
        const std::int32_t pending = engine->PendingCount();
        const std::int32_t instances = engine->ActInstanceCount();
        bool loaded = false;
        try {
            engine->LoadGame(u"input");
            loaded = true;
        } catch (const Exception&) {
        }
        if (!loaded) {
            EXPECT_EQ(engine->Day(), day);
            EXPECT_EQ(engine->Human()->moneyScore, money);
            EXPECT_EQ(engine->PendingCount(), pending);
            EXPECT_EQ(engine->ActInstanceCount(), instances);
            engine->SaveGame(u"after");
            engine->FinishSaving();
            EXPECT_EQ(Bytes("after"), own) << "a failed load changed the game";
            return;
        }
        EXPECT_NO_THROW(engine->SaveGame(u"again"));
        try {
            host->PlayDay();
            engine->EndTurn();
        } catch (const Exception&) {
            // Odd values may make a script report a game error; that is no fault of the load.
        }
        engine->LoadGame(u"own");
    }

    std::filesystem::path previousRoot;
    std::filesystem::path saveDir;
    std::ostringstream out;
    std::ostringstream err;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<EventEngine> engine;
    std::vector<std::uint8_t> own;
    std::ptrdiff_t pendingAt = -1;
};

TEST_F(SaveFuzzRegression, EveryCaseLoadsOrKeepsTheGame)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        LoadOrKeep(Input(c));
    }
}

// The tail of the save (instances, contacts, pending events, wealth items) holds the counts and
// identifiers; every integer there planted with the edge values either loads or is refused.
TEST_F(SaveFuzzRegression, EveryTailFieldPlantedWithEdgeValues)
{
    constexpr std::size_t kTailFields = 48;
    for (std::size_t field = 1; field <= kTailFields; ++field)
        for (std::string_view value : {kIntMax, kMinusOne}) {
            const Case c{"tail field", From::kEnd, -static_cast<std::ptrdiff_t>(field) * kField, value};
            SCOPED_TRACE(::testing::Message() << "field " << field << " from the end");
            LoadOrKeep(Input(c));
        }
}

} // namespace
