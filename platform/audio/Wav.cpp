// The RIFF WAVE reader and writer.
#include "platform/audio/Wav.h"

#include <cstring>
#include <system_error>

#include "platform/Files.h"
#include "platform/Format.h"

namespace platform::audio {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, so neither alignment nor the host's byte order matters: 34 12 gives 0x1234.
// There is no bounds check here; callers make sure the bytes exist.
std::uint16_t Get16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t Get32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Leaves sound empty, which is what callers test; the text just carries the reason.
WavResult Fail(std::string error)
{
    return WavResult{std::nullopt, std::move(error)};
}

struct WaveFormat
{
    std::uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Reads and checks a "fmt " chunk body; an empty string means it is usable.
std::string ReadFormat(std::span<const std::uint8_t> body, WaveFormat& format)
{
    if (body.size() < 16)
        return "format chunk is too short";
    format.tag = Get16(&body[0]);
    format.channels = Get16(&body[2]);
    // The clamp keeps a rate above 0x7FFFFFFF from turning negative in the int; the range check
    // below then refuses it.
    format.rate = static_cast<int>(std::min<std::uint32_t>(Get32(&body[4]), 0x7FFFFFFF));
    format.blockAlign = Get16(&body[12]);
    format.bits = Get16(&body[14]);
    if (format.tag == kFormatExtensible) {
        // The sub-format GUID's first two bytes carry the real format tag.
        if (body.size() < 40)
            return "extensible format chunk is too short";
        // Replaces the extensible tag, so the PCM check below serves both kinds of header.
        format.tag = Get16(&body[24]);
    }
    if (format.tag != kFormatPcm)
        return Format("format %u is not PCM", unsigned(format.tag));
    if (format.channels < 1 || format.channels > 2)
        return Format("%d channels are not supported", format.channels);
    if (format.bits != 8 && format.bits != 16)
        return Format("%d bits per sample are not supported", format.bits);
    if (format.rate < kMinWavRate || format.rate > kMaxWavRate)
        return Format("sample rate %d is not supported", format.rate);
    // ParseWav divides by this value, so it must be exact and not zero: two channels of 16 bits
    // give 4.
    if (format.blockAlign != format.channels * format.bits / 8)
        return Format("block size %d does not match the format", format.blockAlign);
    return {};
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

WavResult ParseWav(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail("not a RIFF WAVE file");

    // The RIFF size may overstate the file (a truncated copy); the chunks themselves are checked.
    std::size_t at = 12;
    std::optional<WaveFormat> format;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    // A chunk header takes eight bytes; a shorter tail after the last chunk ends the search
    // without an error.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* header = bytes.data() + at;
        const std::uint32_t size = Get32(header + 4);
        at += 8;
        // Compared with the bytes that remain, since at + size could wrap where size_t has 32
        // bits.
        if (size > bytes.size() - at)
            return Fail(Format("chunk '%.4s' of %u bytes runs past the end of the file",
                               reinterpret_cast<const char*>(header), size));
        const std::span<const std::uint8_t> body = bytes.subspan(at, size);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            WaveFormat f;
            if (std::string error = ReadFormat(body, f); !error.empty())
                return Fail(std::move(error));
            format = f;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // Kept as a view until the loop ends, because the data chunk may come before the
            // format that explains it.
            data = body;
            haveData = true;
        }
        // A 5-byte chunk moves on by 6. When the last pad byte is absent, at ends one past the
        // file and the loop condition stops there.
        at += size + (size & 1); // chunks are padded to even sizes
        // Chunks after these two are not looked at, so damage there does not refuse the sound.
        if (format && haveData)
            break;
    }
    if (!format)
        return Fail("no format chunk");
    if (!haveData)
        return Fail("no data chunk");

    PcmSound sound;
    sound.sampleRate = format->rate;
    sound.channels = format->channels;
    // The division drops an incomplete last frame: 10 bytes in blocks of 4 give 2 frames. This
    // keeps the loops below inside the data.
    const std::size_t frames = data.size() / std::size_t(format->blockAlign);
    sound.samples.resize(frames * std::size_t(format->channels));
    if (format->bits == 16) {
        for (std::size_t i = 0; i < sound.samples.size(); ++i)
            sound.samples[i] = static_cast<std::int16_t>(Get16(&data[2 * i]));
    } else {
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (std::size_t i = 0; i < sound.samples.size(); ++i)
            sound.samples[i] = static_cast<std::int16_t>((int(data[i]) - 128) * 256);
    }
    return WavResult{std::move(sound), {}};
}

WavResult ReadWavFile(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return Fail("cannot open " + path.string());
    if (size > kMaxWavFileBytes)
        return Fail(Format("%s is too large for a sound (%ju bytes)", path.string().c_str(), size));
    const auto bytes = ReadWholeFile(path);
    if (!bytes)
        return Fail("cannot read " + path.string());
    WavResult result = ParseWav(*bytes);
    // ParseWav knows no file name, so the path is put in front of its reason here.
    if (!result.sound)
        result.error = path.string() + ": " + result.error;
    return result;
}

std::vector<std::uint8_t> EncodeWav(const PcmSound& sound)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 4 bytes of "WAVE", 24 of format chunk
    // and 8 of data header make 36.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, std::uint32_t(sound.channels));
    Put32(out, std::uint32_t(sound.sampleRate));
    // Bytes per second: 22050 Hz in stereo gives 88200.
    Put32(out, std::uint32_t(sound.sampleRate * sound.channels * 2));
    Put16(out, std::uint32_t(sound.channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    // Two bytes a sample make this even, so no pad byte has to follow the data.
    Put32(out, dataBytes);
    for (std::int16_t s : sound.samples)
        Put16(out, std::uint16_t(s));
    return out;
}

} // namespace platform::audio
