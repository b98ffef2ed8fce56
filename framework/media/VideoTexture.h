// Videos inside the 2D screens: a decoder thread hands each picture to the texture renderer in a
// locked CPU buffer, and the main thread uploads it and draws it as a screen rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphic/DeviceResource.h"
#include "platform/audio/MediaStream.h"
#include "platform/gfx/Device.h"

namespace platform::audio {
class Output;
}

// A file name keeps at most this many characters.
constexpr std::size_t kMaxVideoFileName = 258;

// The texture a picture needs: the picture's size, or the powers of two that hold it when the
// device demands them, and the share of the texture the picture covers.
struct TextureLayout
{
    int textureWidth = 2, textureHeight = 2;
    float uExtent = 1.0f, vExtent = 1.0f;
};
TextureLayout ComputeTextureLayout(int videoWidth, int videoHeight, bool powerOfTwo);

// Receives the pictures and owns the texture they are shown with.
class TextureRenderer : public graphic::DeviceResource, public platform::audio::FrameSink
{
public:
    TextureRenderer() = default;

    // The picture size of the stream; makes the CPU buffer (black until the first picture).
    void SetMediaType(int width, int height);

    // Decoder thread: copies a picture into the CPU buffer as 0xFF000000 + red << 16 +
    // green << 8 + blue texels.
    void DeliverFrame(const std::uint8_t* bgr, int pitch) override;

    // Main thread: makes the texture from the CPU buffer when a new picture came or there is
    // none yet. Returns the texture to draw, or null.
    platform::gfx::Texture* Upload(platform::gfx::Device& device);

    void OnLostDevice() override;
    void OnResetDevice() override;

    int VideoWidth() const { return videoWidth_; }
    int VideoHeight() const { return videoHeight_; }
    int VideoPitch() const { return videoPitch_; }
    const TextureLayout& Layout() const { return layout_; }
    // Pictures delivered so far.
    long FramesDelivered() const;

private:
    mutable std::mutex mutex_; // guards the buffer, the fresh flag and the texture
    std::vector<std::uint32_t> texels_;
    bool fresh_ = true;
    std::unique_ptr<platform::gfx::Texture> texture_;
    long delivered_ = 0;
    int videoWidth_ = 0, videoHeight_ = 0, videoPitch_ = 0;
    TextureLayout layout_;
};

class VideoTexture
{
public:
    // videoOnly: the pictures alone; otherwise the sound plays too.
    explicit VideoTexture(bool videoOnly);
    virtual ~VideoTexture();
    VideoTexture(const VideoTexture&) = delete;
    VideoTexture& operator=(const VideoTexture&) = delete;

    // Opens a game path and starts it. A file that cannot be played leaves the video empty and
    // failed, without a message.
    void Load(std::u16string_view file);
    void Play();
    void Stop();
    void Seek(double seconds);
    // True once for each time the video reaches its end; true at once after a failed load.
    bool IsFinished();
    // The current picture stretched over the rectangle, tinted by the colour.
    void Draw(int x, int y, int width, int height, std::uint32_t argb);
    void Release();

    bool IsLoaded() const { return loaded_; }
    bool Failed() const { return failed_; }
    const std::u16string& FileName() const { return fileName_; }
    // Null while nothing is loaded.
    TextureRenderer* Renderer() const { return renderer_.get(); }

private:
    std::u16string fileName_;
    bool videoOnly_;
    bool loaded_ = false;
    // The stream goes before the renderer it delivers to.
    std::unique_ptr<TextureRenderer> renderer_;
    std::unique_ptr<platform::audio::MediaStream> stream_;
    std::shared_ptr<platform::audio::Output> output_;
    platform::audio::VoiceId voice_ = platform::audio::kNoVoice;
    bool failed_ = false;
    std::array<platform::gfx::ScreenVertex, 6> vertices_{};
};
