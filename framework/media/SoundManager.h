// The sound manager: sound files loaded into three channels and played by identifier at the
// channel's volume. Interface and game sounds use channel 2, the ambient sounds channel 1, and
// channel 0 holds music segments.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/Mixer.h"

namespace platform::audio {
class Output;
}
namespace platform::gfx {
class Window;
}

namespace sound {

constexpr int kChannelCount = 3;

class SoundManager
{
public:
    // Opens the shared sound output (silent when there is no device) and becomes the instance;
    // a second manager throws.
    explicit SoundManager(platform::gfx::Window* window = nullptr);
    // Stops and deletes every sound and segment.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    static SoundManager* Instance();

    // Loads a WAV file (a game path) into a channel and returns its identifier, the index in that
    // channel's list. A file that cannot be loaded still takes an identifier and plays nothing.
    // Identifiers are never reused. -1 for a channel outside 0..2.
    int Load(std::u16string_view file, int channel);
    // Restarts a sound that is playing; plays at the channel volume. Bad identifiers are ignored.
    void Play(int id, int channel, bool loop);
    // A negative identifier stops every sound of the channel. A stopped sound starts from its
    // beginning when it next plays.
    void Stop(int id, int channel);
    // Stores the channel volume (0..100) and applies it to the channel's sounds that play now.
    void SetVolume(int volume, int channel);
    int Volume(int channel) const;
    // True sets every channel to 0 and keeps the volumes aside; false brings them back.
    void Mute(bool mute);
    bool IsPlaying(int id, int channel) const;

    // Volume 0..100 as attenuation in hundredths of a decibel: 0 is -10000, else (v - 100) * 25.
    static int VolumeToHundredthsDb(int volume);

    platform::audio::Output* GetOutput() const { return output_.get(); }

private:
    struct Sound
    {
        platform::audio::VoiceId voice = platform::audio::kNoVoice;
    };
    using SoundList = std::vector<std::unique_ptr<Sound>>;

    // The list that holds a channel's identifiers: channel 0 plays segments.
    SoundList* ListFor(int channel);
    const Sound* Find(int id, int channel) const;
    platform::audio::Mixer& GetMixer() const;

    std::shared_ptr<platform::audio::Output> output_;
    std::array<SoundList, kChannelCount> sounds_;
    SoundList segments_;
    std::array<int, kChannelCount> volumes_{100, 100, 100};
    std::array<int, kChannelCount> keptVolumes_{100, 100, 100};
    bool muted_ = false;
    bool initialised_ = false;
};

} // namespace sound
