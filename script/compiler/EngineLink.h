// What the compiler takes from the script engine: type tags and their names, literal kinds,
// mnemonics, the standard host-call names, and the file and console streams.
#pragma once

#include <string>
#include <string_view>

#include "script/Value.h"

namespace vesk::vesk_compile {

// Type tags of the engine's values.
using Tag = vesk::ValueType;

// The tag's assembly name ("INT", "FLT", ...), its source name ("int", "float", ..., "void" for
// NA) and the bytes it occupies in a memory block.
inline std::string_view AssemblyTypeName(Tag tag)
{
    return GetTypeTagName(tag);
}
inline std::string_view SourceTypeName(Tag tag)
{
    return GetSourceTypeName(tag);
}
inline int TypeWidth(Tag tag)
{
    return ValueTypeSize(tag);
}

// The literal kind the loader will read a set_stack operand as: INT or FLT for numbers.
inline Tag GuessNumberType(std::string_view text)
{
    return GuessLiteralType(text);
}

// Instruction opcodes the compiler emits; the numbers are the engine's.
enum class Op : int
{
    PushStack = 0,
    PopStack = 1,
    SetStack = 4,
    ClearStack = 5,
    Call = 7,
    ExternalCall = 9,
    Return = 10,
    Goto = 11,
    IfGoto = 12,
    IfnGoto = 13,
    Add = 14,
    Subtract = 15,
    Multiply = 16,
    Divide = 17,
    Modulus = 18,
    GreaterThan = 19,
    GreaterEqual = 20,
    Equal = 21,
    NotEqual = 22,
    LessThan = 23,
    LessEqual = 24,
    Or = 25,
    And = 26,
    Xor = 27,
    Not = 28,
    Dout = 38,
};

inline std::string_view Mnemonic(Op op)
{
    return GetMnemonic(static_cast<int>(op));
}

// The engine's standard host calls that every compiled script imports after its own imports.
constexpr int kStandardApiCount = 14;
std::string_view StandardApiName(int index);

// Engine errors (VMExcep E1 and the like) pass through. The compiler's I/O goes through the engine's
// installed streams, so a host that installs its own file or console stream sees the compiler's reads, writes
// and messages too. A source larger than maxBytes is refused before it is read.
std::string ReadSourceFile(const std::string& path, std::size_t maxBytes);
void WriteOutputFile(const std::string& path, std::string_view text);
void WriteConsoleLine(const std::string& line);

// The engine's rethrow switch: the compiler turns it off for its run and puts it back after.
bool SetRethrow(bool on);

} // namespace vesk::vesk_compile
