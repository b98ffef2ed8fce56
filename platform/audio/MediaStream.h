// Music tracks and videos decoded by FFmpeg on a thread of their own: sound into a ring buffer that
// a mixer stream plays, pictures handed to a sink at their presentation times.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio/Mixer.h"

namespace platform::audio {

// Receives the pictures of a video, on the decoder thread.
class FrameSink
{
public:
    virtual ~FrameSink() = default;
    // One picture of the size the stream reported: rows of blue, green, red bytes, each row pitch
    // bytes long (VideoPitch), top row first. The bytes are valid only during the call.
    virtual void DeliverFrame(const std::uint8_t* bgr, int pitch) = 0;
};

// Bytes per row of a picture handed to a sink: three per pixel, rounded up to a multiple of four.
constexpr int VideoPitch(int width)
{
    return (3 * width + 3) & ~3;
}

// Pictures larger than this are refused when the file is opened, before anything is allocated.
constexpr int kMaxVideoSide = 4096;

struct MediaOptions
{
    bool audio = true;          // decode the sound (the first audio stream)
    FrameSink* video = nullptr; // decode the pictures (the first video stream) into this sink
    std::size_t ringFrames = kMixRate / 2;
};

class MediaStream
{
public:
    // Opens and probes the file by its content and starts the decoder thread, paused. Null, with
    // the reason in error, when the file cannot be read or holds none of the streams asked for.
    static std::unique_ptr<MediaStream> Open(const std::filesystem::path& path, const MediaOptions& options,
                                             std::string* error);
    ~MediaStream();
    MediaStream(const MediaStream&) = delete;
    MediaStream& operator=(const MediaStream&) = delete;

    bool HasAudio() const { return ring_ != nullptr; }
    bool HasVideo() const { return sink_ != nullptr; }
    int VideoWidth() const { return width_; }
    int VideoHeight() const { return height_; }
    // Seconds; 0 when the file does not say.
    double Duration() const { return duration_; }
    // The decoded sound for a mixer stream; null without sound.
    std::shared_ptr<AudioRing> Audio() const { return ring_; }

    // Starts or resumes the media clock; Pause holds it.
    void Run();
    void Pause();
    // Goes to a time in seconds; the end is forgotten.
    void Seek(double seconds);
    // Everything was decoded, every picture delivered and all of the sound played.
    bool Finished() const;
    // True once for every time the stream reaches its end.
    bool TakeCompletion();

    struct Codecs; // the FFmpeg state, known only to the .cpp

private:
    MediaStream() = default;
    void ThreadMain();
    double MediaTimeLocked() const;
    // Sleeps until the media clock reaches a time, or until a seek or the end is asked for; false
    // when interrupted.
    bool WaitForTime(double seconds);
    // Sleeps until the ring has room for the frames; false when interrupted.
    bool WaitForRoom(std::size_t frames);
    bool InterruptedLocked() const { return quit_ || seekTo_.has_value(); }

    std::unique_ptr<Codecs> codecs_;
    std::shared_ptr<AudioRing> ring_;
    FrameSink* sink_ = nullptr;
    int width_ = 0, height_ = 0;
    double duration_ = 0.0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    bool paused_ = true;
    std::optional<double> seekTo_;
    bool finished_ = false;
    bool completion_ = false;
    double clockBase_ = 0.0; // media seconds at wallBase_
    double wallBase_ = 0.0;  // steady-clock seconds
    std::thread thread_;
};

} // namespace platform::audio
