// The process's sound output: one mixer, pulled by the SDL audio device, or by a silent clock when
// there is no device, so that sounds and tracks still end on time and the game goes on.
#pragma once

#include <memory>

#include "platform/audio/Mixer.h"

namespace platform::audio {

class Output
{
public:
    // The shared output, opened on first use and closed when its last holder lets go. Everything
    // that plays sound holds it: the sound manager, the track player, videos with sound.
    static std::shared_ptr<Output> Acquire();
    // For tests: an output that nothing pulls; the test calls its mixer's Mix itself. It becomes the
    // shared output while it lives.
    static std::shared_ptr<Output> CreateManual();

    virtual ~Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    Mixer& GetMixer() { return mixer_; }
    // True when an audio device plays the mix; false when the mix is thrown away.
    virtual bool HasDevice() const = 0;

protected:
    Output() = default;
    Mixer mixer_;
};

} // namespace platform::audio
