// The compiler's error: one message and the source line it was found on.
#pragma once

#include <string>

#include "script/Exceptions.h"

namespace vesk::vesk_compile {

// Raised for every fault in a source (always E35, severity medium); it ends the compilation.
// Link and writer errors carry line 0. Thrown by value.
class CompileError : public VeskExcep
{
public:
    CompileError(std::string text, int line)
        : VeskExcep(E35, Severity::Medium), text_(std::move(text)), line_(line)
    {
    }

    const std::string& Text() const { return text_; }
    int Line() const { return line_; }

    // "Error at line no. %d: %s\n", cut to 255 characters.
    std::string ReportLine() const override;
    // Writes the report line to the console stream whatever the rethrow switch; never throws.
    void Report() const;
    [[noreturn]] void Rethrow() const override { throw *this; }

private:
    std::string text_;
    int line_;
};

} // namespace vesk::vesk_compile
