// FFmpeg on a generated track and a generated clip: decoding, pacing, the end, seeking, bad files;
// and the shared sound output on the dummy driver.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/audio/ClipWriter.h"
#include "platform/audio/MediaStream.h"
#include "platform/audio/Output.h"
#include "support/Eventually.h"
#include "support/TempDir.h"

namespace {

using namespace platform::audio;
using namespace std::chrono_literals;

// Writes small sound and video files into a temporary folder, opens them as streams and checks
// what comes out: samples read from the stream's ring, pictures handed to a sink. A stream opens
// paused and works on its own thread after Run, so the tests poll with Eventually for its results.
// Each sink is declared before the stream that uses it and so outlives it. A track finishes only
// once its samples have been taken from the ring. The last test turns to the sound output that
// callers share.
struct Collected
{
    std::vector<std::vector<std::uint8_t>> rows; // the first row of each picture
    std::vector<std::uint8_t> lastPicture;
};

// Copies each picture during the call. Pictures arrive from the stream's thread while the test
// reads, so the collected data and the pitch are touched only under the mutex. The size must match
// the clip's, because DeliverFrame is told the pitch but neither width nor height.
class CollectingSink : public FrameSink
{
public:
    CollectingSink(int width, int height) : width_(width), height_(height) {}
    void DeliverFrame(const std::uint8_t* bgr, int pitch) override
    {
        std::lock_guard lock(mutex_);
        pitch_ = pitch;
        // Takes just the pixels of the first row, three bytes each, without the padding that the
        // pitch may add.
        data_.rows.emplace_back(bgr, bgr + 3 * width_);
        data_.lastPicture.assign(bgr, bgr + std::size_t(pitch) * std::size_t(height_));
    }
    // Returns a copy, so the test can inspect it without holding the lock.
    Collected Data()
    {
        std::lock_guard lock(mutex_);
        return data_;
    }
    std::size_t Count()
    {
        std::lock_guard lock(mutex_);
        return data_.rows.size();
    }
    int Pitch()
    {
        std::lock_guard lock(mutex_);
        return pitch_;
    }

private:
    std::mutex mutex_;
    Collected data_;
    int width_, height_, pitch_ = 0;
};

// With five pixels a row is shorter than its pitch, so code that confuses the two fails the
// picture test.
constexpr int kClipWidth = 5, kClipHeight = 4, kClipFrames = 3;

// Frame f is one colour with a red top row.
std::uint32_t ClipColour(int frame)
{
    // The value is ARGB with green rising by 0x20 a frame and blue fixed at 0x40. The last frame,
    // 2, gives 0xFF006040, hence the bytes 40 60 00 expected at the bottom of the last picture.
    return 0xFF000000u | std::uint32_t(0x20 * (frame + 1)) << 8 | 0x40;
}

ClipSpec Clip(bool withSound)
{
    ClipSpec clip;
    clip.width = kClipWidth;
    clip.height = kClipHeight;
    clip.framesPerSecond = 25;
    // The tests compare exact colour bytes, which lossy coding would shift.
    clip.lossless = true;
    for (int f = 0; f < kClipFrames; ++f) {
        std::vector<std::uint32_t> picture(kClipWidth * kClipHeight, ClipColour(f));
        // A top row of another colour makes a picture delivered upside down visible.
        for (int x = 0; x < kClipWidth; ++x)
            picture[std::size_t(x)] = 0xFFFF0000u;
        clip.frames.push_back(picture);
    }
    // A tenth of a second in stereo: kMixRate / 10 frames of two samples, each 3000.
    if (withSound)
        clip.sound = PcmSound{kMixRate, 2, std::vector<std::int16_t>(2 * kMixRate / 10, 3000)};
    return clip;
}

class MediaStreamTest : public ::testing::Test
{
protected:
    // The samples are interleaved left and right, so their number is twice the number of frames.
    // The check is an EXPECT because ASSERT works only in functions that return void.
    std::filesystem::path WriteTrack(std::vector<std::int16_t> samples)
    {
        const auto path = dir / "track.wav";
        const auto bytes = EncodeWav(PcmSound{kMixRate, 2, std::move(samples)});
        EXPECT_TRUE(platform::WriteWholeFileAtomically(path, bytes));
        return path;
    }
    std::filesystem::path WriteClipFile(bool withSound)
    {
        const auto path = dir / "clip.dat";
        std::string error;
        EXPECT_TRUE(WriteClip(path, Clip(withSound), &error)) << error;
        return path;
    }

    TempDir dir;
};

TEST_F(MediaStreamTest, WavTrackDecodesToItsSamplesAndFinishesWhenPlayedOut)
{
    std::vector<std::int16_t> samples;
    // 4000 samples make 2000 stereo frames. The values run from -9000 to 18993, which fits 16
    // bits, and none repeats, so a lost or swapped sample shows in the comparison.
    for (int i = 0; i < 4000; ++i)
        samples.push_back(static_cast<std::int16_t>(i * 7 - 9000));
    std::string error;
    auto stream = MediaStream::Open(WriteTrack(samples), MediaOptions{}, &error);
    ASSERT_TRUE(stream) << error;
    ASSERT_TRUE(stream->HasAudio());
    EXPECT_FALSE(stream->HasVideo());
    EXPECT_NEAR(stream->Duration(), 2000.0 / kMixRate, 0.01);
    stream->Run();
    std::vector<std::int16_t> got;
    // The condition also does the draining: without these reads the stream would not finish. Read
    // returns frames, so twice that is the number of samples to keep, and the unused rest of the
    // chunk is cut off. If Finished turned true with samples still in the ring, the comparison
    // below would fail.
    ASSERT_TRUE(Eventually([&] {
        std::vector<std::int16_t> chunk(512);
        chunk.resize(stream->Audio()->Read(chunk) * 2);
        got.insert(got.end(), chunk.begin(), chunk.end());
        return stream->Finished();
    }));
    EXPECT_EQ(got, samples);
    // The end is reported once: taking it clears it, so a caller that polls reacts a single time.
    EXPECT_TRUE(stream->TakeCompletion());
    EXPECT_FALSE(stream->TakeCompletion());
}

TEST_F(MediaStreamTest, TrackSoundStaysInTheRingWhileNobodyPlaysIt)
{
    auto stream = MediaStream::Open(WriteTrack(std::vector<std::int16_t>(2000, 1)), MediaOptions{}, nullptr);
    ASSERT_TRUE(stream);
    stream->Run();
    // The track's 2000 samples are 1000 frames, so at this point it is decoded completely and just
    // waits to be read.
    ASSERT_TRUE(Eventually([&] { return stream->Audio()->Available() == 1000; }));
    // Gives the stream time to finish wrongly; a check made at once could pass by chance.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(stream->Finished());
}

TEST_F(MediaStreamTest, ClipPicturesArriveInOrderWithTheirColoursAndPitch)
{
    const auto path = WriteClipFile(false);
    CollectingSink sink(kClipWidth, kClipHeight);
    MediaOptions options;
    options.audio = false;
    options.video = &sink;
    std::string error;
    auto stream = MediaStream::Open(path, options, &error);
    ASSERT_TRUE(stream) << error;
    EXPECT_EQ(stream->VideoWidth(), kClipWidth);
    EXPECT_EQ(stream->VideoHeight(), kClipHeight);
    EXPECT_FALSE(stream->HasAudio());

    // At 25 pictures a second one lasts 40 ms, so a stream that was not paused would have
    // delivered something by now.
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(sink.Count(), 0u) << "a paused stream shows nothing";
    stream->Run();
    ASSERT_TRUE(Eventually([&] { return stream->Finished(); }));
    const Collected data = sink.Data();
    ASSERT_EQ(data.rows.size(), std::size_t(kClipFrames));
    EXPECT_EQ(sink.Pitch(), 16); // five pixels: 15 bytes rounded up to 16
    for (int f = 0; f < kClipFrames; ++f)
        for (int x = 0; x < kClipWidth; ++x) { // the top row comes first: red
            // Pixel x starts at byte 3 * x in the order blue, green, red, so pure red is 00 at
            // offset 0 and FF at offset 2.
            EXPECT_EQ(data.rows[std::size_t(f)][std::size_t(3 * x)], 0x00) << f;
            EXPECT_EQ(data.rows[std::size_t(f)][std::size_t(3 * x + 2)], 0xFF) << f;
        }
    // The last picture's bottom row holds the last frame's colour as blue, green, red.
    const std::uint8_t* bottom = data.lastPicture.data() + 16 * (kClipHeight - 1);
    EXPECT_EQ(bottom[0], 0x40);
    EXPECT_EQ(bottom[1], 0x60);
    EXPECT_EQ(bottom[2], 0x00);
    EXPECT_TRUE(stream->TakeCompletion());
}

TEST_F(MediaStreamTest, SeekAfterTheEndPlaysTheClipAgain)
{
    const auto path = WriteClipFile(false);
    CollectingSink sink(kClipWidth, kClipHeight);
    MediaOptions options;
    options.audio = false;
    options.video = &sink;
    auto stream = MediaStream::Open(path, options, nullptr);
    ASSERT_TRUE(stream);
    stream->Run();
    ASSERT_TRUE(Eventually([&] { return stream->TakeCompletion(); }));
    // Seek must clear the finished state before it returns, as the next line checks without
    // waiting. It also arms the completion again, and the sink ends up with two runs of three
    // pictures.
    stream->Seek(0.0);
    EXPECT_FALSE(stream->Finished());
    ASSERT_TRUE(Eventually([&] { return stream->TakeCompletion(); }));
    EXPECT_EQ(sink.Count(), std::size_t(2 * kClipFrames));
}

TEST_F(MediaStreamTest, ClipWithSoundFillsTheRing)
{
    const auto path = WriteClipFile(true);
    CollectingSink sink(kClipWidth, kClipHeight);
    MediaOptions options;
    options.video = &sink;
    auto stream = MediaStream::Open(path, options, nullptr);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(stream->HasAudio());
    stream->Run();
    // Available counts frames, so this waits for the clip's whole sound. The ring has to hold all
    // of it, as nothing is read before.
    ASSERT_TRUE(Eventually([&] { return stream->Audio()->Available() >= std::size_t(kMixRate / 10); }));
    std::vector<std::int16_t> some(20);
    stream->Audio()->Read(some);
    EXPECT_EQ(some[0], 3000);
}

TEST_F(MediaStreamTest, FilesThatCannotBePlayedGiveNoStreamAndAReason)
{
    struct Case
    {
        const char* name;
        std::string bytes; // empty: no file at all
        bool wantVideo;
    };
    const Case cases[] = {
        {"missing.dat", "", false},
        {"garbage.dat", std::string(4096, '\x5A'), false},
        {"riff.wav", "RIFF\x10\x00\x00\x00WAVEfmt \xFF\xFF\xFF\x7F", false},
    };
    for (const Case& c : cases) {
        if (!c.bytes.empty())
            dir.Write(c.name, c.bytes);
        std::string error;
        EXPECT_FALSE(MediaStream::Open(dir / c.name, MediaOptions{}, &error)) << c.name;
        // The reason has to name the file, so that a message tells which one failed.
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
    }
    // A sound file holds no pictures.
    CollectingSink sink(1, 1);
    MediaOptions options;
    options.video = &sink;
    std::string error;
    EXPECT_FALSE(MediaStream::Open(WriteTrack({1, 2}), options, &error));
    EXPECT_NE(error.find("no video"), std::string::npos) << error;
}

// A playlist or a concatenation list that names a file elsewhere must not make FFmpeg read it, and a
// container the game never uses does not open: only the game's own formats, as local files.
TEST_F(MediaStreamTest, PlaylistsAndForeignContainersAreRefused)
{
    TempDir elsewhere;
    // This is a playable file, as the last check shows, so a stream that followed one of the lists
    // would open and fail the test.
    const auto outside = elsewhere / "outside.wav";
    ASSERT_TRUE(platform::WriteWholeFileAtomically(
        outside, EncodeWav(PcmSound{kMixRate, 2, std::vector<std::int16_t>(44100, 100)})));
    struct Case
    {
        const char* name;
        std::string text;
    };
    // Two of these carry a sound file's extension, so the name alone must not decide what is
    // accepted.
    const Case cases[] = {
        {"hls.m3u8",
         "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + outside.string() + "\n#EXT-X-ENDLIST\n"},
        {"list.wav", "ffconcat version 1.0\nfile '" + outside.string() + "'\n"},
        {"subtitles.mp3", "WEBVTT\n\n00:00.000 --> 00:01.000\nline\n"},
    };
    for (const Case& c : cases) {
        dir.Write(c.name, c.text);
        std::string error;
        EXPECT_FALSE(MediaStream::Open(dir / c.name, MediaOptions{}, &error)) << c.name;
    }
    EXPECT_TRUE(MediaStream::Open(outside, MediaOptions{}, nullptr)) << "a plain WAV still opens";
}

// A small file can claim pictures of any size; one wider than the game shows is refused at the
// opening, before a decoder or a picture buffer is made for it.
TEST_F(MediaStreamTest, AVideoWithPicturesBeyondTheLimitIsRefusedWhenOpened)
{
    ClipSpec clip;
    // One pixel above the limit, which makes 4097 as in the expected message; two rows keep the
    // picture small.
    clip.width = kMaxVideoSide + 1;
    clip.height = 2;
    clip.lossless = true;
    clip.frames.emplace_back(std::size_t(clip.width) * 2, 0xFF000000u);
    const auto path = dir / "wide.dat";
    std::string error;
    ASSERT_TRUE(WriteClip(path, clip, &error)) << error;
    CollectingSink sink(clip.width, clip.height);
    MediaOptions options;
    options.video = &sink;
    EXPECT_FALSE(MediaStream::Open(path, options, &error));
    EXPECT_NE(error.find("picture size 4097 x 2"), std::string::npos) << error;
}

TEST_F(MediaStreamTest, DestroyingARunningStreamStopsItsThread)
{
    const auto path = WriteClipFile(true);
    CollectingSink sink(kClipWidth, kClipHeight);
    MediaOptions options;
    options.video = &sink;
    // Waits of 0, 10 and 20 ms destroy the stream at different points of its work. Nobody reads
    // the ring, so the destructor must also end a thread that still has sound waiting.
    for (int i = 0; i < 3; ++i) {
        auto stream = MediaStream::Open(path, options, nullptr);
        ASSERT_TRUE(stream);
        stream->Run();
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * i));
    }
}

TEST(OutputTest, SharedOutputIsOneAndManualOneTakesItsPlace)
{
    {
        auto first = Output::Acquire(); // the dummy driver or the silent clock: never null
        ASSERT_TRUE(first);
        // While the first pointer is held, a second Acquire gives the same object, so users share
        // one mixer.
        EXPECT_EQ(Output::Acquire(), first);
        // The mix keeps moving without the caller: a sound ends.
        auto sound = std::make_shared<PcmSound>(PcmSound{kMixRate, 2, std::vector<std::int16_t>(2 * 441)});
        const VoiceId id = first->GetMixer().AddSound(sound);
        first->GetMixer().Play(id, false);
        EXPECT_TRUE(Eventually([&] { return !first->GetMixer().IsPlaying(id); }));
    }
    // Creating a manual output is enough to make later Acquire calls return it; nothing has to be
    // registered separately.
    auto manual = Output::CreateManual();
    EXPECT_FALSE(manual->HasDevice());
    EXPECT_EQ(Output::Acquire(), manual);
}

} // namespace
