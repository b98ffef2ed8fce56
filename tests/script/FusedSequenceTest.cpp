// Sequences that the interpreter runs as one step must behave exactly as their instructions run
// one by one (which is how they run while tracing): same stack, result, error and label, and the
// same process block, also at every edge where the combined step hands over to the single one.
#include <climits>
#include <optional>

#include "ScriptTestData.h"

namespace vesk::test {
namespace {

using O = Opcode;
// Tags for the operand types in the programs below. The tag matters as much as the value, since it
// decides whether the same word is worked on as an integer or as a float.
constexpr ValueType I = ValueType::INT;
constexpr ValueType F = ValueType::FLT;

// All that a run leaves behind and that the two ways of running could disagree on. It is copied
// out of the machine, so it can be compared after the machine is gone.
struct Outcome
{
    std::vector<StackEntry> stack;
    // Stays empty when the run ends in an error, because the exception comes before the
    // assignment.
    std::optional<Word> result;
    int error = -1;
    int label = 0;
    // At most the first 64 bytes of the process block. The programs keep their variables at low
    // offsets, so every store that succeeds shows up here.
    std::vector<std::uint8_t> block;
};

// One program and what it must end in. Values are not listed, since the single-step run supplies
// them; only the error and its place are fixed by hand.
struct Case
{
    const char* name;
    std::vector<Instruction> program;
    int error = -1; // expected in both runs
    // The number of the failing instruction, counted from 1; looked at only when an error is
    // expected.
    int label = 0;
    std::int32_t stepLimit = 0; // the run's bound of jumps and calls; 0 keeps the default
};

// Runs the program on a new machine, so that no variable or decoded instruction is left from an
// earlier run. The two modes differ in nothing but the trace flag, and any difference in the
// outcome therefore comes from the combined steps.
Outcome RunOnce(const std::vector<Instruction>& program, bool singleSteps, bool withFrame,
                std::int32_t stepLimit = 0)
{
    VMSettings settings;
    settings.reportOnly = 0;
    if (stepLimit > 0)
        settings.runStepLimit = stepLimit;
    // Tracing the stack makes the interpreter take one instruction at a time, which gives the run
    // that the combined steps are measured against.
    settings.traceFlags = singleSteps ? kTraceStack : 0;
    VirtualMachine vm(settings);
    Script script;
    // The empty source is there to create the process and its block. The program is then put in
    // place directly, which allows instructions that the reader would refuse, such as opcode 77.
    vm.LoadProcess(script, "@end", false, kSourceMemory);
    script.instructions = program;
    Process* process = vm.GetProcess(script);
    // Instruction addresses count from 1, so this is the first instruction. Jump targets and error
    // labels count the same way.
    process->entryAddress = 1;
    Stack& stack = vm.SharedStack();
    if (withFrame) {
        // Two arguments and the call record, as a call leaves them.
        stack.Push(11, I);
        stack.Push(22, I);
        stack.Push(2, ValueType::NA);
        stack.Push(0, ValueType::NA);
    }
    // With a frame the stack holds four entries, and 4 - 2 = 2 is the index of the first entry of
    // the call record, with the arguments 11 and 22 below it at 0 and 1. Without a frame the base
    // is -1.
    stack.SetFrameBase(withFrame ? stack.Size() - 2 : -1);
    Outcome out;
    // An expected error ends the run here, but the stack and block are still collected below: a
    // failing run must leave the same state in both modes, not only the same code.
    try {
        out.result = process->Interpret(0);
    } catch (const RunTimeError& e) {
        out.error = e.code;
        out.label = e.label;
    }
    for (std::int32_t i = 0; i < stack.Size(); ++i)
        out.stack.push_back(stack.EntryAt(i));
    // The block may be missing, in which case the copy stays empty.
    const MemoryBlock* block = vm.Memory().Lookup(process->block);
    // The lower of the block's size and 64, so a smaller block is not read past its end.
    if (block)
        out.block.assign(block->data.get(), block->data.get() + std::min(block->size, 64));
    // Emptying the stack has to come after the copies above. It is given the memory as well, since
    // entries may be references to allocated blocks, as the programs with "Alloc" leave them.
    stack.TruncateTo(0, vm.Memory());
    stack.SavedFrames().clear();
    return out;
}

// The programs aim at the places where a combined step must give way to single ones: a jump into
// the middle of a sequence, an error at one of its parts, a missing operand, mixed types, and the
// bound on jumps. An error must carry the number of the single instruction that failed. In "store
// beyond the block" that is 4, the store, and not 1, where the sequence began.
std::vector<Case> Cases()
{
    // Used to tell integer comparison from float comparison. In "a loop bound above 2^24" the
    // variable starts at 16777214 and counts to 16777217. Compared as floats, 16777216 would
    // already equal the bound and the loop would end one round early.
    const auto big = static_cast<std::int64_t>(16777217); // equal to 16777216 as a float
    // Jumps and calls count toward stepLimit, and reaching the limit is allowed. In "a loop inside
    // its bound" the variable is 1, 2, 3 and 4 at the four branches taken, which fits the limit of
    // 4, and the branch not taken at 5 adds nothing. In "a sum then a call past the bound" the
    // goto and the first call use up the limit of 2, so the second call, instruction 8, fails with
    // E36. Returns do not count.
    std::vector<Case> cases = {
        {"var plus var into var",
         {Op(O::SetStack, 5, I), Op(O::PopStack, 4, I), Op(O::PushStack, 4, I), Op(O::PushStack, 4, I),
          Op(O::Add), Op(O::PopStack, 8, I)}},
        {"increment and jump back",
         {Op(O::PushStack, 4, I), Op(O::SetStack, 1, I), Op(O::Add), Op(O::PopStack, 4, I),
          Op(O::PushStack, 4, I), Op(O::SetStack, 3, I), Op(O::LessThan), Op(O::IfGoto, 1),
          Op(O::PushStack, 4, I), Op(O::Return)}},
        {"jump into the middle of a sequence",
         {Op(O::Goto, 3), Op(O::PushStack, 4, I), Op(O::SetStack, 9, I), Op(O::Add), Op(O::PopStack, 8, I)}},
        {"integers above 2^24 compare as integers",
         {Op(O::SetStack, big, I), Op(O::SetStack, 16777216, I), Op(O::Equal), Op(O::IfnGoto, 9),
          Op(O::SetStack, 1, I), Op(O::Return)}},
        {"a loop bound above 2^24",
         {Op(O::SetStack, big - 3, I), Op(O::PopStack, 4, I), Op(O::PushStack, 4, I), Op(O::SetStack, 1, I),
          Op(O::Add), Op(O::PopStack, 4, I), Op(O::PushStack, 4, I), Op(O::SetStack, big, I), Op(O::LessThan),
          Op(O::IfGoto, 3), Op(O::PushStack, 4, I), Op(O::Return)}},
        {"a float result against an integer, an integer result against a float",
         {Op(O::SetStack, Bits(1.5f), F), Op(O::SetStack, Bits(2.0f), F), Op(O::Multiply),
          Op(O::SetStack, 3, I), Op(O::LessThan), Op(O::IfGoto, 99), Op(O::SetStack, big, I),
          Op(O::SetStack, 1, I), Op(O::Multiply), Op(O::SetStack, Bits(16777216.0f), F), Op(O::GreaterThan),
          Op(O::IfnGoto, 99), Op(O::SetStack, Bits(16777216.0f), F), Op(O::SetStack, big, I),
          Op(O::LessThan)}},
        {"an integer on the stack against a float",
         {Op(O::SetStack, big, I), Op(O::SetStack, Bits(16777216.0f), F), Op(O::GreaterThan),
          Op(O::SetStack, big, I), Op(O::SetStack, Bits(16777216.0f), F), Op(O::Equal), Op(O::IfGoto, 99)}},
        {"a float variable against an integer",
         {Op(O::SetStack, Bits(1.5f), F), Op(O::PopStack, 8, F), Op(O::PushStack, 8, F),
          Op(O::SetStack, 1, I), Op(O::GreaterThan), Op(O::PushStack, 8, F), Op(O::SetStack, 2, I),
          Op(O::LessThan), Op(O::IfnGoto, 1)}},
        {"float arithmetic",
         {Op(O::SetStack, Bits(2.5f), F), Op(O::PopStack, 4, F), Op(O::PushStack, 4, F),
          Op(O::SetStack, Bits(0.5f), F), Op(O::Multiply), Op(O::SetStack, Bits(1.25f), F), Op(O::Add),
          Op(O::PopStack, 8, F)}},
        {"the right tag decides", {Op(O::SetStack, 3, I), Op(O::SetStack, Bits(0.5f), F), Op(O::Add)}},
        {"store of one byte",
         {Op(O::SetStack, 0x1ff, I), Op(O::SetStack, 1, I), Op(O::Add), Op(O::PopStack, 4, ValueType::BOOL)}},
        {"read beyond the block", {Op(O::SetStack, 1, I), Op(O::PushStack, 1 << 20, I), Op(O::Add)}, E25, 2},
        {"negative offset", {Op(O::PushStack, -4, I), Op(O::SetStack, 1, I), Op(O::Add)}, E25, 1},
        {"store beyond the block",
         {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::Add), Op(O::PopStack, 1 << 20, I)},
         E25,
         4},
        {"divide by a zero variable",
         {Op(O::SetStack, 7, I), Op(O::PushStack, 12, I), Op(O::Divide)},
         E30,
         3},
        {"modulus by zero then store",
         {Op(O::SetStack, 7, I), Op(O::SetStack, 0, I), Op(O::Modulus), Op(O::PopStack, 4, I)},
         E30,
         3},
        {"float divide by zero word",
         {Op(O::SetStack, Bits(1.0f), F), Op(O::SetStack, 0, F), Op(O::Divide)},
         E30,
         3},
        {"minimum over minus one",
         {Op(O::SetStack, INT_MIN, I), Op(O::SetStack, -1, I), Op(O::Divide), Op(O::SetStack, INT_MIN, I),
          Op(O::SetStack, -1, I), Op(O::Modulus)}},
        {"left operand missing at the floor", {Op(O::SetStack, 4, I), Op(O::Subtract)}},
        {"left operand is a REF", {Op(O::Alloc, 8), Op(O::SetStack, 1, I), Op(O::Add)}},
        {"arguments without a frame",
         {Op(O::SetStack, 1, I), Op(O::GetStack, 0, I), Op(O::GetStack, 0, I), Op(O::Add)}},
        {"base register moves variables",
         {Op(O::SetStack, 8, I), Op(O::IncAdd), Op(O::SetStack, 3, I), Op(O::SetStack, 4, I), Op(O::Add),
          Op(O::PopStack, 0x10, I), Op(O::ClearAdd), Op(O::PushStack, 0x18, I)}},
        {"pop_stack 0 discards",
         {Op(O::SetStack, 3, I), Op(O::SetStack, 4, I), Op(O::Add), Op(O::PopStack, 0, I)}},
        {"branch past the end",
         {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::LessThan), Op(O::IfGoto, 99)}},
        {"loop body ends in store and goto",
         {Op(O::PushStack, 4, I), Op(O::SetStack, 1, I), Op(O::Add), Op(O::PopStack, 4, I), Op(O::Goto, 6),
          Op(O::PushStack, 4, I), Op(O::SetStack, 5, I), Op(O::LessThan), Op(O::IfGoto, 1),
          Op(O::PushStack, 4, I), Op(O::Return)}},
        {"float store then goto",
         {Op(O::PushStack, 8, F), Op(O::SetStack, Bits(0.5f), F), Op(O::Add), Op(O::PopStack, 8, F),
          Op(O::Goto, 6), Op(O::PushStack, 8, F), Op(O::SetStack, Bits(2.0f), F), Op(O::LessThan),
          Op(O::IfGoto, 1), Op(O::PushStack, 8, F), Op(O::Return)}},
        {"store then goto past the end",
         {Op(O::PushStack, 4, I), Op(O::SetStack, 1, I), Op(O::Add), Op(O::PopStack, 4, I), Op(O::Goto, 99)}},
        {"store then goto zero",
         {Op(O::PushStack, 4, I), Op(O::SetStack, 1, I), Op(O::Add), Op(O::PopStack, 4, I), Op(O::Goto, 0)}},
        {"branch to zero",
         {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::LessThan), Op(O::IfGoto, 0),
          Op(O::SetStack, 7, I)}},
        {"store beyond the block then goto",
         {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::Add), Op(O::PopStack, 1 << 20, I),
          Op(O::Goto, 1)},
         E25,
         4},
        {"two pushes then an unknown opcode",
         {Op(O::SetStack, 1, I), Op(O::PushStack, 4, I), {77, 0, 0}},
         E31,
         3},
        {"logic",
         {Op(O::SetStack, 2, I), Op(O::SetStack, 0, I), Op(O::Or), Op(O::SetStack, 0, I),
          Op(O::SetStack, 5, I), Op(O::And), Op(O::SetStack, 1, I), Op(O::SetStack, 1, I), Op(O::Xor)}},
        // The compiler writes every operand in the signed-factor form "set_stack 0 INT; push; add".
        {"signed-factor loop",
         {Op(O::SetStack, 0, I),
          Op(O::PushStack, 4, I),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::SetStack, 5, I),
          Op(O::Add),
          Op(O::LessThan),
          Op(O::IfnGoto, 20),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 4, I),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::SetStack, 1, I),
          Op(O::Add),
          Op(O::Add),
          Op(O::PopStack, 4, I),
          Op(O::Goto, 1),
          Op(O::SetStack, 0, I),
          Op(O::Return),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 4, I),
          Op(O::Add),
          Op(O::PopStack, 8, I),
          Op(O::SetStack, 0, I),
          Op(O::GetStack, 0, I),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::GetStack, 1, I),
          Op(O::Add),
          Op(O::Subtract)}},
        {"signed-factor floats turn -0.0 into 0.0",
         {Op(O::SetStack, Bits(-0.0f), F),
          Op(O::PopStack, 8, F),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 8, F),
          Op(O::Add),
          Op(O::PopStack, 12, F),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 8, F),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 8, F),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::SetStack, Bits(-0.0f), F),
          Op(O::Add),
          Op(O::Add),
          Op(O::PopStack, 16, F),
          Op(O::PushStack, 8, F),
          Op(O::SetStack, 0, I),
          Op(O::SetStack, Bits(-0.0f), F),
          Op(O::Add),
          Op(O::Multiply),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 8, F),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 8, F),
          Op(O::Add),
          Op(O::Equal)}},
        {"signed-factor signalling NaN",
         {Op(O::SetStack, 0x7fa00000, F), Op(O::PopStack, 8, F), Op(O::SetStack, 0, I),
          Op(O::PushStack, 8, F), Op(O::Add), Op(O::PopStack, 12, F), Op(O::SetStack, 0, I),
          Op(O::PushStack, 8, F), Op(O::Add), Op(O::SetStack, 0, I), Op(O::SetStack, Bits(1.0f), F),
          Op(O::Add), Op(O::Multiply)}},
        {"jump into the middle of a signed factor",
         {Op(O::Goto, 3), Op(O::SetStack, 0, I), Op(O::PushStack, 4, I), Op(O::Add), Op(O::SetStack, 0, I),
          Op(O::SetStack, 2, I), Op(O::Add), Op(O::Add), Op(O::PopStack, 8, I)}},
        {"a float's signed factor in integer arithmetic",
         {Op(O::SetStack, Bits(-0.0f), F),
          Op(O::PopStack, 8, F),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 8, F),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::SetStack, 1, I),
          Op(O::Add),
          Op(O::Add),
          Op(O::PopStack, 12, I),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 8, F),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::SetStack, 1, I),
          Op(O::Add),
          Op(O::Subtract),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 8, F),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::SetStack, 1, I),
          Op(O::Add),
          Op(O::Add),
          Op(O::PopStack, 16, I),
          Op(O::Goto, 27),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 8, F),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 12, I),
          Op(O::Add),
          Op(O::LessThan),
          Op(O::IfGoto, 99)}},
        {"signed factor of a variable beyond the block",
         {Op(O::SetStack, 0, I), Op(O::PushStack, 1 << 20, I), Op(O::Add), Op(O::PopStack, 8, I)},
         E25,
         2},
        {"signed factor stored beyond the block",
         {Op(O::SetStack, 0, I), Op(O::SetStack, 3, I), Op(O::Add), Op(O::PopStack, 1 << 20, I)},
         E25,
         4},
        {"signed factor into a string variable",
         {Op(O::SetStack, 0, I), Op(O::SetStack, 0, ValueType::STR), Op(O::Add),
          Op(O::PopStack, 8, ValueType::STR)}},
        {"signed factors of an integer and a float",
         {Op(O::SetStack, 0, I), Op(O::SetStack, 3, I), Op(O::Add), Op(O::SetStack, 0, I),
          Op(O::SetStack, Bits(2.5f), F), Op(O::Add), Op(O::LessThan), Op(O::IfGoto, 99)}},
        // The steps around a method call: "set_stack 0 INT; call", then the result added and stored.
        {"signed factor of a method's result",
         {Op(O::Goto, 6), Op(O::SetStack, 0, I), Op(O::SetStack, 7, I), Op(O::Add), Op(O::Return),
          Op(O::SetStack, 0, I), Op(O::Call, 2, 0), Op(O::Add), Op(O::PopStack, 4, I), Op(O::SetStack, 2, I),
          Op(O::SetStack, 0, I), Op(O::Call, 2, 0), Op(O::Multiply), Op(O::PopStack, 8, I),
          Op(O::SetStack, 5, I), Op(O::SetStack, 0, I), Op(O::Call, 2, 0), Op(O::Subtract),
          Op(O::PopStack, 1 << 20, I)},
         E25,
         19},
        {"a call past the end", {Op(O::SetStack, 0, I), Op(O::Call, 99, 0), Op(O::Add)}},
        {"a stored result of floats and of one entry",
         {Op(O::SetStack, Bits(1.5f), F), Op(O::SetStack, Bits(-1.5f), F), Op(O::Add), Op(O::PopStack, 4, F),
          Op(O::SetStack, 3, I), Op(O::Multiply), Op(O::PopStack, 8, I)}},
        {"a stored result of a REF",
         {Op(O::Alloc, 8), Op(O::SetStack, 1, I), Op(O::Add), Op(O::PopStack, 4, I)}},
        {"calls past the bound",
         {Op(O::Goto, 4), Op(O::SetStack, 0, I), Op(O::Return), Op(O::SetStack, 0, I), Op(O::Call, 2, 0),
          Op(O::ClearStack, 1), Op(O::Goto, 4)},
         E36,
         5,
         9},
        // Runs of adds after method calls: "a() + b() + c()" returned, stored, and as a nested result.
        {"method results summed and returned",
         {Op(O::Goto, 4), Op(O::SetStack, 7, I), Op(O::Return), Op(O::SetStack, 0, I), Op(O::Call, 2, 0),
          Op(O::Add), Op(O::SetStack, 0, I), Op(O::Call, 2, 0), Op(O::Add), Op(O::Add), Op(O::SetStack, 0, I),
          Op(O::Call, 2, 0), Op(O::Add), Op(O::Add), Op(O::Return)}},
        {"method results summed into a variable",
         {Op(O::Goto, 4), Op(O::SetStack, 7, I), Op(O::Return), Op(O::SetStack, 0, I), Op(O::Call, 2, 0),
          Op(O::SetStack, 0, I), Op(O::Call, 2, 0), Op(O::Add), Op(O::Add), Op(O::PopStack, 4, I),
          Op(O::PushStack, 4, I), Op(O::Return)}},
        {"a method returns the sum of two calls",
         {Op(O::Goto, 12), Op(O::SetStack, 0, I), Op(O::Call, 10, 0), Op(O::Add), Op(O::SetStack, 0, I),
          Op(O::Call, 10, 0), Op(O::Add), Op(O::Add), Op(O::Return), Op(O::SetStack, 5, I), Op(O::Return),
          Op(O::SetStack, 0, I), Op(O::Call, 2, 0), Op(O::Add), Op(O::Return)}},
        {"a float among summed entries",
         {Op(O::SetStack, 1, I), Op(O::SetStack, Bits(2.5f), F), Op(O::SetStack, 3, I), Op(O::Add),
          Op(O::Add), Op(O::Return)}},
        {"sums at the floor",
         {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::Add), Op(O::Add), Op(O::Add)}},
        {"sums stored beyond the block",
         {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::SetStack, 3, I), Op(O::Add), Op(O::Add),
          Op(O::PopStack, 1 << 20, I)},
         E25,
         6},
        {"a REF among summed entries",
         {Op(O::Alloc, 8), Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::Add), Op(O::Add),
          Op(O::PopStack, 4, I)}},
        {"a run of adds longer than one step",
         {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::SetStack, 3, I), Op(O::SetStack, 4, I),
          Op(O::SetStack, 5, I), Op(O::SetStack, -6, I), Op(O::Add), Op(O::Add), Op(O::Add), Op(O::Add),
          Op(O::Add), Op(O::PopStack, 4, I), Op(O::PushStack, 4, I), Op(O::Return)}},
        {"a jump into the middle of a run of adds",
         {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::SetStack, 3, I), Op(O::SetStack, 4, I),
          Op(O::Goto, 7), Op(O::Add), Op(O::Add), Op(O::Add), Op(O::Return)}},
        // A fused result that is returned at once: "return k + 1;", "return 0;", "return -0.0;".
        {"a fused result returned from a method",
         {Op(O::SetStack, 41, I),
          Op(O::PopStack, 4, I),
          Op(O::Goto, 16),
          Op(O::SetStack, 0, I),
          Op(O::PushStack, 4, I),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::SetStack, 1, I),
          Op(O::Add),
          Op(O::Add),
          Op(O::Return),
          Op(O::SetStack, 0, I),
          Op(O::SetStack, 0, I),
          Op(O::Add),
          Op(O::Return),
          Op(O::SetStack, 0, I),
          Op(O::Call, 4, 0),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::Call, 12, 0),
          Op(O::Add),
          Op(O::Add),
          Op(O::SetStack, 0, I),
          Op(O::Call, 28, 0),
          Op(O::Add),
          Op(O::PopStack, 8, F),
          Op(O::Return),
          Op(O::SetStack, 0, I),
          Op(O::SetStack, Bits(-0.0f), F),
          Op(O::Add),
          Op(O::Return)}},
        {"a sum then a call past the bound",
         {Op(O::Goto, 4), Op(O::SetStack, 7, I), Op(O::Return), Op(O::SetStack, 0, I), Op(O::Call, 2, 0),
          Op(O::Add), Op(O::SetStack, 0, I), Op(O::Call, 2, 0), Op(O::Add), Op(O::Add), Op(O::Return)},
         E36,
         8,
         2},
        {"a sum then a call past the end",
         {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::Add), Op(O::SetStack, 0, I), Op(O::Call, 99, 0),
          Op(O::Add)}},
        // A run past its bound stops at the jump that went past it, whichever handler ran it.
        {"store then goto past the bound",
         {Op(O::PushStack, 4, I), Op(O::SetStack, 1, I), Op(O::Add), Op(O::PopStack, 4, I), Op(O::Goto, 1)},
         E36,
         5,
         10},
        {"branch back past the bound",
         {Op(O::PushStack, 4, I), Op(O::SetStack, 1, I), Op(O::Add), Op(O::PopStack, 4, I),
          Op(O::PushStack, 4, I), Op(O::SetStack, 1000, I), Op(O::LessThan), Op(O::IfGoto, 1)},
         E36,
         8,
         7},
        {"branch on a result on the stack past the bound",
         {Op(O::PushStack, 4, I), Op(O::SetStack, 1, I), Op(O::Add), Op(O::PopStack, 4, I),
          Op(O::PushStack, 4, I), Op(O::SetStack, 2, I), Op(O::Multiply), Op(O::SetStack, 1000, I),
          Op(O::LessThan), Op(O::IfGoto, 1)},
         E36,
         10,
         3},
        {"a loop inside its bound",
         {Op(O::PushStack, 4, I), Op(O::SetStack, 1, I), Op(O::Add), Op(O::PopStack, 4, I),
          Op(O::PushStack, 4, I), Op(O::SetStack, 5, I), Op(O::LessThan), Op(O::IfGoto, 1)},
         -1,
         0,
         4},
    };
    // Signed factors of floats that 0.0 plus the value changes, or might: of a variable (the
    // fused handlers skip the add for a normal number) and of an immediate (folded when decoded).
    struct Special
    {
        const char* name;
        // Held as a raw word, so that the sign of zero and the exact NaN pattern reach the program
        // unchanged.
        Word bits;
    };
    // Adding 0.0 turns -0.0 into 0.0 and makes a signalling NaN quiet, so skipping the add would
    // show for these. A subnormal may be changed where such numbers are flushed to zero. Minus
    // infinity and -1.5 come through the add unchanged and check the ordinary path.
    for (const Special& v : {Special{"signed factors of minus zero", Bits(-0.0f)},
                             Special{"signed factors of a subnormal", 0x80000001u},
                             Special{"signed factors of a signalling NaN", 0x7f800001u},
                             Special{"signed factors of minus infinity", 0xff800000u},
                             Special{"signed factors of a normal number", Bits(-1.5f)}}) {
        // The value is used as a variable at offset 4 and as an immediate, each once as the left
        // and once as the right operand. For -1.5 the program stores 2.25 at 8 for the product,
        // 0.0 at 12 for the difference and -1.5 at 16 for the plain signed factor. For -0.0 the
        // word at 16 must be 0.0, whose bytes differ from those at 4.
        cases.push_back({v.name,
                         {Op(O::SetStack, v.bits, F),
                          Op(O::PopStack, 4, F),
                          Op(O::SetStack, 0, I),
                          Op(O::PushStack, 4, F),
                          Op(O::Add),
                          Op(O::SetStack, 0, I),
                          Op(O::SetStack, v.bits, F),
                          Op(O::Add),
                          Op(O::Multiply),
                          Op(O::PopStack, 8, F),
                          Op(O::SetStack, 0, I),
                          Op(O::SetStack, v.bits, F),
                          Op(O::Add),
                          Op(O::SetStack, 0, I),
                          Op(O::PushStack, 4, F),
                          Op(O::Add),
                          Op(O::Subtract),
                          Op(O::PopStack, 12, F),
                          Op(O::SetStack, 0, I),
                          Op(O::PushStack, 4, F),
                          Op(O::Add),
                          Op(O::PopStack, 16, F)}});
    }
    return cases;
}

// Runs each program four times: combined and single, each without and with a frame. Both modes
// must meet the expected error, and must then agree with each other on everything else.
TEST(FusedSequence, BehavesAsItsInstructionsOneByOne)
{
    CaptureConsole console; // the single-step runs write their stack lines here
    ResetStreams();
    SetConsoleStream(&console);
    for (const Case& row : Cases()) {
        // The frame puts four entries under the program and moves the floor of its stack. Programs
        // that run short of operands or read arguments thus meet a different edge in each pass.
        for (const bool withFrame : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (withFrame ? " (in a frame)" : ""));
            const Outcome fused = RunOnce(row.program, false, withFrame, row.stepLimit);
            const Outcome single = RunOnce(row.program, true, withFrame, row.stepLimit);
            // Both runs are held against the table, not only against each other; otherwise an
            // error missing from both would pass as agreement.
            EXPECT_EQ(fused.error, row.error);
            EXPECT_EQ(single.error, row.error);
            // Without an error the label keeps its default of 0 and says nothing.
            if (row.error >= 0) {
                EXPECT_EQ(fused.label, row.label);
                EXPECT_EQ(single.label, row.label);
            }
            EXPECT_EQ(fused.result, single.result);
            // Fatal, because the loop below indexes both stacks with the size of the first.
            ASSERT_EQ(fused.stack.size(), single.stack.size());
            for (std::size_t i = 0; i < fused.stack.size(); ++i) {
                // Values are compared as words, so 0.0 and -0.0 count as different and equal NaN
                // patterns as the same, which a float comparison would get the other way round.
                EXPECT_EQ(fused.stack[i].value, single.stack[i].value) << "entry " << i;
                EXPECT_EQ(fused.stack[i].type, single.stack[i].type) << "entry " << i;
            }
            // Catches a store that was skipped, went to the wrong offset or wrote too many bytes,
            // even when the stack ends up the same.
            EXPECT_EQ(fused.block, single.block);
        }
    }
    // The console stream points at a local object, so it has to be released before the test
    // returns.
    ResetStreams();
    // The trace bits are set outside any one machine; clearing them keeps the single-step setting
    // of the last run from reaching later tests.
    SetTraceBits(0);
    SetRethrow(true);
}

// Fixes the value itself, where the table only compares two runs. The frame is needed, since it
// supplies both operands.
TEST(FusedSequence, ArgumentsInAFrameAreOperands)
{
    // get_stack 1, get_stack 0, add: the two arguments 11 and 22 of the frame.
    const Outcome out = RunOnce({Op(O::GetStack, 1, I), Op(O::GetStack, 0, I), Op(O::Add),
                                 Op(O::SetStack, 1, I), Op(O::Subtract), Op(O::Return)},
                                false, true);
    // 22 and 11 add up to 33, and taking 1 away leaves 32.
    EXPECT_EQ(out.result, std::optional<Word>(32));
}

// The interpreter may keep a decoded form of the program between runs. The same process is run
// three times while the instructions change under it, and each run must follow the current ones.
TEST(FusedSequence, ChangedInstructionsAreDecodedAgain)
{
    VMSettings settings;
    settings.reportOnly = 0;
    VirtualMachine vm(settings);
    Script script;
    vm.LoadProcess(script, "@end", false, kSourceMemory);
    // Set, set and add form a sequence that can run as one step, so an outdated decoded form would
    // show in the result.
    script.instructions = {Op(O::SetStack, 2, I), Op(O::SetStack, 3, I), Op(O::Add), Op(O::Return)};
    Process* process = vm.GetProcess(script);
    process->entryAddress = 1;
    // 2 + 3, the first run, which is also the one that decodes the program.
    EXPECT_EQ(process->Interpret(0), 5u);
    // Replaces one instruction in place, so the length of the program stays the same and cannot
    // serve as the sign of a change. The result must go from 5 to 2 * 3 = 6.
    script.instructions[2] = Op(O::Multiply);
    EXPECT_EQ(process->Interpret(0), 6u);
    // The insertion moves every instruction up by one. The entry address is still 1 and now meets
    // the goto, which leads to address 2, where the old first instruction stands.
    script.instructions.insert(script.instructions.begin(), Op(O::Goto, 2));
    // Index 2 is address 3, the second operand, which was 3 before. The run is now 2 * 10 = 20,
    // while the earlier decoded form would still give 6.
    script.instructions[2] = Op(O::SetStack, 10, I);
    EXPECT_EQ(process->Interpret(0), 20u);
}

} // namespace
} // namespace vesk::test
