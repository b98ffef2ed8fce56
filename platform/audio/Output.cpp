// The SDL audio device, the silent clock, and the one shared output.
#include "platform/audio/Output.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::audio {

namespace {

// Keeps a mixer running at playback speed, with or without sound hardware. Acquire hands out one
// shared output: an SDL device whose callback pulls the mix or, if none opens, a thread that mixes
// at the same rate and discards the result, so voices still advance and end. CreateManual puts in
// its place an output that nothing here drives.
constexpr int kDeviceBufferFrames = 1024;

// Pulls the mixer on SDL's audio thread.
class DeviceOutput : public Output
{
public:
    static std::shared_ptr<Output> Open()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return nullptr;
        auto output = std::shared_ptr<DeviceOutput>(new DeviceOutput());
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_S16SYS;
        want.channels = kMixChannels;
        want.samples = kDeviceBufferFrames;
        want.callback = &DeviceOutput::Callback;
        // SDL keeps a bare pointer, so the object must outlive the device; the destructor closes
        // the device before the mixer goes away.
        want.userdata = output.get();
        SDL_AudioSpec have{};
        // The zero for allowed changes makes SDL convert to the hardware's format itself, so the
        // callback gets the layout asked for.
        output->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (output->device_ == 0) {
            // The destructor skips its cleanup while device_ is 0, so the subsystem is released
            // here.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // SDL opens devices paused; the callback starts running from here.
        SDL_PauseAudioDevice(output->device_, 0);
        return output;
    }

    ~DeviceOutput() override
    {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool HasDevice() const override { return true; }

private:
    DeviceOutput() = default;

    static void Callback(void* userdata, Uint8* stream, int length)
    {
        auto* self = static_cast<DeviceOutput*>(userdata);
        self->mixer_.Mix(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream),
                                                 std::size_t(length) / sizeof(std::int16_t)));
    }

    SDL_AudioDeviceID device_ = 0;
};

// Without a device: a thread that consumes the mix at the device's pace.
class SilentOutput : public Output
{
public:
    SilentOutput() : thread_([this] { Run(); }) {}
    ~SilentOutput() override
    {
        stop_ = true;
        thread_.join();
    }
    bool HasDevice() const override { return false; }

private:
    void Run()
    {
        using Clock = std::chrono::steady_clock;
        std::vector<std::int16_t> scratch;
        auto last = Clock::now();
        double owed = 0.0;
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto now = Clock::now();
            // The fraction of a frame is carried over: 10.5 ms owes 463.05 frames, of which 463
            // are mixed now and 0.05 waits for the next round.
            owed += std::chrono::duration<double>(now - last).count() * kMixRate;
            last = now;
            const auto frames = static_cast<std::size_t>(owed);
            owed -= double(frames);
            // At most one second is mixed at a time, which bounds the buffer after a long stall.
            scratch.resize(std::min<std::size_t>(frames, kMixRate) * kMixChannels);
            mixer_.Mix(scratch);
        }
    }

    std::atomic<bool> stop_{false};
    // Declared after stop_, so the flag is ready before the thread starts reading it.
    std::thread thread_;
};

class ManualOutput : public Output
{
public:
    bool HasDevice() const override { return false; }
};

std::mutex gSharedMutex;
// Weak, so the output lives only as long as a caller holds it; the next Acquire after that opens a
// new one.
std::weak_ptr<Output> gShared;

} // namespace

std::shared_ptr<Output> Output::Acquire()
{
    // Held while the device opens, so that two threads cannot each create an output.
    std::lock_guard lock(gSharedMutex);
    if (auto output = gShared.lock())
        return output;
    std::shared_ptr<Output> output = DeviceOutput::Open();
    if (!output)
        output = std::make_shared<SilentOutput>();
    gShared = output;
    return output;
}

std::shared_ptr<Output> Output::CreateManual()
{
    std::lock_guard lock(gSharedMutex);
    auto output = std::make_shared<ManualOutput>();
    // Later calls to Acquire return this output while someone still holds it.
    gShared = output;
    return output;
}

} // namespace platform::audio
