// Report line of the compiler's error.
#include "script/compiler/CompileError.h"

#include "platform/Format.h"
#include "script/Streams.h"

namespace vesk::vesk_compile {

namespace {
constexpr std::size_t kMaxReportLine = 255;
}

std::string CompileError::ReportLine() const
{
    std::string line = platform::Format("Error at line no. %d: %s\n", line_, text_.c_str());
    if (line.size() > kMaxReportLine)
        line.resize(kMaxReportLine);
    return line;
}

void CompileError::Report() const
{
    try {
        GetConsoleStream()->WriteLine(ReportLine());
    } catch (...) {
        // A console that fails cannot be told about it either.
    }
}

} // namespace vesk::vesk_compile
