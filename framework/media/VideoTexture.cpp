// The video texture: loading a clip, the picture hand-over and drawing.
#include "framework/media/VideoTexture.h"

#include <cstdlib>

#include "framework/graphic/Engine.h"
#include "platform/Paths.h"
#include "platform/audio/Output.h"

namespace gfx = platform::gfx;

// Shows a video by passing pictures from the decoder thread to a texture drawn on the main thread.
// Load creates the renderer, opens a stream that delivers into it, sets the picture size and
// starts playback. DeliverFrame then converts each picture into a CPU buffer, and Draw has Upload
// bring the texture up to date before it draws two triangles. The renderer's mutex guards that
// hand-over, and the renderer must outlive the stream that writes to it.
TextureLayout ComputeTextureLayout(int videoWidth, int videoHeight, bool powerOfTwo)
{
    TextureLayout layout;
    if (!powerOfTwo) {
        layout.textureWidth = videoWidth;
        layout.textureHeight = videoHeight;
        return layout;
    }
    // Doubles from 2 until the picture fits: 640 x 480 gives a 1024 x 512 texture, of which the
    // picture covers 0.625 across and 0.9375 down.
    while (layout.textureWidth < videoWidth)
        layout.textureWidth *= 2;
    while (layout.textureHeight < videoHeight)
        layout.textureHeight *= 2;
    layout.uExtent = float(videoWidth) / float(layout.textureWidth);
    layout.vExtent = float(videoHeight) / float(layout.textureHeight);
    return layout;
}

// ---- TextureRenderer ----

void TextureRenderer::SetMediaType(int width, int height)
{
    std::lock_guard lock(mutex_);
    videoWidth_ = width;
    // A negative height counts by its size alone; the row loop and the buffer need a positive
    // number.
    videoHeight_ = std::abs(height);
    videoPitch_ = platform::audio::VideoPitch(width);
    // OpenGL takes textures of any size.
    layout_ = ComputeTextureLayout(videoWidth_, videoHeight_, false);
    texels_.assign(std::size_t(layout_.textureWidth) * std::size_t(layout_.textureHeight), 0xFF000000u);
    // The old texture has the old size, so it cannot be updated in place; the next Upload creates
    // a new one.
    texture_.reset();
    fresh_ = true;
}

void TextureRenderer::DeliverFrame(const std::uint8_t* bgr, int pitch)
{
    std::lock_guard lock(mutex_);
    const auto width = std::size_t(videoWidth_);
    for (int row = 0; row < videoHeight_; ++row) {
        // Each row starts at a multiple of pitch, not of width * 3, because rows may be padded: 5
        // pixels use 15 bytes, but the pitch may be 16.
        const std::uint8_t* from = bgr + std::size_t(row) * std::size_t(pitch);
        std::uint32_t* to = texels_.data() + std::size_t(row) * std::size_t(layout_.textureWidth);
        // The source bytes are blue, green, red: 0x10, 0x20, 0x30 become 0xFF302010. Alpha is set
        // to full, as the source has none.
        for (std::size_t x = 0; x < width; ++x, from += 3)
            to[x] = 0xFF000000u | (std::uint32_t(from[2]) << 16) | (std::uint32_t(from[1]) << 8) | from[0];
    }
    fresh_ = true;
    ++delivered_;
}

// The lock is held during the upload, so the decoder cannot change the buffer halfway through. The
// renderer keeps ownership of the returned texture, which is gone after a device loss or a new
// media type.
gfx::Texture* TextureRenderer::Upload(gfx::Device& device)
{
    std::lock_guard lock(mutex_);
    if (texels_.empty())
        return nullptr;
    // The texture is made once per media type (and after a device loss); each new picture then
    // goes into it in place.
    if (!texture_) {
        texture_ = device.CreateTexture(layout_.textureWidth, layout_.textureHeight, texels_);
        fresh_ = false;
    } else if (fresh_) {
        device.UpdateTexture(*texture_, texels_);
        fresh_ = false;
    }
    return texture_.get();
}

void TextureRenderer::OnLostDevice()
{
    std::lock_guard lock(mutex_);
    texture_.reset();
}

void TextureRenderer::OnResetDevice()
{
    // The next draw makes the texture from the CPU buffer, which survives the loss, so the
    // picture comes back without waiting for the decoder.
    std::lock_guard lock(mutex_);
    fresh_ = true;
}

long TextureRenderer::FramesDelivered() const
{
    std::lock_guard lock(mutex_);
    return delivered_;
}

// ---- VideoTexture ----

VideoTexture::VideoTexture(bool videoOnly) : videoOnly_(videoOnly) {}

VideoTexture::~VideoTexture()
{
    Release();
}

void VideoTexture::Load(std::u16string_view file)
{
    if (loaded_)
        Release();
    fileName_ = file.substr(0, kMaxVideoFileName);
    // The renderer has to exist before Open, since the options hand its pointer to the stream.
    renderer_ = std::make_unique<TextureRenderer>();
    platform::audio::MediaOptions options;
    options.audio = !videoOnly_;
    options.video = renderer_.get();
    stream_ = platform::audio::MediaStream::Open(platform::ResolvePath(fileName_), options, nullptr);
    if (!stream_) {
        // Release does not touch failed_, so the failure stays visible until a later load
        // succeeds.
        failed_ = true;
        Release();
        return;
    }
    renderer_->SetMediaType(stream_->VideoWidth(), stream_->VideoHeight());
    if (stream_->HasAudio()) {
        output_ = platform::audio::Output::Acquire();
        voice_ = output_->GetMixer().AddStream(stream_->Audio());
    }
    // Must be set before Play, which returns at once while loaded_ is false.
    loaded_ = true;
    failed_ = false;
    Play();
}

void VideoTexture::Play()
{
    if (!loaded_ || failed_)
        return;
    stream_->Run();
    // A video without sound, or one opened as pictures only, has no voice and no output_ to use.
    if (voice_ != platform::audio::kNoVoice)
        output_->GetMixer().Play(voice_, false);
}

void VideoTexture::Stop()
{
    if (!loaded_ || failed_)
        return;
    stream_->Pause();
    if (voice_ != platform::audio::kNoVoice)
        output_->GetMixer().Stop(voice_);
}

void VideoTexture::Seek(double seconds)
{
    if (!loaded_ || failed_)
        return;
    stream_->Seek(seconds);
}

bool VideoTexture::IsFinished()
{
    // Tested before loaded_, which is also false after a failed load; otherwise a caller waiting
    // for the end would wait forever.
    if (failed_)
        return true;
    if (!loaded_)
        return false;
    return stream_->TakeCompletion();
}

// Safe to repeat, as each step copes with what is already gone. The voice is removed while output_
// is still held and before the stream that feeds it is destroyed.
void VideoTexture::Release()
{
    if (stream_)
        stream_->Pause();
    if (voice_ != platform::audio::kNoVoice) {
        output_->GetMixer().Remove(voice_);
        voice_ = platform::audio::kNoVoice;
    }
    stream_.reset(); // joins the decoder thread before its sink goes
    renderer_.reset();
    output_.reset();
    loaded_ = false;
}

void VideoTexture::Draw(int x, int y, int width, int height, std::uint32_t argb)
{
    // This also protects renderer_, which is null when nothing is loaded.
    if (!loaded_ || failed_)
        return;
    graphic::Engine* engine = graphic::Engine::Instance();
    if (!engine || !engine->GetDevice() || engine->IsDeviceLost())
        return;
    gfx::Device& device = *engine->GetDevice();
    gfx::Texture* texture = renderer_->Upload(device);
    if (!texture)
        return;

    // Half-pixel offset onto the pixel grid; the buffer holds the top row first, so v runs down.
    const float left = float(x) - 0.5f, right = float(x + width) - 0.5f;
    // With y 10 and height 100 the rectangle runs from 9.5 to 109.5, so its size is unchanged.
    const float top = float(y) - 0.5f, bottom = float(y + height) - 0.5f;
    const float u = renderer_->Layout().uExtent, v = renderer_->Layout().vExtent;
    const gfx::ScreenVertex topLeft{left, top, 0.0f, 1.0f, argb, 0.0f, 0.0f};
    const gfx::ScreenVertex topRight{right, top, 0.0f, 1.0f, argb, u, 0.0f};
    const gfx::ScreenVertex bottomLeft{left, bottom, 0.0f, 1.0f, argb, 0.0f, v};
    const gfx::ScreenVertex bottomRight{right, bottom, 0.0f, 1.0f, argb, u, v};
    // Both triangles share the edge from top right to bottom left and run clockwise on the screen,
    // so they face the same way.
    vertices_ = {topLeft, topRight, bottomLeft, topRight, bottomRight, bottomLeft};

    device.SetSamplerState(0, gfx::SamplerState::MagFilter, static_cast<std::uint32_t>(gfx::Filter::Point));
    device.SetTexture(0, texture);
    device.DrawScreenPrimitive(gfx::PrimitiveType::TriangleList, 2, vertices_);
    // The engine's cached texture must not think its own is still bound.
    device.SetTexture(0, nullptr);
    engine->ForgetCurrentTexture();
}
