// The music track player: one compressed music file at a time, decoded on its own thread and
// played through the shared sound output.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/Mixer.h"

namespace platform::audio {
class MediaStream;
class Output;
} // namespace platform::audio

// Game paths longer than this are not played.
constexpr std::size_t kMaxTrackPath = 255;

class TrackPlayer
{
public:
    // Becomes the instance (a later player takes the pointer over).
    TrackPlayer();
    virtual ~TrackPlayer();
    TrackPlayer(const TrackPlayer&) = delete;
    TrackPlayer& operator=(const TrackPlayer&) = delete;

    static TrackPlayer* Instance();

    // Replaces the playing track. A file that cannot be opened or decoded plays nothing.
    virtual void Play(std::u16string_view path);
    virtual void Stop();
    // A track was started and has not reached its end or been stopped.
    virtual bool IsPlaying() const;
    // 0..100, applied at once and to every later track.
    virtual void SetVolume(int volume);
    void Release();

    int Volume() const { return volume_; }
    // The game path of the last track asked for.
    const std::u16string& LastPath() const { return lastPath_; }

private:
    void ApplyVolume();

    std::unique_ptr<platform::audio::MediaStream> stream_;
    std::shared_ptr<platform::audio::Output> output_;
    platform::audio::VoiceId voice_ = platform::audio::kNoVoice;
    bool graphCreated_ = false;
    bool playing_ = false;
    int volume_ = 100;
    std::u16string lastPath_;
};
