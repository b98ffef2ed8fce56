// Environment sounds of the "sound" folder, played at random intervals while the game is shown.
#pragma once

#include <string_view>
#include <vector>

#include "core/Timer.h"

class Jukebox;
namespace sound {
class SoundManager;
}

// The ambient sounds play on this channel of the sound manager.
constexpr int kAmbientChannel = 1;

class AmbientSounds
{
public:
    // Uses the sound manager's instance; becomes the instance.
    explicit AmbientSounds(Jukebox* jukebox);
    ~AmbientSounds();
    AmbientSounds(const AmbientSounds&) = delete;
    AmbientSounds& operator=(const AmbientSounds&) = delete;

    static AmbientSounds* Instance();

    // Loads every "env_*.wav" file of the folder into the ambient channel.
    void LoadFolder(std::u16string_view folder);
    // Disabling also stops every ambient sound.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    // Every frame: at each interval, one or two of the sounds, when at least three are loaded.
    void Update();

    const std::vector<int>& SoundIds() const { return ids_; }

private:
    std::vector<int> ids_;
    sound::SoundManager* manager_;
    Jukebox* jukebox_;
    bool enabled_ = false;
    Timer timer_;
};
