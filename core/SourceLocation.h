// The file and line of a call, taken as a default argument at the caller's side.
//
// std::source_location would do, but libstdc++ 12 offers it only to compilers that have
// __builtin_source_location, which clang gained later than the fuzz builds use. The two builtins
// below exist in every gcc and clang the project builds with and give the same texts.
#pragma once

class SourceLocation
{
public:
    // The place of the call that takes this default argument.
    static constexpr SourceLocation Current(const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        return SourceLocation(file, line);
    }

    constexpr const char* FileName() const { return file_; }
    constexpr int Line() const { return line_; }

private:
    constexpr SourceLocation(const char* file, int line) : file_(file), line_(line) {}

    const char* file_;
    int line_;
};
