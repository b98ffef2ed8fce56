// Test doubles for the world's tests: record files in a temporary folder, a script binder whose
// scripts know a given set of functions, an image registry, and an event runner that records.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "platform/Files.h"
#include "world/EventRunner.h"
#include "world/ImageRegistry.h"
#include "world/ScriptBinder.h"
#include "world/StateManager.h"

namespace worldtest {

// A record file in the test's own temporary folder.
class RecordFile
{
public:
    // The process id, suite and test name in the path keep parallel runs apart. Construct it while
    // a test is running, since current_test_info is null otherwise. Two of these in one test share
    // the same path.
    RecordFile()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                (std::string("korv_world_") + std::to_string(::getpid()) + "_" + info->test_suite_name() +
                 "_" + info->name() + ".rec");
    }
    ~RecordFile() { std::filesystem::remove(path_); }

    // Writes the fields with the identifier "SAVE" and gives the whole file.
    std::vector<std::uint8_t> Write(const std::function<void(kfile::FileWriter&)>& write)
    {
        kfile::FileWriter writer;
        writer.Open(path_, "SAVE");
        write(writer);
        // Closed before the file is read back, so the bytes returned are the finished file. An
        // unreadable file gives an empty vector, which then fails the caller's comparison.
        writer.Close();
        return platform::ReadWholeFile(path_).value_or(std::vector<std::uint8_t>{});
    }
    void WriteBytes(const std::vector<std::uint8_t>& bytes)
    {
        // A failed ASSERT leaves this function and not the test that called it, and it requires a
        // void return type.
        ASSERT_TRUE(platform::WriteWholeFileAtomically(path_, bytes));
    }
    void Read(const std::function<void(kfile::FileLoader&)>& read)
    {
        kfile::FileLoader loader;
        loader.Open(path_, "SAVE");
        // An Exception thrown by the callback goes on to the caller and skips the Close below,
        // which is how the tests catch load errors.
        read(loader);
        loader.Close();
    }

private:
    std::filesystem::path path_;
};

// Little-endian field bytes, for expected layouts.
struct Bytes
{
    // Starts with the 8-byte file header, whose "SAVE" must match the identifier that RecordFile
    // opens files with.
    std::vector<std::uint8_t> data{'F', 'I', 'O', 'S', 'A', 'V', 'E', 0};

    // Shifts the bytes out low one first, whatever the host's byte order: 0x12345678 becomes 78 56
    // 34 12. Returning the object lets fields be chained.
    Bytes& U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // A field is a four-byte tag and its value, so Int(5) gives 6E 00 00 00 05 00 00 00. Negative
    // values go in as two's complement.
    Bytes& Int(std::int32_t v) { return U32('n').U32(static_cast<std::uint32_t>(v)); }
    Bytes& Float(float v)
    {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        // Copies the bit pattern instead of converting the value: 1.0f becomes 0x3F800000.
        std::memcpy(&bits, &v, sizeof bits);
        return U32('f').U32(bits);
    }
    Bytes& Text(const std::string& s)
    {
        // The length counts bytes and no terminator follows, so a zero byte inside the text is
        // kept. Text("A") takes 9 bytes.
        U32('s').U32(static_cast<std::uint32_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
};

class FakeScript : public GameScript
{
public:
    // The counter is borrowed and may be null. It goes up here and down in the destructor, so it
    // must outlive the script.
    explicit FakeScript(std::set<std::string> functions, int* alive)
        : functions_(std::move(functions)), alive_(alive)
    {
        if (alive_)
            ++*alive_;
    }
    ~FakeScript() override
    {
        if (alive_)
            --*alive_;
    }
    std::optional<ScriptEntry> FindFunction(std::string_view name) override
    {
        auto it = functions_.find(std::string(name));
        if (it == functions_.end())
            return std::nullopt;
        // The entry is the name's 1-based place in the sorted set, so the order in which a test
        // lists the functions does not matter.
        return ScriptEntry{static_cast<std::int32_t>(std::distance(functions_.begin(), it)) + 1};
    }

private:
    std::set<std::string> functions_;
    int* alive_;
};

// Each path loads a script with the functions given for it; unknown paths load nothing.
class FakeBinder : public ScriptBinder
{
public:
    std::unique_ptr<GameScript> LoadScript(std::u16string_view path) override
    {
        // Recorded before the lookup, so failed loads count as well.
        loads.emplace_back(path);
        auto it = scripts.find(std::u16string(path));
        if (it == scripts.end())
            return nullptr;
        // The script gets its own copy of the function names but points at this binder's counter,
        // so declare the binder before the objects that hold its scripts.
        return std::make_unique<FakeScript>(it->second, &alive);
    }

    std::map<std::u16string, std::set<std::string>> scripts;
    std::vector<std::u16string> loads;
    int alive = 0;
};

class FakeImages : public ImageRegistry
{
public:
    // Installs itself as the current registry for its lifetime. The destructor installs null and
    // not the previous registry, so keep one alive at a time.
    FakeImages() { ImageRegistry::Install(this); }
    ~FakeImages() override { ImageRegistry::Install(nullptr); }

    int LoadImage(std::u16string_view path) override
    {
        // Checked before the known paths, so a path added to missing fails even if it was loaded
        // earlier.
        if (missing.count(std::u16string(path)))
            throw Exception(u"Cannot load image from file. Access denied or file does not exist.", u"Engine",
                            std::nullopt, __LINE__, __FILE__);
        // An image's id is its index in paths, and loading the same path again returns the same
        // id. Removing or reordering entries would change ids already given out.
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (paths[i] == path)
                return static_cast<int>(i);
        paths.emplace_back(path);
        return static_cast<int>(paths.size() - 1);
    }
    std::u16string ImagePath(int id) const override
    {
        return id >= 0 && id < static_cast<int>(paths.size()) ? paths[id] : std::u16string();
    }

    std::vector<std::u16string> paths;
    std::set<std::u16string> missing;
};

// Records every run; the activity result and the effect of a run can be set.
class FakeRunner : public EventRunner
{
public:
    void RunEvent(StateObject& object, int event) override
    {
        // Recorded before the callback, so runs that the callback starts are listed after the one
        // that caused them.
        runs.push_back({&object, event});
        if (onRun)
            onRun(object, event);
    }
    int RunActivityEvent(Activity& activity, int event) override
    {
        activityRuns.push_back(event);
        return activityResult;
    }
    void RunCitizenEvent(Citizen& citizen, int event) override { citizenRuns.push_back({&citizen, event}); }
    void TestQuest(Quest& quest) override
    {
        tested.push_back(&quest);
        if (onTest)
            onTest(quest);
    }

    // The lists hold plain pointers to the objects, which must still be alive if a test looks
    // inside them.
    std::vector<std::pair<StateObject*, int>> runs;
    std::function<void(StateObject&, int)> onRun;
    std::vector<int> activityRuns;
    int activityResult = 1;
    std::vector<std::pair<Citizen*, int>> citizenRuns;
    std::vector<Quest*> tested;
    std::function<void(Quest&)> onTest;
};

} // namespace worldtest
