// The game's entry point:
//   korvane [--data DIR] [--windowed | --fullscreen]   the game on its window
//   korvane [--data DIR] --headless [--turns N] [--name NAME] [--difficulty -1|0|1] [--save NAME]
//           [--load NAME]                             a game played without a screen
//   korvane --version | --help
// Without a mode the game opens its window (full screen) when a display is there and plays a
// headless game when there is none; any option of the headless game asks for one.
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
#include "platform/gfx/MessageQueue.h"
#include "screens/GameScreenFactory.h"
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

constexpr const char* kUsage =
    "usage: korvane [--data DIR] [--windowed | --fullscreen]\n"
    "       korvane [--data DIR] --headless [--turns N] [--name NAME] [--difficulty -1|0|1]\n"
    "               [--save NAME] [--load NAME]\n"
    "       korvane --version | --help\n"
    "\n"
    "  --windowed      the game in a 1024 x 768 window\n"
    "  --fullscreen    the game on the whole screen (the default when a display is there)\n"
    "  --headless      a game of the sample scenario played by a built-in player, one line a day\n"
    "                  (the default without a display, and whenever a headless option is given)\n"
    "  --turns N       days to play (default 100)\n"
    "  --name NAME     the boss's name\n"
    "  --difficulty D  -1 easy, 0 normal, 1 hard\n"
    "  --save NAME     saves the game under NAME after the last day\n"
    "  --load NAME     loads the saved game NAME before the first day\n"
    "  --data DIR      the game's data folder\n";

int Usage(const char* problem)
{
    std::fprintf(stderr, "korvane: %s\n%s", problem, kUsage);
    return 1;
}

int PrintHelp()
{
    std::fputs(kUsage, stdout);
    return 0;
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
    // A terminal's Ctrl+C or a session's SIGTERM ends the game as closing its window does.
    platform::gfx::QuitOnTerminationSignals();
    static GameScreenFactory parts;
    KorvOptions options;
    options.fullScreen = fullScreen;
    options.parts = &parts;
    static Korv app(std::move(options));
    return app.Main({});
}

int RunHeadless(const HeadlessOptions& options)
{
    // A save to load must be there before a game is made for it.
    if (options.loadName && !SavedGameExists(*options.loadName)) {
        std::fprintf(stderr, "korvane: there is no saved game named \"%s\" (looked for %s)\n",
                     platform::Utf16ToUtf8(*options.loadName).c_str(),
                     SavedGamePath(*options.loadName).c_str());
        return 1;
    }
    RunHeadlessGame(options, std::cout, std::cerr);
    std::cout.flush();
    return 0;
}

} // namespace

enum class RunMode
{
    Default,
    Version,
    Help,
    Windowed,
    FullScreen,
    Headless,
};

int main(int argc, char** argv)
{
    return RunGuarded([&]() -> int {
        RunMode mode = RunMode::Default;
        bool headlessOption = false;
        HeadlessOptions options;
        for (int i = 1; i < argc; ++i) {
            const char* arg = argv[i];
            const bool hasValue = i + 1 < argc;
            const bool isHeadlessOption = std::strcmp(arg, "--turns") == 0 ||
                                          std::strcmp(arg, "--difficulty") == 0 ||
                                          std::strcmp(arg, "--name") == 0 ||
                                          std::strcmp(arg, "--save") == 0 || std::strcmp(arg, "--load") == 0;
            headlessOption = headlessOption || isHeadlessOption;
            if (std::strcmp(arg, "--data") == 0 && hasValue) {
                platform::SetDataRoot(argv[++i]);
            } else if (std::strcmp(arg, "--version") == 0) {
                mode = RunMode::Version;
                break;
            } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
                mode = RunMode::Help;
                break;
            } else if (std::strcmp(arg, "--headless") == 0) {
                mode = RunMode::Headless;
            } else if (std::strcmp(arg, "--windowed") == 0) {
                mode = RunMode::Windowed;
            } else if (std::strcmp(arg, "--fullscreen") == 0) {
                mode = RunMode::FullScreen;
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
        if (headlessOption && (mode == RunMode::Windowed || mode == RunMode::FullScreen))
            return Usage("--turns, --name, --difficulty, --save and --load are options of --headless");
        switch (mode) {
        case RunMode::Version:
            return PrintVersion();
        case RunMode::Help:
            return PrintHelp();
        case RunMode::Headless:
            return RunHeadless(options);
        case RunMode::Windowed:
            return RunWindowed(false);
        case RunMode::FullScreen:
            return RunWindowed(true);
        case RunMode::Default:
            break;
        }
        if (headlessOption)
            return RunHeadless(options);
        if (DisplayAvailable())
            return RunWindowed(true);
        std::fprintf(stderr, "korvane: no display found, so a headless game is played instead "
                             "(--windowed opens the window where a display is)\n");
        return RunHeadless(options);
    });
}
