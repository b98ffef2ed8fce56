// The game's entry point:
//   korvane [--data DIR] [--windowed]    the game on its window (full screen unless --windowed)
//   korvane --headless [--turns N] [--name NAME] [--difficulty -1|0|1] [--save NAME] [--load NAME]
//   korvane --version
// Without arguments the game opens its window when a display is available, and otherwise prints
// its version.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "core/Exception.h"
#include "core/Resources.h"
#include "framework/app/EntryPoint.h"
#include "framework/app/Korv.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "screens/ScreenParts.h"
#include "world/HeadlessHost.h"

namespace {

// A whole decimal number in [lo, hi], else nothing.
std::optional<long> ParseNumber(const char* text, long lo, long hi)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < lo || value > hi)
        return std::nullopt;
    return value;
}

int Usage(const char* problem)
{
    std::fprintf(stderr, "korvane: %s\nusage: korvane [--data DIR] [--windowed | --version | --headless "
                         "[--turns N] [--name NAME] [--difficulty -1|0|1] [--save NAME] [--load NAME]]\n",
                 problem);
    return 1;
}

// A display the window can open on (X11 or Wayland).
bool DisplayAvailable()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

int PrintVersion()
{
    std::printf("%s\n", platform::Utf16ToUtf8(LoadResourceString(kResWindowTitle)).c_str());
    return 0;
}

// The application object lives to the end of the process, as the game's one static object.
int RunWindowed(bool fullScreen)
{
    static ScreenParts parts;
    KorvOptions options;
    options.fullScreen = fullScreen;
    options.parts = &parts;
    static Korv app(std::move(options));
    return app.Main({});
}

} // namespace

enum class RunMode
{
    Default,
    Version,
    Windowed,
    Headless,
};

int main(int argc, char** argv)
{
    return RunGuarded([&]() -> int {
        RunMode mode = RunMode::Default;
        HeadlessOptions options;
        for (int i = 1; i < argc; ++i) {
            const char* arg = argv[i];
            const bool hasValue = i + 1 < argc;
            if (std::strcmp(arg, "--data") == 0 && hasValue) {
                platform::SetDataRoot(argv[++i]);
            } else if (std::strcmp(arg, "--version") == 0) {
                mode = RunMode::Version;
                break;
            } else if (std::strcmp(arg, "--headless") == 0) {
                mode = RunMode::Headless;
            } else if (std::strcmp(arg, "--windowed") == 0) {
                mode = RunMode::Windowed;
            } else if (std::strcmp(arg, "--turns") == 0 && hasValue) {
                const auto turns = ParseNumber(argv[++i], 0, INT_MAX);
                if (!turns)
                    return Usage("--turns takes a number of turns");
                options.turns = static_cast<int>(*turns);
            } else if (std::strcmp(arg, "--difficulty") == 0 && hasValue) {
                const auto difficulty = ParseNumber(argv[++i], -1, 1);
                if (!difficulty)
                    return Usage("--difficulty takes -1, 0 or 1");
                options.difficulty = static_cast<int>(*difficulty);
            } else if (std::strcmp(arg, "--name") == 0 && hasValue) {
                options.playerName = platform::Utf8ToUtf16(argv[++i]);
            } else if (std::strcmp(arg, "--save") == 0 && hasValue) {
                options.saveName = platform::Utf8ToUtf16(argv[++i]);
            } else if (std::strcmp(arg, "--load") == 0 && hasValue) {
                options.loadName = platform::Utf8ToUtf16(argv[++i]);
            } else {
                return Usage((std::string("unknown or incomplete argument ") + arg).c_str());
            }
        }
        switch (mode) {
        case RunMode::Version:
            return PrintVersion();
        case RunMode::Headless:
            RunHeadlessGame(options, std::cout, std::cerr);
            std::cout.flush();
            return 0;
        case RunMode::Windowed:
            return RunWindowed(false);
        case RunMode::Default:
            break;
        }
        return DisplayAvailable() ? RunWindowed(true) : PrintVersion();
    });
}
