// The sound service of the interface controls: a small interface that the audio manager
// implements, so that the toolkit plays sounds without knowing the audio layer.
#pragma once

#include <string_view>

namespace ui {

// Every interface sound plays on this channel, never looping.
constexpr int kInterfaceSoundChannel = 2;

// The click of the pages' push buttons, in the menu and in the game.
constexpr std::u16string_view kPressSound = u"sound\\click 2.wav";

class UISound
{
public:
    virtual ~UISound() = default;
    // Plays a loaded sound by its identifier; called only with identifiers >= 0.
    virtual void PlaySound(int soundId, int channel, bool loop) = 0;
};

// The audio manager installs itself at start-up and removes itself (null) before it goes.
// Without a player every interface sound is silent.
void SetUISound(UISound* player);
UISound* GetUISound();

} // namespace ui
