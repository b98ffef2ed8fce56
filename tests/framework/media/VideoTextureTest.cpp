// The video texture over a generated clip: loading, the picture hand-over, drawing, the end,
// failed loads and device loss.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/graphic/GraphicTestData.h"
#include "framework/media/VideoTexture.h"
#include "platform/audio/ClipWriter.h"
#include "platform/audio/Output.h"
#include "platform/audio/Wav.h"
#include "support/Eventually.h"

namespace {

using platform::gfx::RecordedCall;
using platform::gfx::RecordedTexture;
using Kind = platform::gfx::RecordedCall::Kind;

constexpr int kWidth = 6, kHeight = 4, kFrames = 3;
constexpr std::uint32_t kTopRow = 0xFFFF0000u;
// Only green changes from frame to frame: 0x30, 0x60, 0x90 for frames 0, 1 and 2, so frame 1 is
// 0xFF006050. Alpha and blue stay fixed, and tests that can't know which frame is on show mask
// with 0xFF0000FF and compare against 0xFF000050.
std::uint32_t FrameColour(int f)
{
    return 0xFF000000u | std::uint32_t(0x30 * (f + 1)) << 8 | 0x50;
}

// Writes a fresh three-frame silent clip below the engine's root before each test, so a test only
// has to load it by its game path. The engine, the recording device and the root folder come from
// EngineFixture.
class VideoTextureTest : public testdata::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // With a manual output the test pulls the samples itself through GetMixer().Mix. The
        // fixture keeps the pointer so that the mixer can be reached while a video plays.
        output = platform::audio::Output::CreateManual();
        platform::audio::ClipSpec clip;
        clip.width = kWidth;
        clip.height = kHeight;
        // Texels are compared for equality with the source colours, which a lossy encoding would
        // shift.
        clip.lossless = true;
        for (int f = 0; f < kFrames; ++f) {
            std::vector<std::uint32_t> picture(kWidth * kHeight, FrameColour(f));
            // The first row differs from the rest, so a picture turned upside down shows up: the
            // first texel must be kTopRow and the last one the frame colour.
            std::fill_n(picture.begin(), kWidth, kTopRow);
            clip.frames.push_back(picture);
        }
        std::filesystem::create_directories(root / "GameData" / "Movie");
        std::string error;
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a missing clip.
        ASSERT_TRUE(platform::audio::WriteClip(root / "GameData" / "Movie" / "Clip.dat", clip, &error))
            << error;
    }

    // The texture bound for the last draw.
    const RecordedTexture* DrawnTexture() const
    {
        // Null bindings are passed over because a video draw ends by unbinding its texture; taking
        // the plain last SetTexture would give null. The result is also null when nothing was
        // bound since the calls were last cleared.
        const RecordedCall* bound = nullptr;
        for (const RecordedCall& call : device->calls) {
            if (call.kind == Kind::SetTexture && call.texture)
                bound = &call;
        }
        return bound ? dynamic_cast<const RecordedTexture*>(bound->texture) : nullptr;
    }

    std::shared_ptr<platform::audio::Output> output;
};

TEST(TextureLayoutTest, PowerOfTwoDevicesGetLargerTexturesAndPartialExtents)
{
    struct Case
    {
        int width, height;
        bool powerOfTwo;
        TextureLayout layout;
    };
    // The extents are picture size over texture size: 320 / 512 = 0.625 and 240 / 256 = 0.9375. In
    // the last case a height of 1 still becomes 2, although 1 is a power of two, which halves the
    // v extent.
    const Case cases[] = {
        {320, 240, true, {512, 256, 0.625f, 0.9375f}},
        {320, 240, false, {320, 240, 1.0f, 1.0f}},
        {2, 1, true, {2, 2, 1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        const TextureLayout layout = ComputeTextureLayout(c.width, c.height, c.powerOfTwo);
        EXPECT_EQ(layout.textureWidth, c.layout.textureWidth) << c.width;
        EXPECT_EQ(layout.textureHeight, c.layout.textureHeight) << c.height;
        EXPECT_FLOAT_EQ(layout.uExtent, c.layout.uExtent);
        EXPECT_FLOAT_EQ(layout.vExtent, c.layout.vExtent);
    }
}

TEST(TextureRendererTest, PictureRowsBecomeOpaqueTexelsSkippingThePitchPadding)
{
    TextureRenderer renderer;
    renderer.SetMediaType(5, -2); // a negative height counts by its size
    // Five pixels of three bytes make 15, rounded up to 16, so each row ends in one padding byte.
    EXPECT_EQ(renderer.VideoPitch(), 16);
    EXPECT_EQ(renderer.VideoHeight(), 2);
    std::vector<std::uint8_t> picture(32, 0xEE); // the padding bytes must not show
    for (int x = 0; x < 5; ++x) {
        // Bytes lie in blue, green, red order. The first row (x, 0x80, 0xC0) must become
        // 0xFFC08000 + x and the second row (1, 2, 3) 0xFF030201, with the alpha filled in by the
        // renderer.
        const std::uint8_t bgr[] = {std::uint8_t(x), 0x80, 0xC0, 0x01, 0x02, 0x03};
        std::copy(bgr, bgr + 3, &picture[std::size_t(3 * x)]);
        std::copy(bgr + 3, bgr + 6, &picture[std::size_t(16 + 3 * x)]);
    }
    renderer.DeliverFrame(picture.data(), 16);
    platform::gfx::RecordingDevice device;
    const auto* texture = dynamic_cast<const RecordedTexture*>(renderer.Upload(device));
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->pixels.size(), 10u);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(texture->pixels[std::size_t(x)], 0xFFC08000u + std::uint32_t(x));
        EXPECT_EQ(texture->pixels[std::size_t(5 + x)], 0xFF030201u);
    }
    EXPECT_EQ(renderer.Upload(device), texture) << "no new picture, no new texture";

    // The next picture goes into the same texture.
    std::fill(picture.begin(), picture.end(), std::uint8_t(0x10));
    renderer.DeliverFrame(picture.data(), 16);
    EXPECT_EQ(renderer.Upload(device), texture) << "a new picture keeps the texture";
    // Two pictures were uploaded, yet one creation and one update are recorded: the first picture
    // comes with the new texture and only the second counts as an update.
    EXPECT_EQ(device.Count(platform::gfx::RecordedCall::Kind::CreateTexture), 1u);
    EXPECT_EQ(device.Count(platform::gfx::RecordedCall::Kind::UpdateTexture), 1u);
    EXPECT_EQ(texture->pixels[0], 0xFF101010u);
}

TEST(TextureRendererTest, PicturesHandedOverFromAnotherThreadArriveWhole)
{
    TextureRenderer renderer;
    constexpr int kSide = 64;
    renderer.SetMediaType(kSide, kSide);
    std::atomic<bool> done{false};
    std::thread decoder([&] {
        std::vector<std::uint8_t> picture(std::size_t(platform::audio::VideoPitch(kSide)) * kSide);
        for (int f = 0; f < 300; ++f) {
            // Each picture has a single byte value throughout, so a texture holding parts of two
            // neighbouring pictures has unequal texels. The value wraps after 255, which doesn't
            // matter since only equality within one picture is tested.
            std::fill(picture.begin(), picture.end(), std::uint8_t(f));
            renderer.DeliverFrame(picture.data(), platform::audio::VideoPitch(kSide));
        }
        done = true;
    });
    platform::gfx::RecordingDevice device;
    int uploads = 0;
    // The second condition forces at least one check when the decoder finishes before this thread
    // gets its first turn.
    while (!done || uploads == 0) {
        // This can run before the first DeliverFrame, and a texture is demanded even then, so a
        // renderer that knows its media type must not return null here.
        const auto* texture = dynamic_cast<const RecordedTexture*>(renderer.Upload(device));
        ASSERT_TRUE(texture);
        const std::uint32_t first = texture->pixels.front();
        for (std::uint32_t texel : texture->pixels)
            ASSERT_EQ(texel, first) << "a torn picture";
        ++uploads;
    }
    decoder.join();
    // The count goes up per delivery and not per upload, so pictures overwritten before this
    // thread fetched them are included. Joining first makes the number final.
    EXPECT_EQ(renderer.FramesDelivered(), 300);
}

TEST_F(VideoTextureTest, LoadedClipDrawsUprightOverTheRectangle)
{
    VideoTexture video(true);
    // The file on disk is Clip.dat, so the load has to ignore case as well as accept backslashes.
    video.Load(u"GameData\\Movie\\clip.dat");
    ASSERT_TRUE(video.IsLoaded());
    EXPECT_FALSE(video.Failed());
    ASSERT_TRUE(video.Renderer());
    EXPECT_EQ(video.Renderer()->VideoWidth(), kWidth);
    EXPECT_EQ(video.Renderer()->VideoHeight(), kHeight);
    ASSERT_TRUE(Eventually([&] { return video.Renderer()->FramesDelivered() >= 1; }));
    // Stopping keeps the picture still while it is examined. Which of the three frames it is
    // depends on timing, hence the masked comparison of the last texel below.
    video.Stop();

    ASSERT_TRUE(engine->BeginFrame());
    // Draws() and DrawnTexture() read the whole call list, so anything recorded by BeginFrame has
    // to go first.
    device->calls.clear();
    video.Draw(10, 20, 100, 50, 0x80FFFFFF);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Two triangles, moved by half a pixel so that texels fall on pixel centres: x runs from 10 -
    // 0.5 to 10 + 100 - 0.5, y from 20 - 0.5 to 20 + 50 - 0.5.
    const float expected[6][4] = {{9.5f, 19.5f, 0, 0},   {109.5f, 19.5f, 1, 0}, {9.5f, 69.5f, 0, 1},
                                  {109.5f, 19.5f, 1, 0}, {109.5f, 69.5f, 1, 1}, {9.5f, 69.5f, 0, 1}};
    testdata::ExpectQuad(*draws[0], expected, 0x80FFFFFFu);
    const RecordedTexture* texture = DrawnTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixels.front(), kTopRow) << "the top row at the top (v = 0)";
    EXPECT_EQ(texture->pixels.back() & 0xFF0000FFu, 0xFF000050u);
    // The stage is left empty for the engine, with point magnification.
    EXPECT_EQ(device->calls.back().kind, Kind::SetTexture);
    EXPECT_EQ(device->calls.back().texture, nullptr);
    const auto samplers = device->CallsOf(Kind::SetSamplerState);
    ASSERT_FALSE(samplers.empty());
    EXPECT_EQ(samplers.back()->value, static_cast<std::uint32_t>(platform::gfx::Filter::Point));
}

TEST_F(VideoTextureTest, EndIsReportedOnceAndSeekingPlaysAgain)
{
    VideoTexture video(true);
    video.Load(u"GameData\\Movie\\Clip.dat");
    // A true answer from IsFinished uses up the report, so the waiting helper has to stop at the
    // first one; the next line then sees false.
    ASSERT_TRUE(Eventually([&] { return video.IsFinished(); }));
    EXPECT_FALSE(video.IsFinished());
    EXPECT_EQ(video.Renderer()->FramesDelivered(), kFrames);
    // Seeking after the end starts playback again without a call to Play. The delivery count isn't
    // reset, so the second run ends at 6.
    video.Seek(0.0);
    ASSERT_TRUE(Eventually([&] { return video.IsFinished(); }));
    EXPECT_EQ(video.Renderer()->FramesDelivered(), 2 * kFrames);
}

TEST_F(VideoTextureTest, ClipWithSoundPlaysItsSoundThroughTheMixer)
{
    platform::audio::ClipSpec clip;
    clip.width = clip.height = 2;
    clip.lossless = true;
    clip.frames.assign(2, std::vector<std::uint32_t>(4, 0xFF101010u));
    // The sound already has the mixer's rate and one constant level, so whichever moment the test
    // catches must read exactly 2500 with no resampling or scaling in between.
    clip.sound =
        platform::audio::PcmSound{platform::audio::kMixRate, 2, std::vector<std::int16_t>(8820, 2500)};
    ASSERT_TRUE(platform::audio::WriteClip(root / "GameData" / "Movie" / "Talk.dat", clip, nullptr));
    VideoTexture video(false);
    video.Load(u"GameData\\Movie\\Talk.dat");
    ASSERT_TRUE(video.IsLoaded());
    // Room for one stereo sample pair. Each poll mixes just that much and gets zeros until the
    // decoder has supplied sound.
    std::vector<std::int16_t> out(2);
    ASSERT_TRUE(Eventually([&] {
        output->GetMixer().Mix(out);
        return out[0] != 0;
    }));
    EXPECT_EQ(out[0], 2500);
}

TEST_F(VideoTextureTest, MissingFileLeavesAnEmptyFailedVideo)
{
    VideoTexture video(true);
    // The name has 9 + 300 + 4 = 313 characters, so this load also shows that the stored name is
    // cut to kMaxVideoFileName.
    const std::u16string longName = u"GameData\\" + std::u16string(300, u'x') + u".dat";
    video.Load(longName);
    EXPECT_TRUE(video.Failed());
    EXPECT_FALSE(video.IsLoaded());
    EXPECT_EQ(video.FileName().size(), kMaxVideoFileName);
    // For a failed video the end isn't used up by asking, unlike for a loaded one. A caller
    // waiting for the end therefore gets past a missing clip.
    EXPECT_TRUE(video.IsFinished());
    EXPECT_TRUE(video.IsFinished()) << "a looping caller sees the end at once, every time";
    // Callers needn't check Failed() first: the playback calls and Draw do nothing when there is
    // no renderer.
    video.Seek(0.0);
    video.Play();
    video.Stop();
    ASSERT_TRUE(engine->BeginFrame());
    device->calls.clear();
    video.Draw(0, 0, 10, 10, 0xFFFFFFFF);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(video.Renderer(), nullptr);

    video.Load(u"GameData\\Movie\\Clip.dat"); // a good load clears the failure
    EXPECT_FALSE(video.Failed());
    EXPECT_TRUE(video.IsLoaded());
}

TEST_F(VideoTextureTest, PictureComesBackAfterADeviceReset)
{
    VideoTexture video(true);
    video.Load(u"GameData\\Movie\\Clip.dat");
    // At the end the last picture is in place and no further ones arrive, so whatever is drawn
    // after the reset must come from the renderer's kept copy.
    ASSERT_TRUE(Eventually([&] { return video.IsFinished(); }));
    ASSERT_TRUE(engine->BeginFrame());
    video.Draw(0, 0, kWidth, kHeight, 0xFFFFFFFF);
    const std::size_t made = device->Count(Kind::CreateTexture);

    device->SimulateDeviceLoss(0);
    engine->EndFrame();
    ASSERT_TRUE(engine->BeginFrame()); // released and restored
    // Clearing the list restarts the count, so exactly one creation below means that the lost
    // texture was replaced once.
    device->calls.clear();
    video.Draw(0, 0, kWidth, kHeight, 0xFFFFFFFF);
    EXPECT_EQ(device->Count(Kind::CreateTexture), 1u) << made;
    const RecordedTexture* texture = DrawnTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixels.back() & 0xFF0000FFu, 0xFF000050u) << "the last picture, without a new frame";
}

} // namespace

namespace {

// The built sample data: every sound reads as a WAV and the dealer's clip plays.
TEST(SampleMediaTest, SampleSoundsAndClipPlay)
{
    const std::filesystem::path data = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";
    if (!std::filesystem::exists(data / "GameData" / "Movie" / "CasinoGuy.dat"))
        GTEST_SKIP() << "the sample data is not built";
    for (const char* name :
         {"sound/click 2.wav", "sound/paper.wav", "sound/env_traffic.wav", "sound/env_wind.wav",
          "sound/env_siren.wav", "sound/env_dog.wav", "music/default_1.wav", "music/default_2.wav",
          "music/theme_2.wav", "music/night_3.wav"}) {
        const auto wav = platform::audio::ReadWavFile(data / name);
        EXPECT_TRUE(wav.sound) << wav.error;
    }
    // The renderer receives pictures straight from a stream here, with no VideoTexture between
    // them. It is declared before the stream so that it is destroyed after it; the stream may
    // still be delivering when the test ends.
    TextureRenderer sink;
    platform::audio::MediaOptions options;
    options.audio = false;
    options.video = &sink;
    std::string error;
    auto stream =
        platform::audio::MediaStream::Open(data / "GameData" / "Movie" / "CasinoGuy.dat", options, &error);
    ASSERT_TRUE(stream) << error;
    EXPECT_EQ(stream->VideoWidth(), 160);
    // The size must be known before Run, because deliveries are laid out by it.
    sink.SetMediaType(stream->VideoWidth(), stream->VideoHeight());
    stream->Run();
    EXPECT_TRUE(Eventually([&] { return sink.FramesDelivered() >= 2; }));
}

} // namespace
