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
    if (width == 4) [[likely]]
        return static_cast<Word>(p[0]) | (static_cast<Word>(p[1]) << 8) | (static_cast<Word>(p[2]) << 16) |
               (static_cast<Word>(p[3]) << 24);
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

// The address of one block, kept while no block's storage went away (the memory manager's
// generation is unchanged), so that the variable accesses of a loop skip the handle look-up.
struct BlockCache
{
    std::uint64_t generation = ~0ull;
    std::int32_t handle = -1;
    std::uint8_t* data = nullptr;
    std::int64_t size = 0;

    [[gnu::always_inline]] std::uint8_t* Address(const MemoryManager& memory, std::int32_t h, std::int64_t offset,
                                                 int width)
    {
        if (generation != memory.Generation() || handle != h) [[unlikely]] {
            const MemoryBlock* b = memory.Lookup(h);
            if (!b)
                throw RunTimeError(E25);
            generation = memory.Generation();
            handle = h;
            data = b->data.get();
            size = b->size;
        }
        if (offset < 0 || offset + width > size) [[unlikely]]
            throw RunTimeError(E25);
        return data + offset;
    }
};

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
    BlockCache processBlock;
    BlockCache objectBlock;

    const auto traceStack = [&] {
        if (trace & kTraceStack) [[unlikely]]
            GetConsoleStream()->WriteLine(stack.TraceLine());
    };

    // Threaded dispatch: every handler ends in its own indirect jump to the next handler, which
    // the branch predictor learns per instruction pair. Opcodes outside 0..39 go to L_Unknown.
    static const void* const kHandlers[kOpcodeCount + 1] = {
        &&L_PushStack, &&L_PopStack, &&L_GetStack, &&L_PutStack, &&L_SetStack, &&L_ClearStack, &&L_AddStack,
        &&L_Call, &&L_VirtualCall, &&L_ExternalCall, &&L_Return, &&L_Goto, &&L_IfGoto, &&L_IfnGoto, &&L_Add,
        &&L_Subtract, &&L_Multiply, &&L_Divide, &&L_Modulus, &&L_GreaterThan, &&L_GreaterEqual, &&L_Equal,
        &&L_NotEqual, &&L_LessThan, &&L_LessEqual, &&L_Or, &&L_And, &&L_Xor, &&L_Not, &&L_Resize, &&L_Alloc,
        &&L_Free, &&L_SetRef, &&L_PushRef, &&L_PopRef, &&L_ClearAdd, &&L_IncAdd, &&L_DecAdd, &&L_Dout, &&L_Sleep,
        &&L_Unknown};
    const Instruction* in = nullptr;
    ValueType tag = ValueType::NA;

#define DISPATCH()                                                                                                     \
    do {                                                                                                               \
        if (at < 1 || at > count) [[unlikely]]                                                                         \
            goto finished;                                                                                             \
        in = code + (at - 1);                                                                                          \
        if (trace & kTraceInstruction) [[unlikely]]                                                                    \
            TraceInstruction(*in, at);                                                                                 \
        tag = TagFromInt(in->type);                                                                                    \
        goto* kHandlers[static_cast<std::uint32_t>(in->opcode) < kOpcodeCount ? in->opcode : kOpcodeCount];            \
    } while (0)
#define NEXT()                                                                                                         \
    do {                                                                                                               \
        ++at;                                                                                                          \
        DISPATCH();                                                                                                    \
    } while (0)

    try {
        {
            DISPATCH();
            L_PushStack:
            L_PushRef: {
                const int width = ValueTypeSize(tag);
                const std::int64_t offset = Offset(baseRegister, in->operand);
                const Word v = LoadBytes(in->opcode == 0 ? processBlock.Address(memory, block, offset, width)
                                                         : objectBlock.Address(memory, objectRegister, offset, width),
                                         width);
                PushOwned(stack, memory, v, tag);
                traceStack();
                NEXT();
            }
            L_PopStack:
            L_PopRef: {
                if (in->opcode == 1 && in->operand == 0) {
                    Drop(memory, stack.Pop());
                    traceStack();
                    NEXT();
                }
                const int width = ValueTypeSize(tag);
                const std::int64_t offset = Offset(baseRegister, in->operand);
                std::uint8_t* p = in->opcode == 1 ? processBlock.Address(memory, block, offset, width)
                                                  : objectBlock.Address(memory, objectRegister, offset, width);
                const StackEntry e = stack.Pop();
                if (tag == ValueType::REF) {
                    const Word old = LoadBytes(p, 4);
                    StoreBytes(p, 4, e.value);
                    memory.Release(old);
                } else {
                    StoreBytes(p, width, e.value);
                }
                traceStack();
                NEXT();
            }
            L_GetStack: {
                const StackEntry e = stack.At(static_cast<std::int32_t>(in->operand));
                PushOwned(stack, memory, e.value, tag);
                traceStack();
                NEXT();
            }
            L_PutStack: {
                const StackEntry e = stack.Pop();
                StackEntry* slot = stack.Slot(static_cast<std::int32_t>(in->operand));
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
                NEXT();
            }
            L_SetStack:
                PushOwned(stack, memory, in->operand, tag);
                traceStack();
                NEXT();
            L_ClearStack:
                stack.PopMany(static_cast<std::int32_t>(in->operand), memory);
                traceStack();
                NEXT();
            L_AddStack:
                stack.PushZeros(static_cast<std::int32_t>(in->operand));
                traceStack();
                NEXT();
            L_Call:
                frames.push_back(stack.FrameBase());
                stack.Push(static_cast<Word>(in->type), ValueType::NA);
                stack.Push(static_cast<Word>(at), ValueType::NA);
                stack.SetFrameBase(stack.Size() - 2);
                ++depth;
                at = static_cast<std::int32_t>(in->operand);
                DISPATCH();
            L_ExternalCall: {
                if (in->operand >= apiTable.size())
                    throw RunTimeError(E29);
                APICall* api = apiTable[in->operand];
                const std::int32_t n = in->type < 0 ? 0 : in->type;
                frames.push_back(stack.FrameBase());
                stack.Push(static_cast<Word>(n), ValueType::NA);
                stack.Push(in->operand, ValueType::NA);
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
                NEXT();
            }
            L_Return: {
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
                NEXT();
            }
            L_Goto: at = static_cast<std::int32_t>(in->operand); DISPATCH();
            L_IfGoto:
            L_IfnGoto: {
                const StackEntry e = stack.Pop();
                Drop(memory, e);
                if ((e.value != 0) == (in->opcode == 12)) {
                    at = static_cast<std::int32_t>(in->operand);
                    DISPATCH();
                }
                NEXT();
            }
            L_Add:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return StackEntry{AddValues(a.value, b.value, b.type), b.type};
                });
                NEXT();
            L_Subtract:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return StackEntry{SubtractValues(a.value, b.value, b.type), b.type};
                });
                NEXT();
            L_Multiply:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return StackEntry{MultiplyValues(a.value, b.value, b.type), b.type};
                });
                NEXT();
            L_Divide:
                if (stack.TopValue() == 0)
                    throw RunTimeError(E30);
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return StackEntry{DivideValues(a.value, b.value, b.type), b.type};
                });
                NEXT();
            L_Modulus:
                if (stack.TopValue() == 0)
                    throw RunTimeError(E30);
                Binary(stack, memory,
                       [](StackEntry a, StackEntry b) { return StackEntry{ModulusValues(a.value, b.value), b.type}; });
                NEXT();
            L_GreaterThan:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) > ValueAsFloat(b.value, b.type));
                });
                NEXT();
            L_GreaterEqual:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) >= ValueAsFloat(b.value, b.type));
                });
                NEXT();
            L_Equal:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) == ValueAsFloat(b.value, b.type));
                });
                NEXT();
            L_NotEqual:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) != ValueAsFloat(b.value, b.type));
                });
                NEXT();
            L_LessThan:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) < ValueAsFloat(b.value, b.type));
                });
                NEXT();
            L_LessEqual:
                Binary(stack, memory, [](StackEntry a, StackEntry b) {
                    return Bool(ValueAsFloat(a.value, b.type) <= ValueAsFloat(b.value, b.type));
                });
                NEXT();
            L_Or:
                Binary(stack, memory, [](StackEntry a, StackEntry b) { return Bool(a.value != 0 || b.value != 0); });
                NEXT();
            L_And:
                Binary(stack, memory, [](StackEntry a, StackEntry b) { return Bool(a.value != 0 && b.value != 0); });
                NEXT();
            L_Xor:
                Binary(stack, memory, [](StackEntry a, StackEntry b) { return Bool((a.value != 0) != (b.value != 0)); });
                NEXT();
            L_Not: {
                const StackEntry e = stack.Pop();
                stack.Push(Bool(e.value == 0));
                Drop(memory, e);
                NEXT();
            }
            L_Resize: {
                const StackEntry e = stack.Pop();
                const ValueType to = tag;
                PushOwned(stack, memory, ConvertValue(e.value, TagFromInt(static_cast<std::int32_t>(in->operand)), to),
                          to);
                Drop(memory, e);
                NEXT();
            }
            L_Alloc: {
                const std::int32_t handle = memory.Allocate(static_cast<std::int32_t>(in->operand));
                PushOwned(stack, memory, static_cast<Word>(handle), ValueType::REF);
                NEXT();
            }
            L_Free: memory.Free(static_cast<std::int32_t>(stack.Pop().value)); NEXT();
            L_SetRef: {
                const StackEntry e = stack.Pop();
                if (e.value != 0)
                    memory.Release(e.value);
                objectRegister = static_cast<std::int32_t>(e.value);
                NEXT();
            }
            L_ClearAdd: baseRegister = 0; NEXT();
            L_IncAdd:
            L_DecAdd: {
                const StackEntry e = stack.Pop();
                Drop(memory, e);
                const Word base = static_cast<Word>(baseRegister);
                baseRegister = static_cast<std::int32_t>(in->opcode == 36 ? base + e.value : base - e.value);
                NEXT();
            }
            L_Dout: {
                const StackEntry e = stack.Pop();
                std::string text;
                if ((e.type == ValueType::STR || e.type == ValueType::REF) && e.value < static_cast<Word>(memory.Capacity()) &&
                    memory.Lookup(static_cast<std::int32_t>(e.value)))
                    text = memory.ReadString(static_cast<std::int32_t>(e.value));
                else
                    FormatValue(text, e.value, e.type);
                Drop(memory, e);
                GetConsoleStream()->WriteLine(text);
                NEXT();
            }
            L_Sleep: {
                const StackEntry e = stack.Pop();
                Drop(memory, e);
                const auto ms = static_cast<std::int32_t>(e.value);
                if (ms > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                NEXT();
            }
        L_VirtualCall:
        L_Unknown:
            throw RunTimeError(E31);
            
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

#undef NEXT
#undef DISPATCH

finished:
    pc = at;
    frames.resize(framesBase);
    return result;
}

} // namespace vesk
