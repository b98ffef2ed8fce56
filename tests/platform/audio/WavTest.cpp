// The WAV reader on good files and on broken ones.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/Wav.h"
#include "support/TempDir.h"

namespace {

using platform::audio::EncodeWav;
using platform::audio::ParseWav;
using platform::audio::PcmSound;
using Bytes = std::vector<std::uint8_t>;

// Writes the value low byte first over bytes that already exist, as RIFF stores its numbers: 40 at
// offset 16 becomes 28 00 00 00 in hex. The index is unchecked, so at + 4 must not exceed the
// size.
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

// The samples are interleaved left and right, so the list needs an even length to end on a whole
// frame.
PcmSound Stereo(std::vector<std::int16_t> samples, int rate = 22050)
{
    return PcmSound{rate, 2, std::move(samples)};
}

// Offsets in a canonical file: fmt chunk body at 20, data size at 40, samples at 44.
constexpr std::size_t kFormatTag = 20, kChannels = 22, kRate = 24, kBlockAlign = 32, kBits = 34,
                      kDataSize = 40;

TEST(WavTest, CanonicalFileReadsBackItsSamples)
{
    // The values include both ends of the 16-bit range, where a sign or clamping mistake would
    // show. Six samples over two channels make the three frames expected below.
    const PcmSound sound = Stereo({1, -1, 32767, -32768, 100, 200});
    const auto result = ParseWav(EncodeWav(sound));
    ASSERT_TRUE(result.sound) << result.error;
    EXPECT_EQ(result.sound->sampleRate, 22050);
    EXPECT_EQ(result.sound->channels, 2);
    EXPECT_EQ(result.sound->samples, sound.samples);
    EXPECT_EQ(result.sound->Frames(), 3u);
}

TEST(WavTest, EightBitMonoBecomesSixteenBit)
{
    Bytes bytes = EncodeWav(PcmSound{8000, 1, {0, 0}}); // 4 data bytes
    // The encoder wrote two 16-bit samples at 44 to 47. Cutting the block to one byte and the
    // depth to 8 bits makes the same four bytes count as four samples, with the data size
    // unchanged.
    Put16(bytes, kChannels, 1);
    Put16(bytes, kBlockAlign, 1);
    Put16(bytes, kBits, 8);
    bytes[44] = 0;
    bytes[45] = 128;
    bytes[46] = 255;
    bytes[47] = 129;
    const auto result = ParseWav(bytes);
    ASSERT_TRUE(result.sound) << result.error;
    // Eight-bit WAV samples are unsigned around 128, so each becomes (byte - 128) * 256: 0 gives
    // -32768, 128 gives 0, 255 gives 32512 and 129 gives 256.
    EXPECT_EQ(result.sound->samples, (std::vector<std::int16_t>{-32768, 0, 127 * 256, 256}));
}

TEST(WavTest, ChunksBeforeTheFormatAreSkippedWithTheirPadding)
{
    const Bytes canonical = EncodeWav(Stereo({7, 8}));
    // The first 12 bytes are the RIFF tag, its size and the WAVE tag, so the new chunk lands just
    // before the format chunk. The RIFF size keeps its old value.
    Bytes bytes(canonical.begin(), canonical.begin() + 12);
    // The explicit length 8 keeps the zero bytes, at which a plain C string would end. "abc" is a
    // separate literal because its letters are hex digits and would be swallowed by the escape
    // before them.
    const std::string list = std::string("LIST\x03\x00\x00\x00", 8) + "abc" + std::string(1, '\0');
    bytes.insert(bytes.end(), list.begin(), list.end()); // odd size, one pad byte
    bytes.insert(bytes.end(), canonical.begin() + 12, canonical.end());
    const auto result = ParseWav(bytes);
    ASSERT_TRUE(result.sound) << result.error;
    EXPECT_EQ(result.sound->samples, (std::vector<std::int16_t>{7, 8}));
}

TEST(WavTest, ExtensibleFormatWithPcmSubFormatIsRead)
{
    const Bytes canonical = EncodeWav(Stereo({5, 6}));
    // 36 bytes cover the 12-byte RIFF header, the 8-byte chunk header and the 16-byte format body.
    // The 24 bytes added below bring that body to the 40 declared at offset 16.
    Bytes bytes(canonical.begin(), canonical.begin() + 36);
    Put32(bytes, 16, 40);
    Put16(bytes, kFormatTag, 0xFFFE);
    Bytes extension(24, 0);
    // The count covers what follows this two-byte field itself: 24 - 2 = 22.
    extension[0] = 22; // cbSize
    extension[8] = 1;  // sub-format GUID begins with the PCM tag
    bytes.insert(bytes.end(), extension.begin(), extension.end());
    bytes.insert(bytes.end(), canonical.begin() + 36, canonical.end());
    const auto result = ParseWav(bytes);
    ASSERT_TRUE(result.sound) << result.error;
    EXPECT_EQ(result.sound->samples, (std::vector<std::int16_t>{5, 6}));
}

TEST(WavTest, BrokenFilesGiveAClearErrorAndNoSound)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        void (*damage)(Bytes&);
        const char* error; // a part of the message
    };
    // The undamaged file has 52 bytes, 8 of them samples. A cut to 30 splits the format body, and
    // one to 36 ends right after it. In 32 bits, 44 + 0xFFFFFFF0 wraps to 28, which would seem to
    // lie inside the file, so the bounds check must not wrap. Block size 7 contradicts two
    // channels of two bytes, which make 4.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "not a RIFF WAVE"},
        {"not riff", [](Bytes& b) { b[0] = 'X'; }, "not a RIFF WAVE"},
        {"truncated header", [](Bytes& b) { b.resize(30); }, "runs past the end"},
        {"truncated data", [](Bytes& b) { b.resize(b.size() - 2); }, "runs past the end"},
        {"absurd data size", [](Bytes& b) { Put32(b, kDataSize, 0xFFFFFFF0u); }, "runs past the end"},
        {"absurd format size", [](Bytes& b) { Put32(b, 16, 0x7FFFFFFFu); }, "runs past the end"},
        {"no data", [](Bytes& b) { b.resize(36); }, "no data chunk"},
        {"no format", [](Bytes& b) { std::memcpy(&b[12], "junk", 4); }, "no format chunk"},
        {"not pcm", [](Bytes& b) { Put16(b, kFormatTag, 3); }, "not PCM"},
        {"three channels", [](Bytes& b) { Put16(b, kChannels, 3); }, "channels"},
        {"no channels", [](Bytes& b) { Put16(b, kChannels, 0); }, "channels"},
        {"24 bits", [](Bytes& b) { Put16(b, kBits, 24); }, "bits"},
        {"one hertz", [](Bytes& b) { Put32(b, kRate, 1); }, "sample rate"},
        {"huge rate", [](Bytes& b) { Put32(b, kRate, 0xFFFFFFFFu); }, "sample rate"},
        {"block size", [](Bytes& b) { Put16(b, kBlockAlign, 7); }, "block size"},
        {"short format", [](Bytes& b) { Put32(b, 16, 8); }, "too short"},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh file, so no damage carries over to the next.
        Bytes bytes = EncodeWav(Stereo({1, 2, 3, 4}));
        c.damage(bytes);
        const auto result = ParseWav(bytes);
        EXPECT_FALSE(result.sound) << c.name;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.name << ": " << result.error;
    }
}

TEST(WavTest, FilesAreRefusedBeforeReadingWhenMissingOrTooLarge)
{
    TempDir dir;
    EXPECT_NE(platform::audio::ReadWavFile(dir / "missing.wav").error.find("cannot open"), std::string::npos);
    // A sparse file: its size is checked before a byte is read or allocated.
    const auto big = dir / "big.wav";
    // The temporary stream closes at the end of this statement, so the file is closed before it is
    // resized.
    std::ofstream(big).put('R');
    std::filesystem::resize_file(big, platform::audio::kMaxWavFileBytes + 1);
    const auto result = platform::audio::ReadWavFile(big);
    EXPECT_FALSE(result.sound);
    EXPECT_NE(result.error.find("too large"), std::string::npos) << result.error;
}

} // namespace
