// The tests' view of the running program: with KORV_TRACE=1 in the environment, each thing a
// whole-program check waits for (a mode change, a page shown or hidden, a new day, a gang war, a
// citizen's new type, a message box, the end of the game, a save or a load) is one line on
// standard error, "trace: WHAT DETAIL". Off, a call costs one test of a flag read once.
#pragma once

#include <string_view>

namespace core {

bool TraceEnabled();
void WriteTrace(std::string_view what, std::string_view detail);
void WriteTrace(std::string_view what, std::u16string_view detail);
void WriteTrace(std::string_view what, long number);

// The one reporting function: call sites say what happened and to what.
template <typename Detail> inline void Trace(std::string_view what, const Detail& detail)
{
    if (TraceEnabled())
        WriteTrace(what, detail);
}

} // namespace core
