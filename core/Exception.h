// The one error record of the game, and the HTML error log it is written to.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Format.h"

// A failure that the code meeting it cannot handle. Thrown by value, caught by const reference.
class Exception
{
public:
    // Empty texts take the defaults "Unknown Error", "Unknown Source" and "not specified".
    Exception(std::u16string_view description, std::u16string_view sourceClass,
              std::optional<std::u16string> parameters, int line, std::string_view file);

    const std::u16string& Description() const { return description_; }
    const std::u16string& SourceClass() const { return sourceClass_; }
    const std::optional<std::u16string>& Parameters() const { return parameters_; }
    int Line() const { return line_; }
    const std::u16string& File() const { return file_; }

    // One line for standard error: "file:line: SourceClass: Description (parameters)", UTF-8.
    std::string Summary() const;

private:
    std::u16string description_;
    std::u16string sourceClass_;
    std::optional<std::u16string> parameters_;
    int line_;
    std::u16string file_;
};

// Formats the parameter text of an error record (printf-style, no length limit).
std::u16string FormatParams(const char* format, ...) KORV_PRINTF(1, 2);

// Where the error log goes: "ErrorLog.html" in the user's data folder, beside the saved games
// (never the current folder). Empty when the user has no such folder.
std::filesystem::path ErrorLogPath();

// Writes the record as the error log, replacing an older log. Never throws; false when the log
// could not be written.
bool WriteErrorLog(const Exception& error);

// The entry point's last word on a fatal error: the log, one line on standard error that names
// the log's place. Returns the
// exit code the program ends with.
int ReportFatalError(const Exception& error);

// Throws an Exception from the current source line.
#define KORV_THROW(description, sourceClass, parameters)                                                     \
    throw ::Exception(description, sourceClass, parameters, __LINE__, __FILE__)
