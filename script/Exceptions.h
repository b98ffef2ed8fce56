// The engine's error family: one table of numbered messages, report lines, the rethrow switch.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace vesk {

// Index into the message table; E10, E20 and E27 are kept for numbering but never raised.
enum ErrorCode : std::int32_t
{
    E0,
    E1,
    E2,
    E3,
    E4,
    E5,
    E6,
    E7,
    E8,
    E9,
    E10,
    E11,
    E12,
    E13,
    E14,
    E15,
    E16,
    E17,
    E18,
    E19,
    E20,
    E21,
    E22,
    E23,
    E24,
    E25,
    E26,
    E27,
    E28,
    E29,
    E30,
    E31,
    E32,
    E33,
    E34,
    E35,
    E36, // a run went past its bound of steps or of sleep (VMSettings)
};
constexpr int kErrorCount = 37;

enum class Severity : std::int32_t
{
    High = 0,
    Medium = 1,
    Low = 2,
    VLow = 3,
};

// The message of a code; "" outside the table.
const char* ErrorMessage(std::int32_t code);
const char* SeverityWord(Severity severity);

// Process-wide state shared by every virtual machine, set from the host's thread while no script
// runs. The rethrow switch starts on, so an error raised before any VM exists reaches the host.
bool GetRethrow();
// Returns the previous state (the compiler turns the switch off for its run and puts it back).
bool SetRethrow(bool on);
std::int32_t GetTraceBits();
void SetTraceBits(std::int32_t bits);

// Base of every engine error. Thrown by value, caught by const reference. A catcher calls
// Report: with the rethrow switch on the error is thrown on (as its own class), otherwise its
// report line goes to the console stream and the host carries on.
class VeskExcep : public std::exception
{
public:
    explicit VeskExcep(ErrorCode errorCode, Severity errorSeverity = Severity::High);
    ~VeskExcep() override = default;

    void Report() const;
    // The one line that Report writes when the rethrow switch is off (at most 255 characters).
    virtual std::string ReportLine() const;
    [[noreturn]] virtual void Rethrow() const { throw *this; }
    const char* what() const noexcept override { return message.c_str(); }

    std::int32_t code;
    std::string message;
    Severity severity;
};

// Errors of the machine itself: memory, files, registration, look-ups.
class VMExcep : public VeskExcep
{
public:
    explicit VMExcep(ErrorCode errorCode) : VeskExcep(errorCode) {}
    [[noreturn]] void Rethrow() const override { throw *this; }
};

// Errors of the assembly text, with the 1-based line (0 where none is known) and the source name.
class SyntaxError : public VeskExcep
{
public:
    SyntaxError(ErrorCode errorCode, std::int32_t lineNumber, std::string fileName)
        : VeskExcep(errorCode), line(lineNumber), file(std::move(fileName))
    {
    }
    std::string ReportLine() const override;
    [[noreturn]] void Rethrow() const override { throw *this; }

    std::int32_t line;
    std::string file;
};

// Errors while a script runs. label is the program counter of the failing instruction, filled in
// as the error leaves the interpreter; 0 for errors raised outside a run.
class RunTimeError : public VeskExcep
{
public:
    explicit RunTimeError(ErrorCode errorCode, std::int32_t pcLabel = 0)
        : VeskExcep(errorCode), label(pcLabel)
    {
    }
    std::string ReportLine() const override;
    [[noreturn]] void Rethrow() const override { throw *this; }

    std::int32_t label;
};

} // namespace vesk
