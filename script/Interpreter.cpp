// The interpreter: one dispatch loop over the forty instructions of a process's script.
#include <chrono>
#include <thread>

#include "script/APICall.h"
#include "script/Instruction.h"
#include "script/MemoryManager.h"
#include "script/Process.h"
#include "script/Script.h"
#include "script/Streams.h"
#include "script/VirtualMachine.h"

namespace vesk {

namespace {

// Memory words are little-endian whatever the host.
inline Word LoadBytes(const std::uint8_t* p, int width)
{
    switch (width) {
    case 1: return p[0];
    case 2: return static_cast<Word>(p[0] | (p[1] << 8));
    default: return static_cast<Word>(p[0]) | (static_cast<Word>(p[1]) << 8) | (static_cast<Word>(p[2]) << 16) |
                    (static_cast<Word>(p[3]) << 24);
    }
}

inline void StoreBytes(std::uint8_t* p, int width, Word v)
{
    p[0] = static_cast<std::uint8_t>(v);
    if (width >= 2)
        p[1] = static_cast<std::uint8_t>(v >> 8);
    if (width >= 4) {
        p[2] = static_cast<std::uint8_t>(v >> 16);
        p[3] = static_cast<std::uint8_t>(v >> 24);
    }
}

// An entry that disappears without being stored gives its reference back.
inline void Drop(MemoryManager& memory, const StackEntry& e)
{
    if (e.type == ValueType::REF) [[unlikely]]
        memory.Release(e.value);
}

// A new REF entry (not a moved one) takes a reference of its own.
inline void PushOwned(Stack& stack, MemoryManager& memory, Word value, ValueType type)
{
    stack.Push(value, type);
    if (type == ValueType::REF) [[unlikely]]
        memory.AddRef(value);
}

// Pops b, then a, pushes op(a, b). Operands and results that are not REF are combined in place.
template <class Op> inline void Binary(Stack& stack, MemoryManager& memory, Op op)
{
    if (stack.Size() - stack.Floor() >= 2) [[likely]] {
        StackEntry* top = stack.TopSlot();
        StackEntry& a = top[-1];
        const StackEntry b = top[0];
        if (a.type != ValueType::REF && b.type != ValueType::REF) [[likely]] {
            const StackEntry r = op(a, b);
            a = r;
            stack.DropTop();
            if (r.type == ValueType::REF) [[unlikely]]
                memory.AddRef(r.value);
            return;
        }
    }
    const StackEntry b = stack.Pop();
    const StackEntry a = stack.Pop();
    const StackEntry r = op(a, b);
    PushOwned(stack, memory, r.value, r.type);
    Drop(memory, a);
    Drop(memory, b);
}

inline StackEntry Bool(bool v) { return {v ? 1u : 0u, ValueType::BOOL}; }

inline std::int64_t Offset(std::int32_t base, Word operand)
{
    return static_cast<std::int64_t>(base) + static_cast<std::int32_t>(operand);
}

} // namespace

Word Process::Interpret(std::int32_t baseHeight)
{
    Stack& stack = ActiveStack();
    MemoryManager& memory = vm_->Memory();
    std::vector<std::int32_t>& frames = stack.SavedFrames();
    const std::size_t framesBase = frames.size();
    const Instruction* const code = script_->instructions.data();
    const auto count = static_cast<std::int32_t>(script_->instructions.size());
    std::int32_t trace = GetTraceBits();
    std::int32_t depth = 1;
    std::int32_t at = entryAddress;
    Word result = 0;

    const auto traceStack = [&] {
        if (trace & kTraceStack) [[unlikely]]
            GetConsoleStream()->WriteLine(stack.TraceLine());
    };

    try {
        while (at >= 1 && at <= count) {
            const Instruction& in = code[at - 1];
            if (trace & kTraceInstruction) [[unlikely]]
                TraceInstruction(in, at);
            const ValueType tag = TagFromInt(in.type);

            switch (static_cast<Opcode>(in.opcode)) {
            case Opcode::PushStack:
            case Opcode::PushRef: {
                const int width = ValueTypeSize(tag);
                const std::int32_t target = in.opcode == 0 ? block : objectRegister;
                const Word v = LoadBytes(memory.Address(target, Offset(baseRegister, in.operand), width), width);
                PushOwned(stack, memory, v, tag);
                traceStack();
                break;
            }
            case Opcode::PopStack:
            case Opcode::PopRef: {
                if (in.opcode == 1 && in.operand == 0) {
                    Drop(memory, stack.Pop());
                    traceStack();
                    break;
                }
                const int width = ValueTypeSize(tag);
                const std::int32_t target = in.opcode == 1 ? block : objectRegister;
                std::uint8_t* p = memory.Address(target, Offset(baseRegister, in.operand), width);
                const StackEntry e = stack.Pop();
                if (tag == ValueType::REF) {
                    const Word old = LoadBytes(p, 4);
                    StoreBytes(p, 4, e.value);
                    memory.Release(old);
                } else {
                    StoreBytes(p, width, e.value);
                }
                traceStack();
                break;
            }
            case Opcode::GetStack: {
                const StackEntry e = stack.At(static_cast<std::int32_t>(in.operand));
                PushOwned(stack, memory, e.value, tag);
                traceStack();
                break;
            }
            case Opcode::PutStack: {
                const StackEntry e = stack.Pop();
                StackEntry* slot = stack.Slot(static_cast<std::int32_t>(in.operand));
                if (!slot) {
                    Drop(memory, e);
                } else {
                    const StackEntry old = *slot;
                    if (tag == ValueType::REF && e.type != ValueType::REF)
                        memory.AddRef(e.value);
                    *slot = {e.value, tag};
                    if (tag != ValueType::REF)
                        Drop(memory, e);
                    Drop(memory, old);
                }
                traceStack();
                break;
            }
            case Opcode::SetStack:
                PushOwned(stack, memory, in.operand, tag);
                traceStack();
                break;
            case Opcode::ClearStack:
                stack.PopMany(static_cast<std::int32_t>(in.operand), memory);
                traceStack();
                break;
            case Opcode::AddStack:
                stack.PushZeros(static_cast<std::int32_t>(in.operand));
                traceStack();
                break;
            case Opcode::Call:
                frames.push_back(stack.FrameBase());
                stack.Push(static_cast<Word>(in.type), ValueType::NA);
                stack.Push(static_cast<Word>(at), ValueType::NA);
                stack.SetFrameBase(stack.Size() - 2);
                ++depth;
                at = static_cast<std::int32_t>(in.operand);
                continue;
            case Opcode::ExternalCall: {
                if (in.operand >= apiTable.size())
                    throw RunTimeError(E29);
                APICall* api = apiTable[in.operand];
                const std::int32_t n = in.type < 0 ? 0 : in.type;
                frames.push_back(stack.FrameBase());
                stack.Push(static_cast<Word>(n), ValueType::NA);
                stack.Push(in.operand, ValueType::NA);
                stack.SetFrameBase(stack.Size() - 2);
                pc = at;
                StackEntry r;
                {
                    APIContext context(stack, memory, *this, n);
                    api->Call(context);
                    r = context.TakeResult();
                }
                stack.PopMany(static_cast<std::int64_t>(n) + 2, memory);
                stack.SetFrameBase(frames.back());
                frames.pop_back();
                stack.Push(r);
                trace = GetTraceBits(); // the host call may have reconfigured the machine
                break;
            }
            case Opcode::Return: {
                const StackEntry returned = stack.Pop();
                if (--depth <= 0) {
                    stack.TruncateTo(baseHeight, memory);
                    // The engine hands on only the word; nobody holds the reference any more.
                    Drop(memory, returned);
                    result = returned.value;
                    goto finished;
                }
                at = static_cast<std::int32_t>(stack.Pop().value);
                const auto argCount = static_cast<std::int32_t>(stack.Pop().value);
                stack.PopMany(argCount < 0 ? 0 : argCount, memory);
                if (frames.size() > framesBase) {
                    stack.SetFrameBase(frames.back());
                    frames.pop_back();
                } else {
                    stack.ResetFrame(depth <= 1);
                }
                stack.Push(returned);
                break;
            }
            case Opcode::Goto: at = static_cast<std::int32_t>(in.operand); continue;
            case Opcode::IfGoto:
            case Opcode::IfnGoto: {
                const StackEntry e = stack.Pop();
                Drop(memory, e);
                if ((e.value != 0) == (in.opcode == 12)) {
                    at = static_cast<std::int32_t>(in.operand);
                    continue;
                }
                break;
            }
            case Opcode::Add:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return StackEntry{AddValues(a.value, b.value, b.type), b.type};
                });
                break;
            case Opcode::Subtract:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return StackEntry{SubtractValues(a.value, b.value, b.type), b.type};
                });
                break;
            case Opcode::Multiply:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return StackEntry{MultiplyValues(a.value, b.value, b.type), b.type};
                });
                break;
            case Opcode::Divide:
                if (stack.TopValue() == 0)
                    throw RunTimeError(E30);
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return StackEntry{DivideValues(a.value, b.value, b.type), b.type};
                });
                break;
            case Opcode::Modulus:
                if (stack.TopValue() == 0)
                    throw RunTimeError(E30);
                Binary(stack, memory,
                       [](StackEntry a, StackEntry b) { return StackEntry{ModulusValues(a.value, b.value), b.type}; });
                break;
            case Opcode::GreaterThan:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) > ValueAsFloat(b.value, b.type));
                });
                break;
            case Opcode::GreaterEqual:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) >= ValueAsFloat(b.value, b.type));
                });
                break;
            case Opcode::Equal:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) == ValueAsFloat(b.value, b.type));
                });
                break;
            case Opcode::NotEqual:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) != ValueAsFloat(b.value, b.type));
                });
                break;
            case Opcode::LessThan:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) < ValueAsFloat(b.value, b.type));
                });
                break;
            case Opcode::LessEqual:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) <= ValueAsFloat(b.value, b.type));
                });
                break;
            case Opcode::Or:
                Binary(stack, memory, [](StackEntry a, StackEntry b) { return Bool(a.value != 0 || b.value != 0); });
                break;
            case Opcode::And:
                Binary(stack, memory, [](StackEntry a, StackEntry b) { return Bool(a.value != 0 && b.value != 0); });
                break;
            case Opcode::Xor:
                Binary(stack, memory, [](StackEntry a, StackEntry b) { return Bool((a.value != 0) != (b.value != 0)); });
                break;
            case Opcode::Not: {
                const StackEntry e = stack.Pop();
                stack.Push(Bool(e.value == 0));
                Drop(memory, e);
                break;
            }
            case Opcode::Resize: {
                const StackEntry e = stack.Pop();
                const ValueType to = tag;
                PushOwned(stack, memory, ConvertValue(e.value, TagFromInt(static_cast<std::int32_t>(in.operand)), to),
                          to);
                Drop(memory, e);
                break;
            }
            case Opcode::Alloc: {
                const std::int32_t handle = memory.Allocate(static_cast<std::int32_t>(in.operand));
                PushOwned(stack, memory, static_cast<Word>(handle), ValueType::REF);
                break;
            }
            case Opcode::Free: memory.Free(static_cast<std::int32_t>(stack.Pop().value)); break;
            case Opcode::SetRef: {
                const StackEntry e = stack.Pop();
                if (e.value != 0)
                    memory.Release(e.value);
                objectRegister = static_cast<std::int32_t>(e.value);
                break;
            }
            case Opcode::ClearAdd: baseRegister = 0; break;
            case Opcode::IncAdd:
            case Opcode::DecAdd: {
                const StackEntry e = stack.Pop();
                Drop(memory, e);
                const Word base = static_cast<Word>(baseRegister);
                baseRegister = static_cast<std::int32_t>(in.opcode == 36 ? base + e.value : base - e.value);
                break;
            }
            case Opcode::Dout: {
                const StackEntry e = stack.Pop();
                std::string text;
                if ((e.type == ValueType::STR || e.type == ValueType::REF) && e.value < static_cast<Word>(memory.Capacity()) &&
                    memory.Lookup(static_cast<std::int32_t>(e.value)))
                    text = memory.ReadString(static_cast<std::int32_t>(e.value));
                else
                    FormatValue(text, e.value, e.type);
                Drop(memory, e);
                GetConsoleStream()->WriteLine(text);
                break;
            }
            case Opcode::Sleep: {
                const StackEntry e = stack.Pop();
                Drop(memory, e);
                const auto ms = static_cast<std::int32_t>(e.value);
                if (ms > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                break;
            }
            case Opcode::VirtualCall:
            default: throw RunTimeError(E31);
            }
            ++at;
        }
    } catch (RunTimeError& error) {
        if (error.label == 0)
            error.label = at;
        pc = at;
        frames.resize(framesBase);
        throw;
    } catch (...) {
        pc = at;
        frames.resize(framesBase);
        throw;
    }

finished:
    pc = at;
    frames.resize(framesBase);
    return result;
}

} // namespace vesk
