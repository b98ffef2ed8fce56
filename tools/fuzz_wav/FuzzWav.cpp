// libFuzzer entry: any byte string as a WAV file reads as a sound or gives a reason, never both;
// a sound's samples fill whole frames.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/Wav.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

int ParseOne(const std::uint8_t* data, std::size_t size)
{
    const auto result = platform::audio::ParseWav(std::span<const std::uint8_t>(data, size));
    if (result.sound) {
        if (!result.error.empty())
            fuzz::Fail("wav", "a sound read with an error");
        const auto& sound = *result.sound;
        if (sound.channels < 1 || sound.channels > 2 ||
            sound.samples.size() % std::size_t(sound.channels) != 0)
            fuzz::Fail("wav", "a sound's samples do not fill whole frames");
    } else if (result.error.empty()) {
        fuzz::Fail("wav", "a refused file gave no reason");
    }
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(wav, fuzz::NoSetup, ParseOne);
