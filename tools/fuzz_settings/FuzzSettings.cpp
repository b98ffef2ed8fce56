// libFuzzer entry: any byte string as a settings file opens (skipping the lines that do not read
// as values) and writes back; what it wrote reads back as the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/SettingsStore.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

constexpr const char* kKey = "Fuzz";

void UseScratchConfig()
{
    ::setenv("KORV_CONFIG_DIR", fuzz::ScratchFolder().c_str(), 1);
}

int ReadOne(const std::uint8_t* data, std::size_t size)
{
    UseScratchConfig();
    fuzz::WriteScratch(platform::SettingsKey::PathOf(kKey).filename().string(), data, size);
    auto key = platform::SettingsKey::Open(kKey);
    if (!key)
        return 0;
    const auto width = key->GetDword("Width");
    const auto name = key->GetString("Name");
    key->SetDword("Fuzzed", 1);
    if (!key->Flush())
        fuzz::Fail("settings", "a key read from a file could not be written back");
    auto again = platform::SettingsKey::Open(kKey);
    if (!again || again->Damaged() || again->GetDword("Width") != width || again->GetString("Name") != name)
        fuzz::Fail("settings", "a key written back did not read back the same");
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(settings, UseScratchConfig, ReadOne);
