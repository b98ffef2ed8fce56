// The instruction record and the forty opcodes of the interpreter.
#pragma once

#include <cstdint>

#include "script/Value.h"

namespace vesk {

enum class Opcode : std::int32_t
{
    PushStack = 0,
    PopStack = 1,
    GetStack = 2,
    PutStack = 3,
    SetStack = 4,
    ClearStack = 5,
    AddStack = 6,
    Call = 7,
    VirtualCall = 8,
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
    Resize = 29,
    Alloc = 30,
    Free = 31,
    SetRef = 32,
    PushRef = 33,
    PopRef = 34,
    ClearAdd = 35,
    IncAdd = 36,
    DecAdd = 37,
    Dout = 38,
    Sleep = 39,
};

constexpr int kOpcodeCount = 40;

// One instruction line. The type field is a tag, except for call and external_call (the
// argument count) and resize (the target tag). Instructions are numbered from 1.
struct Instruction
{
    std::int32_t opcode = 0;
    Word operand = 0;
    std::int32_t type = 0;
};

} // namespace vesk
