// Message table, report lines and the process-wide switches of the script engine.
#include "script/Exceptions.h"

#include <cstdio>

#include "script/Streams.h"

namespace vesk {

namespace {

// The position is the error code: entry 30 is the text of E30, division by zero. A new code needs
// its text at the same position and kErrorCount raised with it, because an entry without a text
// would be a null pointer.
const char* const kMessages[kErrorCount] = {
    "Not enough memory. Memory allocation fails",
    "Cannot open file. Access denied",
    "File seeking fails",
    "Cannot allocate a temporary buffer. Not enough memory",
    "Unable to load Memory Manager. Not enough memory",
    "Unable to load Standard Library files. Not enough memory",
    "Unable to allocate a process space for a given script",
    "There must be one instruction per line",
    "Invalid or unknown Assemblies instruction",
    "Invalid constant string",
    "Operand must be integer or constant value",
    "Uncompatiable version number. Current version is 1-00-000",
    "Required parameter(s) in VMIL code: Integer",
    "Required parameter(s) in VMIL code: String",
    "Required parameter(s) in VMIL code: Boolean",
    "Required parameter(s) in VMIL code: Constant string",
    "Current WORD size must be 32 or 32-bit",
    "Memory size must be at least 4-bytes or 32-bit",
    "API queue must be at least 1 in size",
    "API index must be start from 0 and increase by 1 sequencially",
    "Required version number (1-00-000) to be specified",
    "Invalid or unknown VMIL code",
    "Cannot tokenize a string because no ending quote is specified",
    "Assemblies file does not contain any valid assemblies codes to execute",
    "Empty VMIL code encounter",
    "Access violation. You access an invalid memory address",
    "Global function with given identifier does not exist",
    "Global variable with given identifier does not exist",
    "Cannot load a local stack. Not enough memory",
    "Invalid API index in the local API queue",
    "Divide by zero. Undefined result",
    "Unknown Optcodes found while executing assemblies",
    "Cannot reslove API identifier. API not registered",
    "API could be only registered at initializing time",
    "Invalid function decalaration in VMIL function map",
    "Compile-time Error from the Vesk Compiler",
    "Script stopped: it ran longer than a script may run",
};

constexpr std::size_t kMaxReportLine = 255;

// Neither of these two is atomic or locked, which is why they may change only while no script
// runs.
bool gRethrow = true;
std::int32_t gTraceBits = 0;

std::string CutLine(const char* text)
{
    std::string line(text);
    if (line.size() > kMaxReportLine)
        line.resize(kMaxReportLine);
    return line;
}

} // namespace

const char* ErrorMessage(std::int32_t code)
{
    // Both ends are tested because the parameter is a plain integer: -1 and 37 give an empty text,
    // so the message string is not built from a pointer outside the table.
    return code >= 0 && code < kErrorCount ? kMessages[code] : "";
}

const char* SeverityWord(Severity severity)
{
    switch (severity) {
    case Severity::High:
        return "high";
    case Severity::Medium:
        return "medium";
    case Severity::Low:
        return "low";
    case Severity::VLow:
        return "vlow";
    }
    // Reached only by a value cast from outside the enumeration, which then reads as the gravest
    // level.
    return "high";
}

bool GetRethrow()
{
    return gRethrow;
}

bool SetRethrow(bool on)
{
    // The old state is read before it is overwritten, so that a caller can hand it back later to
    // restore the switch.
    const bool before = gRethrow;
    gRethrow = on;
    return before;
}

std::int32_t GetTraceBits()
{
    return gTraceBits;
}
void SetTraceBits(std::int32_t bits)
{
    gTraceBits = bits;
}

// The text is copied into the object, so the pointer that what() returns is good for as long as
// this exception lives and its message is unchanged.
VeskExcep::VeskExcep(ErrorCode errorCode, Severity errorSeverity)
    : code(errorCode), message(ErrorMessage(errorCode)), severity(errorSeverity)
{
}

void VeskExcep::Report() const
{
    // Rethrow is virtual and does not return, so the error leaves as its own class and the line
    // below runs only with the switch off.
    if (gRethrow)
        Rethrow();
    GetConsoleStream()->WriteLine(ReportLine());
}

std::string VeskExcep::ReportLine() const
{
    char buf[kMaxReportLine + 1];
    // snprintf cuts at 255 characters and still terminates the text; a very long message therefore
    // loses its end, the line break included.
    std::snprintf(buf, sizeof buf, "--> error E%d (%s) : %s\n", static_cast<int>(code),
                  SeverityWord(severity), message.c_str());
    return CutLine(buf);
}

std::string SyntaxError::ReportLine() const
{
    char buf[kMaxReportLine + 1];
    // A long file name comes first in the line and can push the message out of the 255 characters.
    std::snprintf(buf, sizeof buf, "\n--> file \"%s\" line no. (%d) : error E%d (%s) : %s\n\n", file.c_str(),
                  static_cast<int>(line), static_cast<int>(code), SeverityWord(severity), message.c_str());
    return CutLine(buf);
}

std::string RunTimeError::ReportLine() const
{
    char buf[kMaxReportLine + 1];
    // The label is the number of the failing instruction, which Interpret fills in when the error
    // was raised without one.
    std::snprintf(buf, sizeof buf, "\n--> line-label (%d) : error E%d (%s) : %s\n\n", static_cast<int>(label),
                  static_cast<int>(code), SeverityWord(severity), message.c_str());
    return CutLine(buf);
}

} // namespace vesk
