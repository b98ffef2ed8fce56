// The interpreter: one dispatch loop over the forty instructions of a process's script.
// A script's instructions are decoded once (and again whenever they change) into slots that
// hold the handler and the operands resolved (Decoder.h). Common sequences of instructions are
// executed by one fused handler. A fused handler first checks everything the single
// instructions would check (bounds, stack room, a zero divisor, reference-counted tags); when
// anything would fail or differ, it runs the first instruction alone instead, so errors, their
// labels and every effect stay those of the single instructions. A jump into the middle of a
// fused sequence lands on that instruction's own slot. Tracing runs every instruction alone.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <thread>

#include "script/APICall.h"
#include "script/Decoder.h"
#include "script/Instruction.h"
#include "script/MemoryManager.h"
#include "script/Process.h"
#include "script/Script.h"
#include "script/Streams.h"
#include "script/VirtualMachine.h"

namespace vesk {

namespace {

// Each operation's result from the operands a and b, and the check that sends a zero divisor
// to the single instruction (which raises the error).
#define VESK_I(v) static_cast<std::int32_t>(v)
// The operand words carry a float as its bit pattern. These expressions name a and b directly, so
// a handler must have both in scope under those names before it expands one.
#define VESK_F(v) WordToFloat(v)
// Truth values are exactly 1 or 0, the same words that Bool gives the single instructions.
#define VESK_B(v) ((v) ? 1u : 0u)
// Words are unsigned, so integer sums wrap without undefined behaviour: 0xffffffff + 1 is 0, which
// is -1 + 1 read as signed.
#define VESK_EXPR_AddI (a + b)
#define VESK_EXPR_AddF FloatToWord(VESK_F(a) + VESK_F(b))
#define VESK_EXPR_SubI (a - b)
#define VESK_EXPR_SubF FloatToWord(VESK_F(a) - VESK_F(b))
#define VESK_EXPR_MulI (a * b)
#define VESK_EXPR_MulF FloatToWord(VESK_F(a) * VESK_F(b))
#define VESK_EXPR_DivI DivideValues(a, b, ValueType::INT)
#define VESK_EXPR_DivF FloatToWord(VESK_F(a) / VESK_F(b))
#define VESK_EXPR_Mod ModulusValues(a, b)
// The cast to signed matters for order: as unsigned words 0xffffffff > 1 would hold, while -1 > 1
// does not.
#define VESK_EXPR_GtI VESK_B(VESK_I(a) > VESK_I(b))
#define VESK_EXPR_GtF VESK_B(VESK_F(a) > VESK_F(b))
#define VESK_EXPR_GeI VESK_B(VESK_I(a) >= VESK_I(b))
#define VESK_EXPR_GeF VESK_B(VESK_F(a) >= VESK_F(b))
#define VESK_EXPR_EqI VESK_B(VESK_I(a) == VESK_I(b))
#define VESK_EXPR_EqF VESK_B(VESK_F(a) == VESK_F(b))
#define VESK_EXPR_NeI VESK_B(VESK_I(a) != VESK_I(b))
#define VESK_EXPR_NeF VESK_B(VESK_F(a) != VESK_F(b))
#define VESK_EXPR_LtI VESK_B(VESK_I(a) < VESK_I(b))
#define VESK_EXPR_LtF VESK_B(VESK_F(a) < VESK_F(b))
#define VESK_EXPR_LeI VESK_B(VESK_I(a) <= VESK_I(b))
#define VESK_EXPR_LeF VESK_B(VESK_F(a) <= VESK_F(b))
// The logical operations ask only whether a word is zero. With 2 and 4, And gives 1 here, where a
// bitwise and would give 0.
#define VESK_EXPR_Or VESK_B(a != 0 || b != 0)
#define VESK_EXPR_And VESK_B(a != 0 && b != 0)
#define VESK_EXPR_Xor VESK_B((a != 0) != (b != 0))
// The test is on the raw word, as in the single divide: 0.0 has all bits clear and is caught,
// while -0.0 is 0x80000000 and goes on to the division.
#define VESK_NONZERO_DIVISOR                                                                                 \
    if (b == 0) [[unlikely]]                                                                                 \
    goto* o.plain
// A comparison reads its left operand by its own tag. The decoder fuses only operands of one kind
// (both integers or both floats); a left operand taken from the stack is checked as it runs.
#define VESK_LEFT_INT(IS_TOP)                                                                                \
    if ((IS_TOP) && IsFloatTag(stack.TopSlot()->type)) [[unlikely]]                                          \
    goto* o.plain
#define VESK_LEFT_FLOAT(IS_TOP)                                                                              \
    if ((IS_TOP) && !IsFloatTag(stack.TopSlot()->type)) [[unlikely]]                                         \
    goto* o.plain
#define VESK_GUARD_DivI(IS_TOP) VESK_NONZERO_DIVISOR
#define VESK_GUARD_DivF(IS_TOP) VESK_NONZERO_DIVISOR
#define VESK_GUARD_Mod(IS_TOP) VESK_NONZERO_DIVISOR
// Arithmetic takes the right operand's tag for both sides, so the left entry's tag cannot change
// the result and needs no check. The empty guards exist because the handler macros paste a guard
// name for each operation.
#define VESK_GUARD_AddI(IS_TOP)
#define VESK_GUARD_AddF(IS_TOP)
#define VESK_GUARD_SubI(IS_TOP)
#define VESK_GUARD_SubF(IS_TOP)
#define VESK_GUARD_MulI(IS_TOP)
#define VESK_GUARD_MulF(IS_TOP)
#define VESK_GUARD_GtI(IS_TOP) VESK_LEFT_INT(IS_TOP)
#define VESK_GUARD_GtF(IS_TOP) VESK_LEFT_FLOAT(IS_TOP)
#define VESK_GUARD_GeI(IS_TOP) VESK_LEFT_INT(IS_TOP)
#define VESK_GUARD_GeF(IS_TOP) VESK_LEFT_FLOAT(IS_TOP)
#define VESK_GUARD_EqI(IS_TOP) VESK_LEFT_INT(IS_TOP)
#define VESK_GUARD_EqF(IS_TOP) VESK_LEFT_FLOAT(IS_TOP)
#define VESK_GUARD_NeI(IS_TOP) VESK_LEFT_INT(IS_TOP)
#define VESK_GUARD_NeF(IS_TOP) VESK_LEFT_FLOAT(IS_TOP)
#define VESK_GUARD_LtI(IS_TOP) VESK_LEFT_INT(IS_TOP)
#define VESK_GUARD_LtF(IS_TOP) VESK_LEFT_FLOAT(IS_TOP)
#define VESK_GUARD_LeI(IS_TOP) VESK_LEFT_INT(IS_TOP)
#define VESK_GUARD_LeF(IS_TOP) VESK_LEFT_FLOAT(IS_TOP)
#define VESK_GUARD_Or(IS_TOP)
#define VESK_GUARD_And(IS_TOP)
#define VESK_GUARD_Xor(IS_TOP)

// Memory words are little-endian whatever the host. A word is moved in one access: a word
// stored byte by byte and read back at once would stall the read until the bytes land.
inline Word LoadBytes(const std::uint8_t* p, int width)
{
    if (width == 4) [[likely]] {
        // memcpy allows any alignment, which script addresses do not promise; on a big-endian host
        // the bytes are put together by shifts instead.
        if constexpr (std::endian::native == std::endian::little) {
            Word w;
            std::memcpy(&w, p, 4);
            return w;
        }
        return static_cast<Word>(p[0]) | (static_cast<Word>(p[1]) << 8) | (static_cast<Word>(p[2]) << 16) |
               (static_cast<Word>(p[3]) << 24);
    }
    switch (width) {
    case 1:
        return p[0];
    case 2:
        // Narrow values are widened with zeros, not with their sign: the bytes ff ff read as
        // 65535.
        return static_cast<Word>(p[0] | (p[1] << 8));
    default:
        return static_cast<Word>(p[0]) | (static_cast<Word>(p[1]) << 8) | (static_cast<Word>(p[2]) << 16) |
               (static_cast<Word>(p[3]) << 24);
    }
}

// A narrow store keeps the low bytes and leaves the neighbouring ones alone: 0x1234 at width 1
// writes only 34. The caller must have checked that width bytes fit at p.
inline void StoreBytes(std::uint8_t* p, int width, Word v)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (width >= 4) [[likely]] {
            std::memcpy(p, &v, 4);
            return;
        }
    }
    // Narrow widths come here on any host, and full words too on a big-endian one; byte by byte,
    // the result is the same little-endian layout.
    p[0] = static_cast<std::uint8_t>(v);
    if (width >= 2)
        p[1] = static_cast<std::uint8_t>(v >> 8);
    if (width >= 4) {
        p[2] = static_cast<std::uint8_t>(v >> 16);
        p[3] = static_cast<std::uint8_t>(v >> 24);
    }
}

// 0.0 plus the float w, as the add computes it. A normal number plus zero is itself, so only
// zeros, subnormals, infinities and NaNs take the float add: the value of a loop's float
// variable does not wait for an add that cannot change it.
inline Word ZeroPlus(Word w)
{
    // 1.5 is 0x3fc00000, whose exponent bits are neither all clear nor all set, so it is returned
    // as it is. -0.0 is 0x80000000 with a zero exponent; the add turns it into +0.0, so the word
    // changes to 0.
    const Word exponent = w & 0x7f800000u;
    if (exponent == 0 || exponent == 0x7f800000u) [[unlikely]]
        return FloatToWord(0.0f + WordToFloat(w));
    return w;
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
    // The push comes first: if a full stack makes it throw, the reference count has not been
    // raised for an entry that does not exist.
    stack.Push(value, type);
    if (type == ValueType::REF) [[unlikely]]
        memory.AddRef(value);
}

// Pops b, then a, pushes op(a, b). Operands and results that are not REF are combined in place.
template <class Op> inline void Binary(Stack& stack, MemoryManager& memory, Op op)
{
    // Only entries above the floor may be used by this code; with fewer than two of them the pops
    // below deal with the shortage.
    if (stack.Size() - stack.Floor() >= 2) [[likely]] {
        StackEntry* top = stack.TopSlot();
        StackEntry& a = top[-1];
        const StackEntry b = top[0];
        if (a.type != ValueType::REF && b.type != ValueType::REF) [[likely]] {
            // The result is complete before a is overwritten, and b is a copy, so lowering the
            // stack cannot disturb either operand.
            const StackEntry r = op(a, b);
            a = r;
            stack.DropTop();
            if (r.type == ValueType::REF) [[unlikely]]
                memory.AddRef(r.value);
            return;
        }
    }
    // With a REF operand the order is what matters: the result takes its reference before the
    // operands give theirs back, so a block that both share does not run out of references in
    // between.
    const StackEntry b = stack.Pop();
    const StackEntry a = stack.Pop();
    const StackEntry r = op(a, b);
    PushOwned(stack, memory, r.value, r.type);
    Drop(memory, a);
    Drop(memory, b);
}

// Stack::PopMany, with the common short counts done in place.
[[gnu::always_inline]] inline void PopEntries(Stack& stack, MemoryManager& memory, std::int64_t count)
{
    // Zero, negative and larger counts, and a stack that holds too few entries, are all left to
    // PopMany.
    if (count > 0 && count <= 4 && stack.Size() - stack.Floor() >= count) [[likely]] {
        for (; count > 0; --count) {
            const StackEntry e = stack.TopSlot()[0];
            stack.DropTop();
            Drop(memory, e);
        }
        return;
    }
    stack.PopMany(count, memory);
}

inline StackEntry Bool(bool v)
{
    return {v ? 1u : 0u, ValueType::BOOL};
}

// The address of one block, kept while no block's storage went away (the memory manager's
// generation is unchanged), so that the variable accesses of a loop skip the handle look-up.
struct BlockCache
{
    // No block has been looked up yet: handle -1 and the all-ones generation make the first access
    // go through Refresh.
    std::uint64_t generation = ~0ull;
    std::int32_t handle = -1;
    std::uint8_t* data = nullptr;
    std::int64_t size = 0;

    // False when the handle names no block.
    bool Refresh(const MemoryManager& memory, std::int32_t h)
    {
        // The range is tested before Lookup, so a handle a script made up ends as a refusal and
        // not as a read outside the table.
        if (h < 0 || h >= memory.Capacity())
            return false;
        const MemoryBlock* b = memory.Lookup(h);
        if (!b)
            return false;
        // The fields change only once the block is known to exist, so a failed look-up leaves the
        // former entry whole.
        generation = memory.Generation();
        handle = h;
        data = b->data.get();
        size = b->size;
        return true;
    }
    [[gnu::always_inline]] std::uint8_t* Address(const MemoryManager& memory, std::int32_t h,
                                                 std::int64_t offset, int width)
    {
        // Both parts of the key are needed: the generation notices storage that went away, the
        // handle notices that set_ref or a host call chose another block.
        if (generation != memory.Generation() || handle != h) [[unlikely]] {
            if (!Refresh(memory, h))
                throw RunTimeError(E25);
        }
        // The offset is 64 bits wide, so adding the width cannot wrap. In a block of 16 bytes a
        // word fits at offset 12 but not at 13, and a single byte still fits at 15.
        if (offset < 0 || offset + width > size) [[unlikely]]
            throw RunTimeError(E25);
        return data + offset;
    }
    // As Address, but null where Address throws.
    [[gnu::always_inline]] std::uint8_t* TryAddress(const MemoryManager& memory, std::int32_t h,
                                                    std::int64_t offset, int width)
    {
        if (generation != memory.Generation() || handle != h) [[unlikely]] {
            if (!Refresh(memory, h))
                return nullptr;
        }
        if (offset < 0 || offset + width > size) [[unlikely]]
            return nullptr;
        return data + offset;
    }
};

// The process block's storage for the fused handlers, size 0 when it is missing. Returned by
// value, so that the interpreter's copies stay its own (nothing can write to them behind it).
struct VarView
{
    std::uint8_t* data;
    std::int64_t size;
};

// The check that calls this is expanded in many handlers while the look-up itself is rare, so it
// stays out of line. A size of 0 stands for a bad handle or a missing block, and callers must look
// at the size before they use the pointer.
[[gnu::noinline]] VarView LookUpVars(const MemoryManager& memory, std::int32_t block)
{
    if (block < 0 || block >= memory.Capacity())
        return {nullptr, 0};
    const MemoryBlock* b = memory.Lookup(block);
    if (!b)
        return {nullptr, 0};
    return {b->data.get(), b->size};
}

// The operand is a signed displacement, and both parts are widened before the sum: base 8 with
// operand 0xfffffffc gives 4, and large values give an offset that the bounds check can refuse
// instead of a wrapped one.
inline std::int64_t Offset(std::int32_t base, Word operand)
{
    return static_cast<std::int64_t>(base) + static_cast<std::int32_t>(operand);
}

} // namespace

// Runs from entryAddress until the outermost return, or until control lands outside the
// instructions. The outermost return gives its word as the result and cuts the stack back to
// baseHeight; the other way of ending gives 0. The base register is worked on as a local copy, so
// it must be written back before a host call and on each way out.
Word Process::Interpret(std::int32_t baseHeight)
{
    // Threaded dispatch: every handler ends in its own indirect jump to the next handler, which
    // the branch predictor learns per instruction pair.
#define VESK_FETCHER_LABELS(name, a, b) &&L_Fetch##name,
// The single handlers come from the same list, in the same order, as kSingles in Decoder.h, so
// that an index into kSingles also finds the label here. Each pair of kinds contributes 30
// handlers.
#define VESK_SINGLE_LABELS(K, A, B, op, tail) &&L_S_##K##_##op##_##tail,
// The three tails must stand in the order of FusedTail, as a label is found at op * 3 + tail: SubI
// is operation 2, so its Branch form is entry 2 * 3 + 2 = 8 of the fused part.
#define VESK_FUSED_LABELS(name) &&L_##name##_Push, &&L_##name##_Store, &&L_##name##_Branch,
    // The position in this table is the HandlerId: opcodes at 0 to 39, the interpreter's own
    // handlers at 40 to 47, fetchers from 48, fused operations from 60, singles from 132. An entry
    // moved here without the same change in Decoder.h would make slots run the wrong handler.
    // Label addresses can be taken only inside this function, which is why the table is built here
    // and passed to Decode.
    static const void* const kHandlers[kHandlerCount] = {&&L_PushStack,
                                                         &&L_PopStack,
                                                         &&L_GetStack,
                                                         &&L_PutStack,
                                                         &&L_SetStack,
                                                         &&L_ClearStack,
                                                         &&L_AddStack,
                                                         &&L_Call,
                                                         &&L_VirtualCall,
                                                         &&L_ExternalCall,
                                                         &&L_Return,
                                                         &&L_Goto,
                                                         &&L_IfGoto,
                                                         &&L_IfnGoto,
                                                         &&L_Add,
                                                         &&L_Subtract,
                                                         &&L_Multiply,
                                                         &&L_Divide,
                                                         &&L_Modulus,
                                                         &&L_GreaterThan,
                                                         &&L_GreaterEqual,
                                                         &&L_Equal,
                                                         &&L_NotEqual,
                                                         &&L_LessThan,
                                                         &&L_LessEqual,
                                                         &&L_Or,
                                                         &&L_And,
                                                         &&L_Xor,
                                                         &&L_Not,
                                                         &&L_Resize,
                                                         &&L_Alloc,
                                                         &&L_Free,
                                                         &&L_SetRef,
                                                         &&L_PushRef,
                                                         &&L_PopRef,
                                                         &&L_ClearAdd,
                                                         &&L_IncAdd,
                                                         &&L_DecAdd,
                                                         &&L_Dout,
                                                         &&L_Sleep,
                                                         &&L_Unknown,
                                                         &&L_Finished,
                                                         &&L_Trace,
                                                         &&L_Push2,
                                                         &&L_Move,
                                                         &&L_ZeroCall,
                                                         &&L_BinStore,
                                                         &&L_TopAdds,
                                                         VESK_FETCHERS(VESK_FETCHER_LABELS)
                                                             VESK_FUSED_OPS(VESK_FUSED_LABELS)
                                                                 VESK_SINGLES(VESK_SINGLE_LABELS)};
#undef VESK_SINGLE_LABELS
#undef VESK_FETCHER_LABELS
#undef VESK_FUSED_LABELS

    // The instructions are compared with the copy that was decoded, so a script changed since the
    // last run is decoded again and an unchanged one is not.
    if (!decoded_ || !SameCode(decoded_->code, script_->instructions))
        decoded_ = Decode(script_->instructions, kHandlers);
    // This run keeps its own share of the program: a host call may run this process again and
    // replace decoded_, while ops must stay valid until this run ends.
    const std::shared_ptr<const DecodedProgram> program = decoded_;
    const DecodedOp* const ops = program->ops.data();
    const auto count = static_cast<std::int32_t>(program->code.size());

    Stack& stack = ActiveStack();
    MemoryManager& memory = vm_->Memory();
    // A threaded process spends its own budget, others draw on the one in the virtual machine. It
    // is held by reference, so what a run spends stays spent for whoever uses the same budget
    // next.
    RunBudget& budget = threaded ? ownBudget_ : vm_->budget_;
    std::vector<std::int32_t>& frames = stack.SavedFrames();
    // Saved frames below this mark belong to runs that are still waiting further out on the same
    // stack; this run must neither restore nor remove them.
    const std::size_t framesBase = frames.size();
    std::int32_t trace = 0;
    const void* const* table = nullptr;
    bool stackTraceOn = false;
    bool stackLinePending = false; // the stack line of the last instruction is still to be written
    const auto readTrace = [&] {
        trace = GetTraceBits();
        // Tracing is a matter of which table the dispatch reads, so normal runs pay nothing for
        // it. Fused handlers are reached through the fast table only.
        table = (trace & (kTraceStack | kTraceInstruction)) ? program->traced.data() : program->fast.data();
        stackTraceOn = (trace & kTraceStack) != 0;
    };
    readTrace();
    // The run itself counts as one level: each call adds one, and the return that brings this to 0
    // ends the run.
    std::int32_t depth = 1;
    std::int32_t at = entryAddress;
    Word result = 0;
    // There are two caches so that code which alternates between process variables and an object's
    // fields does not look both blocks up again each time.
    BlockCache processBlock;
    BlockCache objectBlock;

    // The process block as the fused handlers read it; looked up again whenever a block's
    // storage went away. A missing block reads as size 0, so that every access takes the single
    // instruction's path and its error.
    // A host call that frees or resizes storage changes the generation; one that gives the
    // process another block is noticed after the call.
    std::uint64_t varGeneration = ~0ull;
    std::uint8_t* varData = nullptr;
    // Stores are bounded by the size, since their width varies, and word reads by the limit below:
    // a block of 16 bytes has limit 12.
    std::int64_t varSize = 0;
    std::int64_t varLimit = 0; // the last offset a word can be read at
    // The base register lives here during the run (the process's copy is written back whenever
    // someone else may look: host calls, errors, the end of the run).
    std::int32_t base = baseRegister;
    // A fetcher leaves its operands here for the handler that o.next jumps to; nothing may run
    // between the two steps.
    Word fa = 0; // the fused handlers' operands
    Word fb = 0;

// There is no range check: at must be a slot from 0 to count + 1. The table is read anew at each
// dispatch, so a switch of tables by readTrace takes effect with the next instruction.
#define DISPATCH() goto* table[at]
// Stepping past the last instruction reaches slot count + 1, which ends the run, so no bounds test
// is needed here.
#define NEXT()                                                                                               \
    do {                                                                                                     \
        ++at;                                                                                                \
        DISPATCH();                                                                                          \
    } while (0)
// One unsigned comparison covers both ends. With 10 instructions the targets 1 to 10 become 0 to 9
// and pass, 11 becomes 10 and fails, and 0 or a negative target wraps to a huge number and fails.
// A target outside ends the run without an error, and at keeps it for pc.
#define JUMP(target)                                                                                         \
    do {                                                                                                     \
        at = (target);                                                                                       \
        if (static_cast<std::uint32_t>(at) - 1u >= static_cast<std::uint32_t>(count)) [[unlikely]]           \
            goto finished;                                                                                   \
        DISPATCH();                                                                                          \
    } while (0)
// This only notes that a line is due. L_Trace writes it before the next instruction, and the end
// of the run writes the last one.
#define STACK_TRACED() stackLinePending = stackTraceOn
// Every jump taken and every call spends a step of the run's budget: no loop can run for ever.
// Fused handlers that jump check the budget before they change anything and leave a spent one
// to the single instructions, so the error and its label are those of the jump itself.
#define SPEND_STEP()                                                                                         \
    if (--budget.steps < 0) [[unlikely]]                                                                     \
    throw RunTimeError(E36)
// This agrees with the single jump, which lowers the count first and then tests for a negative
// one: with 1 step left both go ahead, with 0 left both refuse.
#define VESK_BUDGET_LEFT() (budget.steps > 0)

// Fused handlers run in two steps: a fetcher checks and loads both operands, then the
// operation with its tail uses them. Any check that fails runs the first instruction alone.
#define VESK_VARS_CURRENT()                                                                                  \
    if (memory.Generation() != varGeneration) [[unlikely]] {                                                 \
        const VarView view = LookUpVars(memory, block);                                                      \
        if (view.size < 4) {                                                                                 \
            varGeneration = ~0ull;                                                                           \
            goto* o.plain;                                                                                   \
        }                                                                                                    \
        varGeneration = memory.Generation();                                                                 \
        varData = view.data;                                                                                 \
        varSize = view.size;                                                                                 \
        varLimit = view.size - 4;                                                                            \
    }
// A negative offset turns into a huge unsigned number, so one comparison covers both ends. This
// depends on varLimit not being negative, which VESK_VARS_CURRENT ensures by turning away blocks
// smaller than a word.
#define VESK_FETCH_VAR(dst, X)                                                                               \
    {                                                                                                        \
        const std::int64_t off = static_cast<std::int64_t>(base) + (X);                                      \
        if (static_cast<std::uint64_t>(off) > static_cast<std::uint64_t>(varLimit)) [[unlikely]]             \
            goto* o.plain;                                                                                   \
        dst = LoadBytes(varData + off, 4);                                                                   \
    }
#define VESK_FETCH_IMM(dst, X) dst = static_cast<Word>(X);
// A float operand in the signed-factor form is 0.0 plus the value, as the add computes it. The
// integer forms of the operations never have one (an integer is its own signed factor).
#define VESK_ZERO_PLUS(a, b)                                                                                 \
    if (o.zeroPlusA) [[unlikely]]                                                                            \
        a = ZeroPlus(a);                                                                                     \
    if (o.zeroPlusB) [[unlikely]]                                                                            \
        b = ZeroPlus(b);
// The handlers paste these names, so an operation listed in VESK_SINGLE_OPS needs a definition
// here. Divide, modulus and the logical operations have none because they have no single form;
// their fetchers apply VESK_ZERO_PLUS directly.
#define VESK_ZP_AddI(a, b)
#define VESK_ZP_SubI(a, b)
#define VESK_ZP_MulI(a, b)
#define VESK_ZP_GtI(a, b)
#define VESK_ZP_GeI(a, b)
#define VESK_ZP_EqI(a, b)
#define VESK_ZP_NeI(a, b)
#define VESK_ZP_LtI(a, b)
#define VESK_ZP_LeI(a, b)
#define VESK_ZP_AddF VESK_ZERO_PLUS
#define VESK_ZP_SubF VESK_ZERO_PLUS
#define VESK_ZP_MulF VESK_ZERO_PLUS
#define VESK_ZP_GtF VESK_ZERO_PLUS
#define VESK_ZP_GeF VESK_ZERO_PLUS
#define VESK_ZP_EqF VESK_ZERO_PLUS
#define VESK_ZP_NeF VESK_ZERO_PLUS
#define VESK_ZP_LtF VESK_ZERO_PLUS
#define VESK_ZP_LeF VESK_ZERO_PLUS
// Operand 0 is the entry right below the call record. With frame base 10 and 14 entries, operand 0
// is position 9, and as the top is position 13 it is read at TopSlot()[-4]. The position must also
// lie at or above the floor, and a missing frame (a negative base) goes to the single instruction.
#define VESK_FETCH_ARG(dst, X)                                                                               \
    {                                                                                                        \
        const std::int32_t frame = stack.FrameBase();                                                        \
        const std::int64_t pos = static_cast<std::int64_t>(frame) - (X)-1;                                   \
        const std::int32_t size = stack.Size();                                                              \
        if (frame < 0 || pos < stack.Floor() || pos >= size) [[unlikely]]                                    \
            goto* o.plain;                                                                                   \
        dst = stack.TopSlot()[pos - (size - 1)].value;                                                       \
    }
// The room check is made here, which is why VESK_ROOM_TOP is empty. A REF entry goes to the single
// instructions, because using it up means giving a reference back and the fused tails do not do
// that.
#define VESK_FETCH_TOP(dst, X)                                                                               \
    {                                                                                                        \
        const std::int32_t size = stack.Size();                                                              \
        if (size <= stack.Floor() || size + kMaxRoom > stack.Capacity() ||                                   \
            stack.TopSlot()->type == ValueType::REF)                                                         \
            goto* o.plain;                                                                                   \
        dst = stack.TopSlot()->value;                                                                        \
    }
#define VESK_ROOM_TOP
// Room for the most entries any fused form's single instructions push at once (kMaxRoom), so
// that a stack near its end takes the single instructions and their error.
#define VESK_ROOM_OTHER                                                                                      \
    if (stack.Size() + kMaxRoom > stack.Capacity()) [[unlikely]]                                             \
        goto* o.plain;
// The room check is chosen by the left operand's kind alone, so it is expanded once per handler
// and before either operand is loaded.
#define VESK_ROOM_VAR VESK_ROOM_OTHER
#define VESK_ROOM_IMM VESK_ROOM_OTHER
#define VESK_ROOM_ARG VESK_ROOM_OTHER
// Singles know their tail: one that leaves nothing on the stack never needs it to grow, only to
// be able to (a full stack raises E0 exactly as the single instructions would).
#define VESK_ROOM_LIMIT                                                                                      \
    if (stack.Size() > Stack::kMaxEntries - kMaxRoom) [[unlikely]]                                           \
        goto* o.plain;
#define VESK_ROOM_FOR_Push VESK_ROOM_OTHER
#define VESK_ROOM_FOR_Store VESK_ROOM_LIMIT
#define VESK_ROOM_FOR_StoreGoto VESK_ROOM_LIMIT
#define VESK_ROOM_FOR_Branch VESK_ROOM_LIMIT
// Empty for the same reason as VESK_ROOM_TOP: the fetch of the top entry tests the room itself.
#define VESK_SROOM_TOP(tail)
#define VESK_SROOM_VAR(tail) VESK_ROOM_FOR_##tail
#define VESK_SROOM_IMM(tail) VESK_ROOM_FOR_##tail
#define VESK_SROOM_ARG(tail) VESK_ROOM_FOR_##tail
// The process block is made current even when neither operand is a variable, since a store tail
// relies on it. Up to the jump only fa, fb and the cached view have changed and at still names
// this slot, so the second step can fall back to o.plain too.
#define VESK_FETCHER(name, A, B)                                                                             \
    L_Fetch##name:                                                                                           \
    {                                                                                                        \
        const DecodedOp& o = ops[at];                                                                        \
        VESK_VARS_CURRENT();                                                                                 \
        VESK_ROOM_##A VESK_FETCH_##A(fa, o.x) VESK_FETCH_##B(fb, o.y) VESK_ZERO_PLUS(fa, fb) goto* o.next;   \
    }

// For the single handlers these are constants, so the tests on IS_TOP in guards and tails vanish
// when compiled; the two-step handlers have to ask the slot's kindA instead.
#define VESK_IS_TOP_TOP true
#define VESK_IS_TOP_VAR false
#define VESK_IS_TOP_IMM false
#define VESK_IS_TOP_ARG false
// When the left operand was the top entry, the result replaces it in place and the height stays
// the same. Otherwise the stack grows by one, for which the fetch has checked the room.
#define VESK_TAIL_Push(IS_TOP)                                                                               \
    if (IS_TOP)                                                                                              \
        *stack.TopSlot() = {r, o.resultTag};                                                                 \
    else                                                                                                     \
        stack.Push(r, o.resultTag);                                                                          \
    at += o.length;                                                                                          \
    if (o.thenReturn)                                                                                        \
        goto L_Return;                                                                                       \
    DISPATCH();
// Each test comes before the first change, so a fallback replays the sequence from an untouched
// state. In a block of 16 bytes offset 14 takes a store of width 2 but not one of width 4. The
// goto form dispatches to o.target without a range check, so the slot must hold a valid target.
#define VESK_TAIL_Store(IS_TOP)                                                                              \
    {                                                                                                        \
        /* the fetch made the process block current */                                                       \
        const std::int64_t off = static_cast<std::int64_t>(base) + o.z;                                      \
        if (off < 0 || off + o.storeWidth > varSize || (o.thenGoto && !VESK_BUDGET_LEFT())) [[unlikely]]     \
            goto* o.plain;                                                                                   \
        if (IS_TOP)                                                                                          \
            stack.DropTop();                                                                                 \
        StoreBytes(varData + off, o.storeWidth, r);                                                          \
        if (o.thenGoto) {                                                                                    \
            --budget.steps;                                                                                  \
            at = o.target;                                                                                   \
            DISPATCH();                                                                                      \
        }                                                                                                    \
        at += o.length;                                                                                      \
        DISPATCH();                                                                                          \
    }
// As the store tail above, but the goto is fixed by the handler and not asked of the slot. The
// step is spent only after the bounds and the budget have both passed.
#define VESK_TAIL_StoreGoto(IS_TOP)                                                                          \
    {                                                                                                        \
        const std::int64_t off = static_cast<std::int64_t>(base) + o.z;                                      \
        if (off < 0 || off + o.storeWidth > varSize || !VESK_BUDGET_LEFT()) [[unlikely]]                     \
            goto* o.plain;                                                                                   \
        if (IS_TOP)                                                                                          \
            stack.DropTop();                                                                                 \
        StoreBytes(varData + off, o.storeWidth, r);                                                          \
        --budget.steps;                                                                                      \
        at = o.target;                                                                                       \
        DISPATCH();                                                                                          \
    }
// A branch that is not taken costs no step, as with the single instructions. For a taken one the
// budget is tested before the left operand is dropped, because the fallback needs that entry still
// in place. The target in o.z gets no range check here.
#define VESK_TAIL_Branch(IS_TOP)                                                                             \
    if ((r != 0) == o.jumpIfTrue) {                                                                          \
        if (!VESK_BUDGET_LEFT()) [[unlikely]]                                                                \
            goto* o.plain;                                                                                   \
        --budget.steps;                                                                                      \
        if (IS_TOP)                                                                                          \
            stack.DropTop();                                                                                 \
        at = o.z;                                                                                            \
        DISPATCH();                                                                                          \
    }                                                                                                        \
    if (IS_TOP)                                                                                              \
        stack.DropTop();                                                                                     \
    at += o.length;                                                                                          \
    DISPATCH();

// The second step of a fetched fused form.
#define VESK_STAGE2(name, tail)                                                                              \
    L_##name##_##tail:                                                                                       \
    {                                                                                                        \
        const DecodedOp& o = ops[at];                                                                        \
        const Word a = fa;                                                                                   \
        const Word b = fb;                                                                                   \
        VESK_GUARD_##name(o.kindA == kFromTop);                                                              \
        const Word r = VESK_EXPR_##name;                                                                     \
        VESK_TAIL_##tail(o.kindA == kFromTop)                                                                \
    }
// One second step per tail, matching the three labels that VESK_FUSED_LABELS puts into the handler
// table.
#define VESK_FUSED_HANDLERS(name) VESK_STAGE2(name, Push) VESK_STAGE2(name, Store) VESK_STAGE2(name, Branch)
// The whole fused form runs in one handler with its operands in locals, without passing through fa
// and fb. The signed-factor correction comes before the guard and the operation, so both see the
// operand as the single instructions would have computed it.
#define VESK_SINGLE_HANDLER(K, A, B, name, tail)                                                             \
    L_S_##K##_##name##_##tail:                                                                               \
    {                                                                                                        \
        const DecodedOp& o = ops[at];                                                                        \
        VESK_VARS_CURRENT();                                                                                 \
        VESK_SROOM_##A(tail) Word a;                                                                         \
        Word b;                                                                                              \
        VESK_FETCH_##A(a, o.x) VESK_FETCH_##B(b, o.y) VESK_ZP_##name(a, b)                                   \
            VESK_GUARD_##name(VESK_IS_TOP_##A);                                                              \
        const Word r = VESK_EXPR_##name;                                                                     \
        VESK_TAIL_##tail(VESK_IS_TOP_##A)                                                                    \
    }

    // The whole loop lies inside one try block, so an error thrown in a handler arrives below with
    // at still naming the instruction that was running.
    try {
        {
            // The entry address comes from the script, so it takes the checked jump; one outside
            // the instructions ends the run at once with result 0.
            JUMP(at);
        L_Finished:
            goto finished;
        L_Trace:
            // This is the stack as the previous instruction left it, so it has to be written
            // before the line of the instruction about to run.
            if (stackLinePending) {
                stackLinePending = false;
                GetConsoleStream()->WriteLine(stack.TraceLine());
            }
            if (trace & kTraceInstruction)
                TraceInstruction(program->code[static_cast<std::size_t>(at - 1)], at);
            // The instruction's own handler runs, not a fused one, so that each instruction gets
            // its own trace.
            goto* ops[at].plain;
        L_PushStack:
        L_PushRef : {
            const DecodedOp& o = ops[at];
            const int width = o.width;
            const std::int64_t offset = Offset(base, o.operand);
            // The opcode tells the two instructions apart: push_stack reads the process block,
            // push_ref the block in the object register. A bad address throws E25 before anything
            // is pushed.
            const Word v = LoadBytes(o.opcode == static_cast<std::int32_t>(Opcode::PushStack)
                                         ? processBlock.Address(memory, block, offset, width)
                                         : objectBlock.Address(memory, objectRegister, offset, width),
                                     width);
            // The word stays in memory along with the reference held there, so a REF pushed here
            // needs one of its own.
            PushOwned(stack, memory, v, o.tag);
            STACK_TRACED();
            NEXT();
        }
        L_PopStack:
        L_PopRef : {
            const DecodedOp& o = ops[at];
            const bool process = o.opcode == static_cast<std::int32_t>(Opcode::PopStack);
            // pop_stack with operand 0 only discards the top entry, whatever the base register
            // holds; pop_ref has no such case and does store at operand 0.
            if (process && o.operand == 0) {
                Drop(memory, stack.Pop());
                STACK_TRACED();
                NEXT();
            }
            const int width = o.width;
            const std::int64_t offset = Offset(base, o.operand);
            // The address is resolved before the pop, so a bad one raises E25 with the entry still
            // on the stack.
            std::uint8_t* p = process ? processBlock.Address(memory, block, offset, width)
                                      : objectBlock.Address(memory, objectRegister, offset, width);
            const StackEntry e = stack.Pop();
            // The reference held by the popped entry moves into memory, so nothing is added; only
            // the overwritten handle gives one back.
            if (o.tag == ValueType::REF) {
                const Word old = LoadBytes(p, 4);
                StoreBytes(p, 4, e.value);
                memory.Release(old);
            } else if (o.tag == ValueType::STR) {
                // A stored string owns a reference, as a stored REF does: a new string's
                // (REF) moves in, a copy of another variable's takes one of its own, and
                // the string overwritten gives its own back, so that assigning a string
                // again and again holds one block, not one per assignment.
                const Word old = LoadBytes(p, 4);
                StoreBytes(p, 4, e.value);
                if (e.type != ValueType::REF)
                    memory.AddRef(e.value);
                // Released last on purpose: when a variable is assigned the string it already
                // holds, releasing first could take a count of 1 to 0 before the new reference is
                // taken.
                memory.Release(old);
            } else {
                StoreBytes(p, width, e.value);
            }
            STACK_TRACED();
            NEXT();
        }
        L_GetStack : {
            const DecodedOp& o = ops[at];
            const StackEntry e = stack.At(static_cast<std::int32_t>(o.operand));
            // The copy gets the instruction's tag, not the entry's, and that tag decides whether
            // it takes a reference.
            PushOwned(stack, memory, e.value, o.tag);
            STACK_TRACED();
            NEXT();
        }
        L_PutStack : {
            const DecodedOp& o = ops[at];
            const StackEntry e = stack.Pop();
            // The slot is looked up after the pop, so the operand is resolved against the lowered
            // stack. Without such a slot the value is thrown away and its reference given back.
            StackEntry* slot = stack.Slot(static_cast<std::int32_t>(o.operand));
            if (!slot) {
                Drop(memory, e);
            } else {
                // The slot owns a reference only under a REF tag. A REF entry stored as REF hands
                // its own over, another entry stored as REF takes a new one, and a REF entry
                // stored under another tag gives its own up. The old content goes last, in case it
                // names the same block.
                const StackEntry old = *slot;
                if (o.tag == ValueType::REF && e.type != ValueType::REF)
                    memory.AddRef(e.value);
                *slot = {e.value, o.tag};
                if (o.tag != ValueType::REF)
                    Drop(memory, e);
                Drop(memory, old);
            }
            STACK_TRACED();
            NEXT();
        }
        L_SetStack : {
            const DecodedOp& o = ops[at];
            PushOwned(stack, memory, o.operand, o.tag);
            STACK_TRACED();
            NEXT();
        }
        L_ClearStack:
            // The operand is read as signed, so a negative count arrives as negative and is left
            // to PopMany.
            PopEntries(stack, memory, static_cast<std::int32_t>(ops[at].operand));
            STACK_TRACED();
            NEXT();
        L_AddStack:
            stack.PushZeros(static_cast<std::int32_t>(ops[at].operand));
            STACK_TRACED();
            NEXT();
        // The call record is two entries, the argument count and the number of the call itself;
        // return steps past that number. The frame base points at the first of them, so arguments
        // lie right below it. A call at 12 with 5 entries on the stack writes positions 5 and 6
        // and sets the base to 5. The caller's base goes to the saved frames.
        L_Call : {
            const DecodedOp& o = ops[at];
            frames.push_back(stack.FrameBase());
            stack.Push(static_cast<Word>(o.type), ValueType::NA);
            stack.Push(static_cast<Word>(at), ValueType::NA);
            stack.SetFrameBase(stack.Size() - 2);
            ++depth;
            SPEND_STEP();
            JUMP(static_cast<std::int32_t>(o.operand));
        }
        L_ExternalCall : {
            const DecodedOp& o = ops[at];
            // The operand is unsigned, so this one comparison also refuses an index that was
            // written as negative.
            if (o.operand >= apiTable.size())
                throw RunTimeError(E29);
            APICall* api = apiTable[o.operand];
            const std::int32_t n = o.type < 0 ? 0 : o.type;
            // The call runs to its end before the script goes on: the caller's frame base
            // waits here, not in the saved frames (a nested run keeps below its own base).
            const std::int32_t callerFrame = stack.FrameBase();
            // The host call gets a record of the same shape as a script call, with the import's
            // index in the place of the return address.
            stack.Push(static_cast<Word>(n), ValueType::NA);
            stack.Push(o.operand, ValueType::NA);
            stack.SetFrameBase(stack.Size() - 2);
            // The program counter and the base register must be up to date in the process before
            // the host code runs, and base is read back afterwards because that code may change
            // it.
            pc = at;
            baseRegister = base; // the host sees the registers, and may run this process again
            const std::int32_t varBlock = block;
            StackEntry r;
            {
                APIContext context(stack, memory, *this, n);
                api->Call(context);
                // The result is taken out while the context and the arguments still exist; the
                // arguments are popped only after that.
                r = context.TakeResult();
            }
            // The sum is made in 64 bits, so the largest argument count plus the two record
            // entries cannot overflow.
            PopEntries(stack, memory, static_cast<std::int64_t>(n) + 2);
            stack.SetFrameBase(callerFrame);
            // A plain push: a reference that comes with the result moves to the stack and is not
            // counted a second time.
            stack.Push(r);
            base = baseRegister;
            readTrace(); // the host call may have reconfigured the machine
            if (block != varBlock)
                varGeneration = ~0ull; // the host moved the process block: look it up again
            NEXT();
        }
        L_Return : {
            // From a method called without arguments (all compiled calls): the result takes the
            // place of the call record, and the caller's frame comes back.
            if (depth > 1 && stack.Size() - stack.Floor() >= 3 && frames.size() > framesBase) [[likely]] {
                StackEntry* top = stack.TopSlot();
                // top[-2] is the argument count, top[-1] the number of the call and top[0] the
                // result. With a count of 0 there are no arguments to release and the result can
                // move down two places, its reference with it: 0, 12, r becomes r, and execution
                // goes on at 13.
                if (top[-2].value == 0) [[likely]] {
                    at = static_cast<std::int32_t>(top[-1].value);
                    top[-2] = top[0];
                    stack.DropMany(2);
                    --depth;
                    stack.SetFrameBase(frames.back());
                    frames.pop_back();
                    NEXT();
                }
            }
            // The general way, for the outermost return, calls with arguments and short stacks.
            // The result is taken off first, so that clearing the stack or the arguments cannot
            // release it.
            const StackEntry returned = stack.Pop();
            // The last level has no call record to go back to. Whatever the run left above
            // baseHeight is removed with its references.
            if (--depth <= 0) {
                stack.TruncateTo(baseHeight, memory);
                // The engine hands on only the word; nobody holds the reference any more.
                Drop(memory, returned);
                result = returned.value;
                goto finished;
            }
            // The record comes off in the reverse order of the call: first the number of the call,
            // then the argument count.
            const auto back = static_cast<std::int32_t>(stack.Pop().value);
            const auto argCount = static_cast<std::int32_t>(stack.Pop().value);
            PopEntries(stack, memory, argCount < 0 ? 0 : argCount);
            if (frames.size() > framesBase) {
                stack.SetFrameBase(frames.back());
                frames.pop_back();
            } else {
                stack.ResetFrame(depth <= 1);
            }
            // The result goes on only after the arguments are gone, and its reference moves with
            // it.
            stack.Push(returned);
            at = back;
            NEXT();
        }
        L_Goto:
            // The step is spent while at is still the goto, so a run out of budget is reported at
            // the jump and not at its target.
            SPEND_STEP();
            JUMP(static_cast<std::int32_t>(ops[at].operand));
        L_IfGoto:
        L_IfnGoto : {
            const DecodedOp& o = ops[at];
            const StackEntry e = stack.Pop();
            Drop(memory, e);
            // One comparison serves both opcodes: if_goto jumps on a non-zero word, ifn_goto on a
            // zero one. The popped entry is gone either way, and only a taken jump costs a step.
            if ((e.value != 0) == (o.opcode == static_cast<std::int32_t>(Opcode::IfGoto))) {
                SPEND_STEP();
                JUMP(static_cast<std::int32_t>(o.operand));
            }
            NEXT();
        }
        L_Add:
            // The right operand's tag chooses the arithmetic and becomes the result's tag; the
            // left operand's tag is not even passed on. Subtract, multiply and divide follow the
            // same rule.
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
            // Tested before the operands are popped, and on the raw word, so that a float 0.0 is
            // caught as well as an integer 0.
            if (stack.TopValue() == 0)
                throw RunTimeError(E30);
            Binary(stack, memory, [](StackEntry a, StackEntry b) {
                return StackEntry{DivideValues(a.value, b.value, b.type), b.type};
            });
            NEXT();
        L_Modulus:
            if (stack.TopValue() == 0)
                throw RunTimeError(E30);
            Binary(stack, memory, [](StackEntry a, StackEntry b) {
                // No tag is passed to the operation, yet the result still carries the right
                // operand's tag.
                return StackEntry{ModulusValues(a.value, b.value), b.type};
            });
            NEXT();
        L_GreaterThan:
            Binary(stack, memory, [](StackEntry a, StackEntry b) {
                // Unlike arithmetic, a comparison passes on the tags of both sides, so each
                // operand is read by its own; the result is BOOL whatever they were.
                return Bool(CompareValues(a.value, a.type, b.value, b.type, std::greater<>()));
            });
            NEXT();
        L_GreaterEqual:
            Binary(stack, memory, [](StackEntry a, StackEntry b) {
                return Bool(CompareValues(a.value, a.type, b.value, b.type, std::greater_equal<>()));
            });
            NEXT();
        L_Equal:
            Binary(stack, memory, [](StackEntry a, StackEntry b) {
                return Bool(CompareValues(a.value, a.type, b.value, b.type, std::equal_to<>()));
            });
            NEXT();
        L_NotEqual:
            Binary(stack, memory, [](StackEntry a, StackEntry b) {
                return Bool(CompareValues(a.value, a.type, b.value, b.type, std::not_equal_to<>()));
            });
            NEXT();
        L_LessThan:
            Binary(stack, memory, [](StackEntry a, StackEntry b) {
                return Bool(CompareValues(a.value, a.type, b.value, b.type, std::less<>()));
            });
            NEXT();
        L_LessEqual:
            Binary(stack, memory, [](StackEntry a, StackEntry b) {
                return Bool(CompareValues(a.value, a.type, b.value, b.type, std::less_equal<>()));
            });
            NEXT();
        L_Or:
            // Both operands were evaluated and pushed before this runs, so nothing is skipped here
            // when the left one already settles the answer.
            Binary(stack, memory,
                   [](StackEntry a, StackEntry b) { return Bool(a.value != 0 || b.value != 0); });
            NEXT();
        L_And:
            Binary(stack, memory,
                   [](StackEntry a, StackEntry b) { return Bool(a.value != 0 && b.value != 0); });
            NEXT();
        L_Xor:
            Binary(stack, memory,
                   [](StackEntry a, StackEntry b) { return Bool((a.value != 0) != (b.value != 0)); });
            NEXT();
        L_Not : {
            const StackEntry e = stack.Pop();
            stack.Push(Bool(e.value == 0));
            Drop(memory, e);
            NEXT();
        }
        L_Resize : {
            const DecodedOp& o = ops[at];
            const StackEntry e = stack.Pop();
            const ValueType to = o.tag;
            // The operand names the tag to convert from and the type field the tag to convert to;
            // the popped entry's own tag has no say. The result takes its reference, if it needs
            // one, before the old entry gives its own back.
            PushOwned(stack, memory,
                      ConvertValue(e.value, TagFromInt(static_cast<std::int32_t>(o.operand)), to), to);
            Drop(memory, e);
            NEXT();
        }
        L_Alloc : {
            const std::int32_t handle = memory.Allocate(static_cast<std::int32_t>(ops[at].operand));
            // The new entry is counted like any other REF entry, so popping it without storing it
            // gives that reference back.
            PushOwned(stack, memory, static_cast<Word>(handle), ValueType::REF);
            NEXT();
        }
        L_Free:
            memory.Free(static_cast<std::int32_t>(stack.Pop().value));
            NEXT();
        L_SetRef : {
            const StackEntry e = stack.Pop();
            if (e.value != 0)
                memory.Release(e.value);
            // The object register keeps a handle but no reference, so something else must keep the
            // object alive while push_ref and pop_ref use it.
            objectRegister = static_cast<std::int32_t>(e.value);
            NEXT();
        }
        L_ClearAdd:
            base = 0;
            NEXT();
        L_IncAdd:
        L_DecAdd : {
            const StackEntry e = stack.Pop();
            Drop(memory, e);
            // The sum is made in unsigned words, so it wraps instead of overflowing: base 8 less
            // 12 gives 0xfffffffc, which is -4 as the signed base. Later offsets are checked
            // against the block, so a negative base does no harm by itself.
            const Word old = static_cast<Word>(base);
            base = static_cast<std::int32_t>(
                ops[at].opcode == static_cast<std::int32_t>(Opcode::IncAdd) ? old + e.value : old - e.value);
            NEXT();
        }
        L_Dout : {
            // The text lives in its own block: a computed goto leaves a scope without running
            // its destructors.
            {
                const StackEntry e = stack.Pop();
                std::string text;
                // Text is read only from a handle that is in range and has a block; the unsigned
                // comparison also turns away negative handles. Anything else is printed as a plain
                // value.
                if ((e.type == ValueType::STR || e.type == ValueType::REF) &&
                    e.value < static_cast<Word>(memory.Capacity()) &&
                    memory.Lookup(static_cast<std::int32_t>(e.value)))
                    text = memory.ReadString(static_cast<std::int32_t>(e.value));
                else
                    FormatValue(text, e.value, e.type);
                // Dropped only after the text was read, since this entry may hold the last
                // reference to the string.
                Drop(memory, e);
                GetConsoleStream()->WriteLine(text);
            }
            NEXT();
        }
        L_Sleep : {
            const StackEntry e = stack.Pop();
            Drop(memory, e);
            const auto ms = static_cast<std::int32_t>(e.value);
            if (ms > 0) {
                // The whole wait is charged before it starts: with 500 ms left a sleep of 300
                // leaves 200, and a second one of 300 raises E36 without waiting. Zero and
                // negative times cost nothing.
                if (ms > budget.sleepMs)
                    throw RunTimeError(E36);
                budget.sleepMs -= ms;
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            }
            NEXT();
        }
        L_Push2 : {
            const DecodedOp& o = ops[at];
            // The second step of a fetch that has no operation: both operands just go on the
            // stack, left first. The fetcher has already checked the room for them.
            stack.Push(fa, o.tagA);
            stack.Push(fb, o.tagB);
            at += o.length;
            DISPATCH();
        }
        L_ZeroCall : {
            const DecodedOp& o = ops[at];
            // Both checks come before any change, as the fallback runs the set_stack alone and
            // leaves the call to its own slot.
            if (stack.Size() + 3 > stack.Capacity() || !VESK_BUDGET_LEFT()) [[unlikely]]
                goto* o.plain;
            ++at; // the call itself: its return comes back after it
            frames.push_back(stack.FrameBase());
            StackEntry* slots = stack.PushSlots(3); // the signed factor's 0, then the call record
            slots[0] = {0, ValueType::INT};
            slots[1] = {static_cast<Word>(o.y), ValueType::NA};
            slots[2] = {static_cast<Word>(at), ValueType::NA};
            // The base points at the argument count, one above the 0. When the call returns, its
            // result lands right on top of that 0, ready for the add that follows.
            stack.SetFrameBase(stack.Size() - 2);
            ++depth;
            // The budget was found to have a step left above, so this cannot go below zero.
            --budget.steps;
            JUMP(o.target);
        }
        L_BinStore : {
            const DecodedOp& o = ops[at];
            VESK_VARS_CURRENT();
            // Both operands must lie above the floor; with fewer the single instruction runs and
            // deals with the shortage.
            if (stack.Size() - stack.Floor() < 2) [[unlikely]]
                goto* o.plain;
            StackEntry* top = stack.TopSlot();
            const StackEntry a = top[-1];
            const StackEntry b = top[0];
            const std::int64_t off = static_cast<std::int64_t>(base) + o.z;
            // A REF operand would have to give its reference back, which the plain drops below do
            // not do, so it goes to the single instructions, as does a store outside the block.
            if (a.type == ValueType::REF || b.type == ValueType::REF || off < 0 ||
                off + o.storeWidth > varSize) [[unlikely]]
                goto* o.plain;
            Word r;
            // The opcode is that of the arithmetic instruction at this slot, and as in the single
            // handlers the right operand's tag decides how the words are read.
            if (o.opcode == static_cast<std::int32_t>(Opcode::Add))
                r = AddValues(a.value, b.value, b.type);
            else if (o.opcode == static_cast<std::int32_t>(Opcode::Subtract))
                r = SubtractValues(a.value, b.value, b.type);
            else
                r = MultiplyValues(a.value, b.value, b.type);
            stack.DropTop();
            stack.DropTop();
            StoreBytes(varData + off, o.storeWidth, r);
            // Past the arithmetic instruction and the pop_stack behind it.
            at += 2;
            DISPATCH();
        }
        L_TopAdds : {
            // Integers only: their sum is the same in any order, and no entry holds a reference.
            const DecodedOp& o = ops[at];
            // A run of n adds uses up n + 1 entries and leaves one. With 2 adds over the entries
            // 5, 0 and 7 the sum is 12.
            const std::int32_t run = o.x;
            if (stack.Size() - stack.Floor() < run + 1) [[unlikely]]
                goto* o.plain;
            StackEntry* top = stack.TopSlot();
            Word sum = top[0].value;
            bool allInt = top[0].type == ValueType::INT;
            // The loop only reads, so an entry with another tag found halfway can still send the
            // whole run to the single instructions.
            for (std::int32_t k = 1; k <= run; ++k) {
                sum += top[-k].value;
                allInt = allInt && top[-k].type == ValueType::INT;
            }
            if (!allInt) [[unlikely]]
                goto* o.plain;
            // In this handler kindA holds the tail of the run and not the kind of an operand.
            if (o.kindA == kTailStore) {
                VESK_VARS_CURRENT();
                const std::int64_t off = static_cast<std::int64_t>(base) + o.z;
                if (off < 0 || off + o.storeWidth > varSize) [[unlikely]]
                    goto* o.plain;
                // The sum goes to memory, so all run + 1 entries leave the stack; as integers they
                // have no references to give back.
                stack.DropMany(run + 1);
                StoreBytes(varData + off, o.storeWidth, sum);
                at += o.length;
                DISPATCH();
            }
            stack.DropMany(run);
            // top was taken before the drop, so top[-run] is the lowest entry of the run and now
            // the top of the stack. Its tag is already INT and only the value changes.
            top[-run].value = sum;
            at += o.length;
            if (o.thenReturn)
                goto L_Return;
            // at already stands on the set_stack of the next call, and L_ZeroCall reads its data
            // from that slot.
            if (o.thenCall)
                goto L_ZeroCall;
            DISPATCH();
        }
        L_Move : {
            const DecodedOp& o = ops[at];
            VESK_VARS_CURRENT();
            // o.room is what the replaced instructions would need at their highest point, which
            // can be more than the one entry pushed here. Without that room the single
            // instructions run and raise the error where they would have.
            if (stack.Size() + o.room > stack.Capacity()) [[unlikely]]
                goto* o.plain;
            // Only kindB says where the value comes from; a kind other than variable or argument
            // is taken as the immediate value in o.y.
            switch (o.kindB) {
            case kFromVar:
                VESK_FETCH_VAR(fb, o.y) break;
            case kFromArg:
                VESK_FETCH_ARG(fb, o.y) break;
            default:
                fb = static_cast<Word>(o.y);
                break;
            }
            // The correction has to come before the value is stored or pushed, so that a -0.0 ends
            // up as +0.0, just as the replaced add would leave it.
            if (o.zeroPlusB)
                fb = ZeroPlus(fb);
            if (o.moveStore) {
                const std::int64_t off = static_cast<std::int64_t>(base) + o.z;
                // Nothing but fb has changed so far, so a store that does not fit can still go to
                // the single instructions.
                if (off < 0 || off + o.storeWidth > varSize) [[unlikely]]
                    goto* o.plain;
                StoreBytes(varData + off, o.storeWidth, fb);
            } else {
                // This push takes no reference, so a slot that pushes here must not carry a REF
                // tag.
                stack.Push(fb, o.tagB);
            }
            at += o.length;
            if (o.thenReturn)
                goto L_Return;
            DISPATCH();
        }
            // The fetchers, second steps and singles are expanded inside the try block, where the
            // labels of the handler table find their code and the run's locals are in scope.
            VESK_FETCHERS(VESK_FETCHER)

            VESK_FUSED_OPS(VESK_FUSED_HANDLERS)
            VESK_SINGLES(VESK_SINGLE_HANDLER)

        L_VirtualCall:
        L_Unknown:
            // virtual_call is treated like an opcode outside the table: it raises E31, and the
            // handler below adds its number.
            throw RunTimeError(E31);
        }
    } catch (RunTimeError& error) {
        baseRegister = base;
        // A label other than 0 was set closer to the failure, for example by a nested run, and is
        // kept; otherwise the error gets the instruction at which this run stood.
        if (error.label == 0)
            error.label = at;
        pc = at;
        // Calls that did not return leave their saved frames behind; cutting back to the mark
        // gives an outer run its own frames as it left them.
        frames.resize(framesBase);
        // A bare throw passes on the same object, with its class and the label just filled in.
        throw;
    } catch (...) {
        // Errors of other classes have no label to fill in, but the registers and the saved frames
        // need the same treatment.
        baseRegister = base;
        pc = at;
        frames.resize(framesBase);
        throw;
    }

#undef VESK_SINGLE_HANDLER
#undef VESK_FUSED_HANDLERS
#undef VESK_STAGE2
#undef VESK_TAIL_Branch
#undef VESK_TAIL_Store
#undef VESK_TAIL_Push
#undef VESK_FETCHER
#undef VESK_ROOM_ARG
#undef VESK_ROOM_IMM
#undef VESK_ROOM_VAR
#undef VESK_ROOM_OTHER
#undef VESK_ROOM_TOP
#undef VESK_SROOM_ARG
#undef VESK_SROOM_IMM
#undef VESK_SROOM_VAR
#undef VESK_SROOM_TOP
#undef VESK_ROOM_FOR_Branch
#undef VESK_ROOM_FOR_StoreGoto
#undef VESK_ROOM_FOR_Store
#undef VESK_ROOM_FOR_Push
#undef VESK_ROOM_LIMIT
#undef VESK_TAIL_StoreGoto
#undef VESK_FETCH_TOP
#undef VESK_FETCH_ARG
#undef VESK_ZERO_PLUS
#undef VESK_ZP_AddI
#undef VESK_ZP_SubI
#undef VESK_ZP_MulI
#undef VESK_ZP_GtI
#undef VESK_ZP_GeI
#undef VESK_ZP_EqI
#undef VESK_ZP_NeI
#undef VESK_ZP_LtI
#undef VESK_ZP_LeI
#undef VESK_ZP_AddF
#undef VESK_ZP_SubF
#undef VESK_ZP_MulF
#undef VESK_ZP_GtF
#undef VESK_ZP_GeF
#undef VESK_ZP_EqF
#undef VESK_ZP_NeF
#undef VESK_ZP_LtF
#undef VESK_ZP_LeF
#undef VESK_FETCH_IMM
#undef VESK_FETCH_VAR
#undef VESK_VARS_CURRENT
#undef VESK_BUDGET_LEFT
#undef SPEND_STEP
#undef STACK_TRACED
#undef JUMP
#undef NEXT
#undef DISPATCH

finished:
    baseRegister = base;
    // No instruction follows to have L_Trace write the last stack line, so it is written here.
    if (stackLinePending)
        GetConsoleStream()->WriteLine(stack.TraceLine());
    // The number at which the run ended: the outermost return, an end slot, or the target that lay
    // outside the instructions.
    pc = at;
    // A run can also end inside a call, by a jump outside the instructions; the frames of such
    // calls are discarded here.
    frames.resize(framesBase);
    // Still 0 unless the outermost return set it.
    return result;
}

} // namespace vesk
