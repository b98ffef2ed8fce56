// The test trace on standard error; one line per event, flushed at once so a check sees it.
#include "core/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace core {

bool TraceEnabled()
{
    static const bool enabled = [] {
        const char* value = std::getenv("KORV_TRACE");
        return value && *value && *value != '0';
    }();
    return enabled;
}

void WriteTrace(std::string_view what, std::string_view detail)
{
    std::fprintf(stderr, "trace: %.*s %.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
}

// Names of pages and saves: kept to printable ASCII so one event stays one line.
void WriteTrace(std::string_view what, std::u16string_view detail)
{
    std::string text;
    for (char16_t c : detail)
        text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    WriteTrace(what, std::string_view(text));
}

void WriteTrace(std::string_view what, long number)
{
    WriteTrace(what, std::to_string(number));
}

} // namespace core
