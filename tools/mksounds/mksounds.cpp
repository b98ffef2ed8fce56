// mksounds ROOT: writes the sample game's interface sounds, ambient loops, music tracks and video
// clips below the data root, under the names the game loads. Everything is synthesised, so every
// build makes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/audio/ClipWriter.h"
#include "platform/audio/Mp3Writer.h"
#include "platform/audio/Wav.h"

namespace {

namespace fs = std::filesystem;
using platform::audio::PcmSound;

constexpr double kPi = 3.14159265358979323846;
constexpr int kSoundRate = 22050;
constexpr int kMusicRate = 11025; // music stays small: mono at a low rate

// The same noise on every run.
struct Noise
{
    std::uint32_t state = 12345;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

// A mono sound of the given length whose sample at time t (seconds) is f(t), in -1..1.
PcmSound Synth(int rate, double seconds, const std::function<double(double)>& f)
{
    PcmSound sound{rate, 1, {}};
    const auto count = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < count; ++i) {
        const double v = std::clamp(f(double(i) / rate), -1.0, 1.0);
        sound.samples.push_back(static_cast<std::int16_t>(std::lround(v * 30000.0)));
    }
    return sound;
}

// Fades both ends of a loop so that it repeats without a click.
double LoopFade(double t, double length)
{
    const double edge = 0.05;
    return std::min({1.0, t / edge, (length - t) / edge});
}

double Note(double t, double frequency)
{
    return std::sin(2.0 * kPi * frequency * t);
}

// A melody of notes (semitones above A3, -99 for a rest), each beat seconds long.
PcmSound Melody(const std::vector<int>& notes, double beat, double bassFrequency)
{
    const double length = beat * double(notes.size());
    return Synth(kMusicRate, length, [=](double t) {
        const auto index = std::min(notes.size() - 1, static_cast<std::size_t>(t / beat));
        const double inNote = t - double(index) * beat;
        const double envelope = std::exp(-3.0 * inNote) * std::min(1.0, inNote * 80.0);
        double v = 0.12 * Note(t, bassFrequency) * LoopFade(t, length);
        if (notes[index] > -99) {
            const double f = 220.0 * std::pow(2.0, notes[index] / 12.0);
            v += 0.45 * envelope * (Note(t, f) + 0.3 * Note(t, 2 * f));
        }
        return v;
    });
}

bool Write(const fs::path& root, const std::string& name, const PcmSound& sound)
{
    const fs::path path = root / name;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!platform::WriteWholeFileAtomically(path, platform::audio::EncodeWav(sound))) {
        std::fprintf(stderr, "mksounds: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// The blackjack dealer: a figure behind a green table who nods and moves his hand.
platform::audio::ClipSpec CasinoGuy()
{
    platform::audio::ClipSpec clip;
    clip.width = 160;
    clip.height = 120;
    clip.framesPerSecond = 12;
    for (int f = 0; f < 24; ++f) {
        std::vector<std::uint32_t> picture(std::size_t(clip.width) * clip.height);
        const double phase = 2.0 * kPi * f / 24.0;
        const int headY = 38 + static_cast<int>(std::lround(3.0 * std::sin(phase)));
        const int handX = 60 + static_cast<int>(std::lround(25.0 * std::sin(phase * 2.0)));
        for (int y = 0; y < clip.height; ++y)
            for (int x = 0; x < clip.width; ++x) {
                std::uint32_t c = 0xFF1A1424u + std::uint32_t(y / 8); // the dim room
                const int dx = x - 80, dy = y - headY;
                if (dx * dx + dy * dy < 15 * 15)
                    c = 0xFFC89A78u; // head
                else if (y > headY + 14 && std::abs(dx) < 34 - (y - headY) / 6)
                    c = 0xFF202020u; // black jacket
                if (y > headY + 16 && y < headY + 30 && std::abs(dx) < 4)
                    c = 0xFFEEEEEEu; // shirt
                if (y >= 88)
                    c = 0xFF0E5A2Eu; // the table's felt
                if (y >= 84 && y < 92 && x >= handX && x < handX + 12)
                    c = 0xFFC89A78u; // the hand over the table
                picture[std::size_t(y) * clip.width + x] = c;
            }
        clip.frames.push_back(std::move(picture));
    }
    return clip;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksounds DATA-ROOT\n");
        return 2;
    }
    const fs::path root = argv[1];
    Noise noise;
    bool ok = true;

    ok &=
        Write(root, "sound/click 2.wav",
              Synth(kSoundRate, 0.04, [](double t) { return 0.8 * std::exp(-t * 150.0) * Note(t, 1800.0); }));
    // The soft tick of a chosen activity row.
    ok &=
        Write(root, "sound/ClickText.wav",
              Synth(kSoundRate, 0.03, [](double t) { return 0.5 * std::exp(-t * 200.0) * Note(t, 2600.0); }));
    ok &= Write(root, "sound/paper.wav", Synth(kSoundRate, 0.25, [&](double t) {
                    return 0.5 * noise.Next() * std::sin(kPi * t / 0.25) * (0.6 + 0.4 * Note(t, 23.0));
                }));

    // The interface: a soft tick when the mouse enters a button, and a click.
    ok &=
        Write(root, "sound/hover.wav",
              Synth(kSoundRate, 0.03, [](double t) { return 0.3 * std::exp(-t * 200.0) * Note(t, 2600.0); }));
    ok &= Write(root, "sound/click.wav", Synth(kSoundRate, 0.05, [](double t) {
                    return 0.7 * std::exp(-t * 120.0) * (Note(t, 1200.0) + 0.5 * Note(t, 2400.0));
                }));
    // The map page's door: a latch's click, then the door's thud.
    ok &= Write(root, "sound/door0.wav", Synth(kSoundRate, 0.35, [&](double t) {
                    const double latch = 0.6 * std::exp(-t * 120.0) * Note(t, 2400.0);
                    const double thud =
                        t < 0.08 ? 0.0
                                 : 0.7 * std::exp(-(t - 0.08) * 18.0) * (Note(t, 70.0) + 0.3 * noise.Next());
                    return latch + thud;
                }));

    // Ambient loops: traffic, wind, a far siren and a dog.
    double low = 0.0;
    ok &= Write(root, "sound/env_traffic.wav", Synth(kSoundRate, 2.5, [&](double t) {
                    low = 0.97 * low + 0.03 * noise.Next();
                    return (3.0 * low + 0.1 * Note(t, 55.0)) * LoopFade(t, 2.5);
                }));
    double wind = 0.0;
    ok &= Write(root, "sound/env_wind.wav", Synth(kSoundRate, 2.5, [&](double t) {
                    wind = 0.9 * wind + 0.1 * noise.Next();
                    return 2.0 * wind * (0.6 + 0.4 * std::sin(2.0 * kPi * t / 2.5)) * LoopFade(t, 2.5);
                }));
    ok &= Write(root, "sound/env_siren.wav", Synth(kSoundRate, 2.0, [](double t) {
                    // The pitch sweeps 450..950 Hz once a second: the phase is its integral.
                    const double phase = 2.0 * kPi * 700.0 * t - 250.0 * std::cos(2.0 * kPi * t);
                    return 0.25 * std::sin(phase) * LoopFade(t, 2.0);
                }));
    ok &= Write(root, "sound/env_dog.wav", Synth(kSoundRate, 1.0, [&](double t) {
                    const double bark = std::fmod(t, 0.45);
                    return bark < 0.12 ? 0.5 * std::exp(-bark * 20.0) * (Note(t, 330.0) + 0.4 * noise.Next())
                                       : 0.0;
                }));

    // Music: two default tracks and two rarer ones.
    ok &= Write(root, "music/default_1.wav",
                Melody({0, 3, 7, 10, 7, 3, 5, -99, 0, 3, 7, 12, 10, 7, 5, -99}, 0.25, 55.0));
    ok &= Write(root, "music/default_2.wav",
                Melody({5, 8, 12, 8, 10, 7, 3, -99, 5, 3, 0, 3, 5, -99}, 0.28, 43.65));
    ok &= Write(root, "music/theme_2.wav", Melody({12, 10, 7, 10, 12, 15, 12, -99, 7, 5, 3, 5}, 0.22, 65.4));
    ok &= Write(root, "music/night_3.wav", Melody({0, -99, 3, -99, 7, -99, 5, 3}, 0.4, 49.0));

    // The main menu's music, as the game plays it: an MP3 in the music folder.
    std::error_code ec;
    fs::create_directories(root / "music", ec);
    std::string mp3Error;
    if (!platform::audio::WriteMp3(root / "music" / "main.mp3",
                                   Melody({0,   7, 12, 7,  3, 7, 10, -99, 0,   7, 12, 15, 12, 10, 7,
                                           -99, 5, 8,  12, 8, 3, 7,  10,  -99, 0, 3,  7,  3,  0,  -99},
                                          0.3, 55.0),
                                   &mp3Error)) {
        std::fprintf(stderr, "mksounds: %s\n", mp3Error.c_str());
        ok = false;
    }

    fs::create_directories(root / "GameData" / "Movie", ec);
    std::string error;
    if (!platform::audio::WriteClip(root / "GameData" / "Movie" / "CasinoGuy.dat", CasinoGuy(), &error)) {
        std::fprintf(stderr, "mksounds: %s\n", error.c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
