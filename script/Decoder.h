// The decoded form of a script's instructions, as the interpreter runs them: one slot per
// instruction holding its handler and its operands resolved, and the fused handlers that run a
// common sequence of instructions in one step. The interpreter (Interpreter.cpp) owns the
// handlers; the decoder (Decoder.cpp) chooses which one each slot runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/Instruction.h"
#include "script/Value.h"

namespace vesk {

// Where a fused handler takes an operand from.
enum OperandKind : std::uint8_t
{
    kFromTop = 0, // the entry already on top of the stack (the left operand only)
    kFromVar,     // a 4-byte word of the process block (push_stack)
    kFromImm,     // the instruction's operand (set_stack)
    kFromArg,     // a stack entry below the frame base (get_stack)
};

// The operand fetchers of fused handlers, one per pair of kinds (left first).
// clang-format off
#define VESK_FETCHERS(X)                                                                                       \
    X(TopVar, TOP, VAR) X(TopImm, TOP, IMM) X(TopArg, TOP, ARG) X(VarVar, VAR, VAR)                            \
    X(VarImm, VAR, IMM) X(VarArg, VAR, ARG) X(ImmVar, IMM, VAR) X(ImmImm, IMM, IMM)                            \
    X(ImmArg, IMM, ARG) X(ArgVar, ARG, VAR) X(ArgImm, ARG, IMM) X(ArgArg, ARG, ARG)
// clang-format on
constexpr int kFetcherCount = 12;
constexpr int FetcherOf(int kindA, int kindB)
{
    return kindA * 3 + kindB - 1;
}

// The binary operations of the fused handlers: those whose result depends on the right tag's
// kind come in an integer (I) and a float (F) form.
// clang-format off
#define VESK_FUSED_OPS(X)                                                                                      \
    X(AddI) X(AddF) X(SubI) X(SubF) X(MulI) X(MulF) X(DivI) X(DivF) X(Mod) X(GtI) X(GtF) X(GeI)                \
    X(GeF) X(EqI) X(EqF) X(NeI) X(NeF) X(LtI) X(LtF) X(LeI) X(LeF) X(Or) X(And) X(Xor)
// clang-format on

enum FusedOp : int
{
#define VESK_ENUM(name) k##name,
    VESK_FUSED_OPS(VESK_ENUM)
#undef VESK_ENUM
        kFusedOpCount
};

// The most frequent fused forms get one handler each (fetch, operation and tail in one step):
// loop conditions, increments, argument arithmetic. The others fetch, then jump on.
// clang-format off
#define VESK_SINGLE_OPS(Z, K, A, B)                                                                            \
    Z(K, A, B, AddI, Push) Z(K, A, B, AddI, Store) Z(K, A, B, AddF, Push) Z(K, A, B, AddF, Store)              \
    Z(K, A, B, SubI, Push) Z(K, A, B, SubI, Store) Z(K, A, B, SubF, Push) Z(K, A, B, SubF, Store)              \
    Z(K, A, B, MulI, Push) Z(K, A, B, MulI, Store) Z(K, A, B, MulF, Push) Z(K, A, B, MulF, Store)              \
    Z(K, A, B, GtI, Branch) Z(K, A, B, GtF, Branch) Z(K, A, B, GeI, Branch) Z(K, A, B, GeF, Branch)            \
    Z(K, A, B, EqI, Branch) Z(K, A, B, EqF, Branch) Z(K, A, B, NeI, Branch) Z(K, A, B, NeF, Branch)            \
    Z(K, A, B, LtI, Branch) Z(K, A, B, LtF, Branch) Z(K, A, B, LeI, Branch) Z(K, A, B, LeF, Branch)            \
    Z(K, A, B, AddI, StoreGoto) Z(K, A, B, AddF, StoreGoto) Z(K, A, B, SubI, StoreGoto)                        \
    Z(K, A, B, SubF, StoreGoto) Z(K, A, B, MulI, StoreGoto) Z(K, A, B, MulF, StoreGoto)
// clang-format on
#define VESK_SINGLES(Z)                                                                                      \
    VESK_SINGLE_OPS(Z, VarVar, VAR, VAR)                                                                     \
    VESK_SINGLE_OPS(Z, VarImm, VAR, IMM)                                                                     \
    VESK_SINGLE_OPS(Z, ArgImm, ARG, IMM)                                                                     \
    VESK_SINGLE_OPS(Z, ArgArg, ARG, ARG)                                                                     \
    VESK_SINGLE_OPS(Z, TopImm, TOP, IMM)                                                                     \
    VESK_SINGLE_OPS(Z, TopVar, TOP, VAR)

enum FusedTail : int
{
    kTailPush = 0, // the result stays on the stack
    kTailStore,    // pop_stack into the process block
    kTailBranch,   // if_goto / ifn_goto
    kTailCount,
    kTailStoreGoto = kTailCount, // a store followed by goto (the end of a loop body): singles only
};

// Handler numbers: the opcodes first, then the interpreter's own.
enum HandlerId : int
{
    kHandlerUnknown = kOpcodeCount,
    kHandlerFinished,
    kHandlerTrace,
    kHandlerPush2,
    kHandlerMove,     // one operand pushed, or stored into the process block
    kHandlerZeroCall, // "set_stack 0 INT; call": the compiler's signed factor of a method's result
    kHandlerBinStore, // add, subtract or multiply of the two top entries, then pop_stack
    kHandlerTopAdds,  // a run of adds of the top entries (a call's signed factor and the sums after
                      // it), then pop_stack, return, the next call, or nothing
    kHandlerFetch,    // + FetcherOf(kindA, kindB)
    kHandlerFused = kHandlerFetch + kFetcherCount, // + op * kTailCount + tail
    kHandlerSingle =
        kHandlerFused + static_cast<int>(kFusedOpCount) * static_cast<int>(kTailCount), // + kSingles index
};

constexpr std::uint8_t kFrom_TOP = kFromTop;
constexpr std::uint8_t kFrom_VAR = kFromVar;
constexpr std::uint8_t kFrom_IMM = kFromImm;
constexpr std::uint8_t kFrom_ARG = kFromArg;

struct SingleForm
{
    int fetcher;
    int op;
    int tail;
};
#define VESK_SINGLE_ENTRY(K, A, B, op, tail) {FetcherOf(kFrom_##A, kFrom_##B), k##op, kTail##tail},
constexpr SingleForm kSingles[] = {VESK_SINGLES(VESK_SINGLE_ENTRY)};
#undef VESK_SINGLE_ENTRY
constexpr int kSingleCount = static_cast<int>(sizeof kSingles / sizeof kSingles[0]);
constexpr int kHandlerCount = kHandlerSingle + kSingleCount;

// The most entries the single instructions of a fused form push above its start: the left
// operand's result and the right operand's signed factor (two entries).
constexpr std::int32_t kMaxRoom = 3;

// The longest run of adds one kHandlerTopAdds covers.
constexpr std::int32_t kMaxTopAdds = 4;

// One decoded instruction. Slot n is instruction n; slots 0 and count + 1 end the run.
struct DecodedOp
{
    const void* plain = nullptr; // the handler of this instruction alone
    const void* next = nullptr;  // fused: what runs once the operands are fetched
    int nextId = 0;
    // Handlers shared by two instructions tell them apart by this, never by their label: an
    // optimising compiler may give labels with no code between them one address.
    std::int32_t opcode = 0;
    Word operand = 0;
    std::int32_t type = 0;
    ValueType tag = ValueType::NA;
    // Fused handlers: left and right operand, then the store offset or the branch target.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    ValueType tagA = ValueType::NA;
    ValueType tagB = ValueType::NA;
    ValueType resultTag = ValueType::NA;
    std::uint8_t width = 4; // bytes moved by this instruction's tag
    std::uint8_t kindA = 0;
    std::uint8_t kindB = 0;
    std::uint8_t storeWidth = 4;
    std::uint8_t length = 1; // instructions a fused handler covers
    std::uint8_t room = 0;   // entries the instructions push at most above the start, all at once
    // The operand came in the compiler's signed-factor form and is a float: 0.0 was added to it.
    bool zeroPlusA = false;
    bool zeroPlusB = false;
    bool moveStore = false; // kHandlerMove: the operand is stored at z, not pushed
    bool jumpIfTrue = false;
    bool thenGoto = false;   // a store followed by goto: jumps to the target after it
    bool thenReturn = false; // kHandlerTopAdds: the run ends in return
    bool thenCall = false;   // kHandlerTopAdds: "set_stack 0 INT; call" follows the run
    std::int32_t target = 0;
};

struct DecodedProgram
{
    std::vector<Instruction> code; // what was decoded, to notice a change
    std::vector<DecodedOp> ops;
    std::vector<const void*> fast;   // handler per slot in normal runs
    std::vector<const void*> traced; // handler per slot while tracing
};

// Decodes the instructions; labels holds the interpreter's handler for each HandlerId.
std::shared_ptr<const DecodedProgram> Decode(const std::vector<Instruction>& code, const void* const* labels);

// The same instructions, bit for bit: a decoded program of a can run b.
bool SameCode(const std::vector<Instruction>& a, const std::vector<Instruction>& b);

} // namespace vesk
