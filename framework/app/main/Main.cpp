// The game's entry point. Without a window yet, the game plays in its headless mode:
//   korvane --headless [--turns N] [--name NAME] [--difficulty -1|0|1] [--save NAME] [--load NAME]
// Without arguments it prints its version.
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
#include "platform/Paths.h"
#include "platform/Text.h"
#include "world/HeadlessHost.h"

namespace {

// A whole decimal number in [lo, hi], else nothing.
std::optional<long> ParseNumber(const char* text, long lo, long hi)
{
    // strtol reports an overflow through errno but does not clear it on success, so a value left
    // by an earlier call would refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // An empty text leaves end at its start and "12x" stops it at the x, so both are refused. With
    // the bounds -1 and 1, "1" gives 1 and "2" gives nothing.
    if (errno != 0 || end == text || *end != '\0' || value < lo || value > hi)
        return std::nullopt;
    return value;
}

// Returns the exit code, so that main can report a problem and end in one statement.
int Usage(const char* problem)
{
    std::fprintf(stderr, "korvane: %s\nusage: korvane [--data DIR] --headless [--turns N] [--name NAME] "
                         "[--difficulty -1|0|1] [--save NAME] [--load NAME]\n",
                 problem);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        bool headless = false;
        HeadlessOptions options;
        for (int i = 1; i < argc; ++i) {
            const char* arg = argv[i];
            // An option that stands last has no value, fails its own branch and reaches the final
            // else, so a lone "--turns" is reported as incomplete.
            const bool hasValue = i + 1 < argc;
            if (std::strcmp(arg, "--data") == 0 && hasValue) {
                // Takes effect at once, before the title or the game is loaded below.
                platform::SetDataRoot(argv[++i]);
            } else if (std::strcmp(arg, "--version") == 0) {
                // Ends the reading: later arguments go unchecked, and an earlier --headless is
                // cancelled.
                headless = false;
                break;
            } else if (std::strcmp(arg, "--headless") == 0) {
                headless = true;
            } else if (std::strcmp(arg, "--turns") == 0 && hasValue) {
                // The upper bound makes the cast to int below exact, even where long is wider.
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
        if (!headless) {
            std::printf("%s\n", platform::Utf16ToUtf8(LoadResourceString(kResWindowTitle)).c_str());
            return 0;
        }
        RunHeadlessGame(options, std::cout, std::cerr);
        std::cout.flush();
        return 0;
    } catch (const Exception& error) {
        // What the game has printed so far comes out before the error report.
        std::cout.flush();
        return ReportFatalError(error);
    }
}
