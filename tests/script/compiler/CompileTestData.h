// Small helpers shared by the compiler tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/compiler/Compiler.h"

namespace vesk::vesk_compile::testing {

// The outcome of compiling one source held in memory.
struct Result
{
    bool ok = false;
    std::string text; // the assembly text when ok
    std::string message;
    int line = -1;
};

inline Result CompileSource(const std::string& source, bool memSize = false)
{
    Compiler compiler;
    compiler.SetWriteMemSize(memSize);
    Result result;
    result.ok = compiler.CompileText(source, result.text);
    if (const auto& error = compiler.LastError()) {
        result.message = error->Text();
        result.line = error->Line();
    }
    return result;
}

// The lines of an assembly text, split at CR LF.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            if (start < text.size())
                lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

// The instruction lines (after "@end" and its blank line), without their numbers.
inline std::vector<std::string> Instructions(const std::string& text)
{
    std::vector<std::string> out;
    bool code = false;
    for (const std::string& line : Lines(text)) {
        if (code && !line.empty())
            out.push_back(line.substr(line.find("  ") + 2));
        if (line == "@end")
            code = true;
    }
    return out;
}

// The directive lines that begin with the given directive name.
inline std::vector<std::string> Directives(const std::string& text, const std::string& name)
{
    std::vector<std::string> out;
    for (const std::string& line : Lines(text)) {
        if (line.compare(0, name.size() + 1, name + "\t") == 0)
            out.push_back(line);
    }
    return out;
}

} // namespace vesk::vesk_compile::testing
