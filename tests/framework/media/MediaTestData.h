// A throw-away data root with generated sounds, and the manual sound output the media tests mix
// by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/audio/Output.h"
#include "platform/audio/Wav.h"
#include "support/TempDir.h"

namespace mediatest {

using platform::audio::kMixRate;

// A constant stereo sound of the given length at the mixer's rate.
inline std::vector<std::uint8_t> ConstantWav(std::size_t frames, std::int16_t level = 8000)
{
    return platform::audio::EncodeWav(
        platform::audio::PcmSound{kMixRate, 2, std::vector<std::int16_t>(frames * 2, level)});
}

class MediaFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        output = platform::audio::Output::CreateManual();
        platform::SetDataRoot(root.Path());
    }

    void WriteFile(const std::string& gamePath, const std::vector<std::uint8_t>& bytes)
    {
        const auto path = root / gamePath;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(platform::WriteWholeFileAtomically(path, bytes));
    }

    // Pulls frames through the mixer as the device would.
    std::vector<std::int16_t> Mix(std::size_t frames)
    {
        std::vector<std::int16_t> out(frames * 2);
        output->GetMixer().Mix(out);
        return out;
    }

    TempDir root;
    std::shared_ptr<platform::audio::Output> output;
};

} // namespace mediatest
