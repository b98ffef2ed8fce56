// The decoder: turns a script's instructions into the interpreter's slots, and picks the fused
// handler that runs a common sequence in one step ("push a; push b; add; pop c" is one step,
// "push a; push b; less_than; ifn_goto L" another). A fused handler covers only sequences whose
// single instructions it can stand for exactly; the handlers themselves (in the interpreter) fall
// back to the first single instruction whenever a check at run time would fail or differ.
#include "script/Decoder.h"

#include <algorithm>
#include <cstring>

namespace vesk {

namespace {

bool IsOpcode(const Instruction& in, Opcode op)
{
    return in.opcode == static_cast<std::int32_t>(op);
}

// push_stack of a 4-byte word, set_stack or get_stack, none with a REF or out-of-table tag: an
// operand a fused handler can take without touching a reference count.
bool SimplePush(const Instruction& in, std::uint8_t& kind, std::int32_t& value, ValueType& tag)
{
    if (in.type < 0 || in.type >= kTypeCount || in.type == TagToInt(ValueType::REF))
        return false;
    tag = TagFromInt(in.type);
    value = static_cast<std::int32_t>(in.operand);
    if (IsOpcode(in, Opcode::PushStack) && ValueTypeSize(tag) == 4)
        kind = kFromVar;
    else if (IsOpcode(in, Opcode::SetStack))
        kind = kFromImm;
    else if (IsOpcode(in, Opcode::GetStack))
        kind = kFromArg;
    else
        return false;
    return true;
}

// The fused form of a binary instruction whose right operand has the tag, or -1.
int FusedBinary(const Instruction& in, ValueType right)
{
    const int f = IsFloatTag(right) ? 1 : 0;
    switch (static_cast<Opcode>(in.opcode)) {
    case Opcode::Add:
        return kAddI + f;
    case Opcode::Subtract:
        return kSubI + f;
    case Opcode::Multiply:
        return kMulI + f;
    case Opcode::Divide:
        return kDivI + f;
    case Opcode::Modulus:
        return kMod;
    case Opcode::GreaterThan:
        return kGtI + f;
    case Opcode::GreaterEqual:
        return kGeI + f;
    case Opcode::Equal:
        return kEqI + f;
    case Opcode::NotEqual:
        return kNeI + f;
    case Opcode::LessThan:
        return kLtI + f;
    case Opcode::LessEqual:
        return kLeI + f;
    case Opcode::Or:
        return kOr;
    case Opcode::And:
        return kAnd;
    case Opcode::Xor:
        return kXor;
    default:
        return -1;
    }
}

bool IsArithmetic(int op)
{
    return op <= kMod;
}
bool IsComparison(int op)
{
    return op >= kGtI && op <= kLeF;
}

// What consumes a fused result: pop_stack into the process block (not REF, not offset 0, which
// only discards) or a conditional jump. kTailPush when neither.
// Jump targets of fused handlers are known to name an instruction (1..n): they dispatch without
// the check of a plain jump. Other targets leave the jump to its own instruction.
int FusedTailOf(const Instruction& in, DecodedOp& o, std::size_t n)
{
    if (IsOpcode(in, Opcode::PopStack) && in.operand != 0 && in.type != TagToInt(ValueType::REF) &&
        in.type != TagToInt(ValueType::STR)) {
        o.z = static_cast<std::int32_t>(in.operand);
        o.storeWidth = static_cast<std::uint8_t>(ValueTypeSize(TagFromInt(in.type)));
        return kTailStore;
    }
    if ((IsOpcode(in, Opcode::IfGoto) || IsOpcode(in, Opcode::IfnGoto)) && in.operand >= 1 &&
        in.operand <= n) {
        o.z = static_cast<std::int32_t>(in.operand);
        o.jumpIfTrue = IsOpcode(in, Opcode::IfGoto);
        return kTailBranch;
    }
    return kTailPush;
}

// One operand of a fused handler: a simple push, or the compiler's signed-factor form of one,
// "set_stack 0 INT; <simple push>; add", which leaves the push's value with its tag (an integer
// unchanged, a float plus 0.0, which turns -0.0 into 0.0). The form pushes two entries at once.

struct Operand
{
    std::uint8_t kind = kFromTop;
    std::int32_t value = 0;
    ValueType tag = ValueType::NA;
    std::uint8_t length = 0; // instructions
    bool zeroPlus = false;
};

bool ReadOperand(const std::vector<Instruction>& code, std::size_t i, Operand& out)
{
    const std::size_t n = code.size();
    if (i < 1 || i > n)
        return false;
    const Instruction& first = code[i - 1];
    if (i + 2 <= n && IsOpcode(first, Opcode::SetStack) && first.operand == 0 &&
        first.type == TagToInt(ValueType::INT) && IsOpcode(code[i + 1], Opcode::Add) &&
        SimplePush(code[i], out.kind, out.value, out.tag)) {
        out.length = 3;
        out.zeroPlus = true;
        return true;
    }
    if (!SimplePush(first, out.kind, out.value, out.tag))
        return false;
    out.length = 1;
    out.zeroPlus = false;
    return true;
}

void SetOperands(DecodedOp& o, const Operand& a, const Operand& b)
{
    o.kindA = a.kind;
    o.kindB = b.kind;
    o.x = a.value;
    o.y = b.value;
    o.tagA = a.tag;
    o.tagB = b.tag;
    o.zeroPlusA = a.zeroPlus && IsFloatTag(a.tag);
    o.zeroPlusB = b.zeroPlus && IsFloatTag(b.tag);
    // An immediate's signed factor is known now: the handler takes the sum.
    if (o.zeroPlusA && a.kind == kFromImm) {
        o.x = static_cast<std::int32_t>(FloatToWord(0.0f + WordToFloat(static_cast<Word>(o.x))));
        o.zeroPlusA = false;
    }
    if (o.zeroPlusB && b.kind == kFromImm) {
        o.y = static_cast<std::int32_t>(FloatToWord(0.0f + WordToFloat(static_cast<Word>(o.y))));
        o.zeroPlusB = false;
    }
    // The single instructions push at most: A's two entries, or A's result and B's two.
    const int peakA = a.kind == kFromTop ? 0 : (a.zeroPlus ? 2 : 1);
    const int peakB = (a.kind == kFromTop ? 0 : 1) + (b.zeroPlus ? 2 : 1);
    o.room = static_cast<std::uint8_t>(std::max(peakA, peakB));
}

// One operand alone, pushed or stored: only the signed-factor form is worth a handler.
int FuseMove(const std::vector<Instruction>& code, std::size_t i, const Operand& b, DecodedOp& o)
{
    if (!b.zeroPlus)
        return -1;
    SetOperands(o, Operand{}, b);
    o.length = b.length;
    o.moveStore = false;
    const std::size_t next = i + b.length;
    if (next <= code.size()) {
        DecodedOp store;
        if (FusedTailOf(code[next - 1], store, code.size()) == kTailStore) {
            o.moveStore = true;
            o.z = store.z;
            o.storeWidth = store.storeWidth;
            o.length = static_cast<std::uint8_t>(b.length + 1);
        } else if (IsOpcode(code[next - 1], Opcode::Return)) {
            o.thenReturn = true; // "return 0;": the pushed value goes on into the return
        }
    }
    return kHandlerMove;
}

// "set_stack 0 INT; call" at instruction i: the compiler's signed factor of a method's result.
bool StartsZeroCall(const std::vector<Instruction>& code, std::size_t i)
{
    if (i < 1 || i >= code.size())
        return false;
    const Instruction& first = code[i - 1];
    return IsOpcode(first, Opcode::SetStack) && first.operand == 0 &&
           first.type == TagToInt(ValueType::INT) && IsOpcode(code[i], Opcode::Call);
}

// Adds of entries already on the stack, as compiled code leaves them after a method call: the
// result's signed factor ("set_stack 0 INT; call; add"), then the sums of the terms before it,
// "a() + b()" giving "add; add". The run ends in a store, a return, the next call, or nothing;
// a single add only before a return or a call (an add alone, or one before a store, is no
// faster fused). -1 when the run
// at i is none of these.
int FuseTopAdds(const std::vector<Instruction>& code, std::size_t i, DecodedOp& o)
{
    const std::size_t n = code.size();
    std::size_t run = 0;
    while (run < static_cast<std::size_t>(kMaxTopAdds) && i + run <= n &&
           IsOpcode(code[i + run - 1], Opcode::Add))
        ++run;
    const Instruction* after = i + run <= n ? &code[i + run - 1] : nullptr;
    int tail = kTailPush;
    if (after && IsOpcode(*after, Opcode::Return))
        o.thenReturn = true;
    else if (after && FusedTailOf(*after, o, n) == kTailStore)
        tail = kTailStore;
    else if (after && StartsZeroCall(code, i + run))
        o.thenCall = true; // that slot is a kHandlerZeroCall: the run goes on into it
    if (run < 2 && !o.thenReturn && !o.thenCall)
        return -1;
    o.x = static_cast<std::int32_t>(run);
    o.kindA = static_cast<std::uint8_t>(tail);
    o.length = static_cast<std::uint8_t>(run + (tail == kTailStore ? 1 : 0));
    return kHandlerTopAdds;
}

// "set_stack 0 INT; call", or "add|subtract|multiply; pop_stack" of entries already on the
// stack: the steps around a method call in compiled code. -1 when instruction i starts neither.
int FuseAroundCall(const std::vector<Instruction>& code, std::size_t i, DecodedOp& o)
{
    const std::size_t n = code.size();
    if (i >= n)
        return -1;
    const Instruction& first = code[i - 1];
    const Instruction& second = code[i];
    if (StartsZeroCall(code, i)) {
        o.y = second.type; // the argument count
        o.target = static_cast<std::int32_t>(second.operand);
        o.length = 2;
        return kHandlerZeroCall;
    }
    if (IsOpcode(first, Opcode::Add)) {
        const int fused = FuseTopAdds(code, i, o);
        if (fused >= 0)
            return fused;
    }
    if (IsOpcode(first, Opcode::Add) || IsOpcode(first, Opcode::Subtract) ||
        IsOpcode(first, Opcode::Multiply)) {
        if (FusedTailOf(second, o, n) != kTailStore)
            return -1;
        o.length = 2;
        return kHandlerBinStore;
    }
    return -1;
}

// The fused handler starting at instruction i (1-based), or -1 when it starts none.
int Fuse(const std::vector<Instruction>& code, std::size_t i, DecodedOp& o)
{
    const std::size_t n = code.size();
    const auto at = [&](std::size_t k) -> const Instruction* {
        return i + k <= n ? &code[i + k - 1] : nullptr;
    };
    Operand a;
    Operand b;
    if (!ReadOperand(code, i, a))
        return -1;
    std::size_t used = 0;
    if (ReadOperand(code, i + a.length, b)) {
        used = a.length + b.length;
    } else {
        // The left operand is the entry already on the stack.
        b = a;
        a = Operand{};
        used = b.length;
    }
    const Instruction* operation = at(used);
    int op = operation ? FusedBinary(*operation, b.tag) : -1;
    if (op >= 0 && IsComparison(op) && a.kind != kFromTop && IsFloatTag(a.tag) != IsFloatTag(b.tag))
        op = -1; // an integer against a float: rare enough for the single instruction
    if (op < 0) {
        if (a.kind == kFromTop)
            return FuseMove(code, i, b, o);
        SetOperands(o, a, b);
        o.length = static_cast<std::uint8_t>(used);
        o.nextId = kHandlerPush2;
        return kHandlerFetch + FetcherOf(a.kind, b.kind);
    }
    SetOperands(o, a, b);
    const std::uint8_t kindA = a.kind;
    const std::uint8_t kindB = b.kind;
    o.resultTag = IsArithmetic(op) ? b.tag : ValueType::BOOL;
    const Instruction* consumer = at(used + 1);
    const int tail = consumer ? FusedTailOf(*consumer, o, n) : kTailPush;
    o.length = static_cast<std::uint8_t>(used + (tail == kTailPush ? 1 : 2));
    // A result returned at once goes on into the return without a dispatch.
    o.thenReturn = tail == kTailPush && consumer && IsOpcode(*consumer, Opcode::Return);
    if (tail == kTailStore) {
        if (const Instruction* after = at(o.length);
            after && IsOpcode(*after, Opcode::Goto) && after->operand >= 1 && after->operand <= n) {
            o.thenGoto = true;
            o.target = static_cast<std::int32_t>(after->operand);
        }
    }
    const int fetcher = FetcherOf(kindA, kindB);
    // The integer singles skip the signed-factor step: a float operand of theirs (an integer
    // operation on a float's bits) takes the general handlers.
    const bool floatOp = IsFloatTag(b.tag);
    const bool singles = floatOp || !(o.zeroPlusA || o.zeroPlusB);
    for (const int form :
         {o.thenGoto && singles ? static_cast<int>(kTailStoreGoto) : -1, singles ? tail : -1}) {
        for (int k = 0; k < kSingleCount; ++k) {
            if (kSingles[k].fetcher == fetcher && kSingles[k].op == op && kSingles[k].tail == form)
                return kHandlerSingle + k;
        }
    }
    o.nextId = kHandlerFused + op * kTailCount + tail;
    return kHandlerFetch + fetcher;
}

} // namespace

std::shared_ptr<const DecodedProgram> Decode(const std::vector<Instruction>& code, const void* const* labels)
{
    auto program = std::make_shared<DecodedProgram>();
    const std::size_t n = code.size();
    program->code = code;
    program->ops.resize(n + 2);
    program->fast.assign(n + 2, labels[kHandlerFinished]);
    program->traced.assign(n + 2, labels[kHandlerFinished]);
    program->ops[0].plain = labels[kHandlerFinished];
    program->ops[n + 1].plain = labels[kHandlerFinished];
    for (std::size_t i = 1; i <= n; ++i) {
        const Instruction& in = code[i - 1];
        DecodedOp& o = program->ops[i];
        o.operand = in.operand;
        o.type = in.type;
        o.tag = TagFromInt(in.type);
        o.width = static_cast<std::uint8_t>(ValueTypeSize(o.tag));
        o.plain = labels[static_cast<std::uint32_t>(in.opcode) < kOpcodeCount ? in.opcode : kHandlerUnknown];
        o.opcode = static_cast<std::int32_t>(in.opcode);
        int fused = FuseAroundCall(code, i, o);
        if (fused < 0)
            fused = Fuse(code, i, o);
        program->fast[i] = fused >= 0 ? labels[fused] : o.plain;
        o.next = labels[o.nextId];
        program->traced[i] = labels[kHandlerTrace];
    }
    return program;
}

bool SameCode(const std::vector<Instruction>& a, const std::vector<Instruction>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Instruction)) == 0);
}
} // namespace vesk
