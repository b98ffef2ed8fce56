// Every input that once made a fuzzer find a fault stays in tools/fuzz_<target>/regressions/ and
// goes through the same harness again here, with the committed seeds: the harness aborts on any
// broken promise, and the sanitised test build catches what the sanitisers caught.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "tools/fuzz/FuzzTarget.h"

namespace fuzz {

// Names a harness in test output by its folder.
void PrintTo(const Target& target, std::ostream* out)
{
    *out << target.name;
}

} // namespace fuzz

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> KeptInputs(const std::string& target)
{
    const fs::path harness = fs::path(KORV_TEST_SOURCE_DIR) / "tools" / ("fuzz_" + target);
    std::vector<fs::path> files;
    for (const char* kept : {"regressions", "seeds"}) {
        if (!fs::is_directory(harness / kept))
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(harness / kept))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzRegressions : public testing::TestWithParam<fuzz::Target>
{
};

// The empty input goes first, so that every harness runs here at least once, with kept inputs or
// without.
TEST_P(FuzzRegressions, KeptInputsPassTheHarness)
{
    const fuzz::Target& target = GetParam();
    target.setup();
    const std::uint8_t nothing = 0;
    EXPECT_EQ(target.entry(&nothing, 0), 0) << "the empty input";
    for (const fs::path& file : KeptInputs(target.name)) {
        SCOPED_TRACE(file.string());
        const auto bytes = platform::ReadWholeFile(file);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(target.entry(bytes->data(), bytes->size()), 0);
    }
}

std::string TargetName(const testing::TestParamInfo<fuzz::Target>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryHarness, FuzzRegressions, testing::ValuesIn(fuzz::Targets()), TargetName);

// A harness whose folder is misnamed would replay nothing and pass.
TEST(FuzzRegressionFolders, EachBelongsToAHarness)
{
    const fs::path tools = fs::path(KORV_TEST_SOURCE_DIR) / "tools";
    for (const fs::directory_entry& entry : fs::directory_iterator(tools)) {
        const std::string folder = entry.path().filename().string();
        if (!entry.is_directory() || folder.rfind("fuzz_", 0) != 0)
            continue;
        const std::string name = folder.substr(5);
        const auto& targets = fuzz::Targets();
        EXPECT_TRUE(std::any_of(targets.begin(), targets.end(),
                                [&](const fuzz::Target& t) { return name == t.name; }))
            << folder << " has no harness in this test";
    }
}

} // namespace
