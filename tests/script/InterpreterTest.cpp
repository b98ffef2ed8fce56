// The instruction set, one table of programs against their stack, result or error.
#include <climits>
#include <optional>

#include "ScriptTestData.h"

namespace vesk::test {
namespace {

using O = Opcode;
constexpr ValueType I = ValueType::INT;

// One row of the table. Its program runs in a virtual machine of its own, after which the error,
// and where the row gives them the stack and the returned word, are compared with these columns
// and the live blocks are audited. An unset optional means "not compared": in the stack column {}
// skips the check, while {{}} demands an empty stack.
struct Case
{
    const char* name;
    std::vector<Instruction> program;
    // Listed from the bottom up, so the last entry is the top of the stack.
    std::optional<std::vector<StackEntry>> stack; // what the program leaves
    std::optional<Word> result = std::nullopt;    // the outermost return's word
    // -1 is not merely unset: it demands that the run throws nothing.
    int error = -1;                               // RunTimeError code
    // Instructions count from 1, so a fault in the third instruction has label 3. Compared only
    // when an error is expected.
    int label = 0;                                // and the instruction it names
    // A REF word that stays in the process block must be listed here, or the audit finds a
    // reference count higher than the holders it knows of.
    std::vector<std::int32_t> refSlots = {};      // process-block offsets holding REF words
};

// Renders entries as " value:type" for the failure message, bottom of the stack first.
std::string Show(const std::vector<StackEntry>& entries)
{
    std::string s;
    for (const StackEntry& e : entries) {
        s += ' ';
        FormatValue(s, e.value, e.type);
        s += ':';
        s += GetTypeTagName(e.type);
    }
    return s;
}

// Copies the stack without popping, since pops would change the very entries and references that
// the audit counts afterwards.
std::vector<StackEntry> Entries(const Stack& stack)
{
    std::vector<StackEntry> out;
    for (std::int32_t i = 0; i < stack.Size(); ++i)
        out.push_back(stack.EntryAt(i));
    return out;
}

// Compares raw words and type tags, not numeric values: an INT 1 differs from a BOOL true, and
// floats must match bit for bit.
bool Same(const std::vector<StackEntry>& a, const std::vector<StackEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].value != b[i].value || a[i].type != b[i].type)
            return false;
    return true;
}

// Takes a raw word, so negative expectations need a cast and floats go through Bits.
StackEntry E(Word v, ValueType t = I)
{
    return {v, t};
}
StackEntry B(bool v)
{
    return {v ? 1u : 0u, ValueType::BOOL};
}

// The bit pattern of the smallest 32-bit integer. As an operand it passes through a 64-bit value
// and is cut back to the same 32 bits.
const Word kIntMin = 0x80000000u;

// The left operand is the one pushed first: 7, 2, Subtract leaves 5. Jump and call targets are the
// same 1-based numbers as error labels, so inserting an instruction into a program means
// renumbering its targets and its expected label. In the nested call row F starts at 5 and G at
// 11; there GetStack 1 is the first argument, 10, and GetStack 0 the last, 20, which makes 10 + 7
// + 20 = 37.
std::vector<Case> Cases()
{
    // Several rows sit on an edge. 16777217 has no exact float and would round to 16777216, so
    // comparing through floats would call the two equal. 300 resized to UBYTE keeps 300 - 256 =
    // 44. A 4-byte read at 996 ends at 1000, the end of the block, while one at 997 crosses it.
    // 0x1FF stored as a BYTE changes one byte, so the word reads back as 0xFF. The first Alloc of
    // a run yields handle 2, which is why the REF rows expect that number.
    return {
        {"subtract", {Op(O::SetStack, 7, I), Op(O::SetStack, 2, I), Op(O::Subtract)}, {{E(5)}}},
        {"divide", {Op(O::SetStack, 7, I), Op(O::SetStack, 2, I), Op(O::Divide)}, {{E(3)}}},
        {"modulus", {Op(O::SetStack, 7, I), Op(O::SetStack, 2, I), Op(O::Modulus)}, {{E(1)}}},
        {"negative division truncates, remainder keeps the dividend's sign",
         {Op(O::SetStack, -7, I), Op(O::SetStack, 2, I), Op(O::Divide), Op(O::SetStack, -7, I),
          Op(O::SetStack, 2, I), Op(O::Modulus)},
         {{E(static_cast<Word>(-3)), E(static_cast<Word>(-1))}}},
        {"float right operand reads both words as floats",
         {Op(O::SetStack, 7, I), Op(O::SetStack, Bits(2.0f), ValueType::FLT), Op(O::Add)},
         {{E(Bits(WordToFloat(7) + 2.0f), ValueType::FLT)}}},
        {"float arithmetic",
         {Op(O::SetStack, Bits(1.5f), ValueType::FLT), Op(O::SetStack, Bits(0.5f), ValueType::FLT),
          Op(O::Multiply)},
         {{E(Bits(0.75f), ValueType::FLT)}}},
        {"integers above 2^24 compare as integers",
         {Op(O::SetStack, 16777217, I), Op(O::SetStack, 16777216, I), Op(O::GreaterThan),
          Op(O::SetStack, 16777216, I), Op(O::SetStack, 16777217, I), Op(O::LessThan),
          Op(O::SetStack, 16777217, I), Op(O::SetStack, 16777216, I), Op(O::Equal),
          Op(O::SetStack, 2147483647, I), Op(O::SetStack, 2147483646, I), Op(O::NotEqual)},
         {{B(true), B(true), B(false), B(true)}}},
        {"negative integers keep their order",
         {Op(O::SetStack, -20000001, I), Op(O::SetStack, -20000000, I), Op(O::LessEqual),
          Op(O::SetStack, -1, I), Op(O::SetStack, 0, ValueType::UINT), Op(O::GreaterEqual)},
         {{B(true), B(false)}}},
        {"an integer against a float compares exactly",
         {Op(O::SetStack, 16777217, I), Op(O::SetStack, Bits(16777216.0f), ValueType::FLT),
          Op(O::GreaterThan), Op(O::SetStack, Bits(16777216.0f), ValueType::FLT),
          Op(O::SetStack, 16777217, I), Op(O::Equal), Op(O::SetStack, 3, I),
          Op(O::SetStack, Bits(2.5f), ValueType::FLT), Op(O::LessThan),
          Op(O::SetStack, Bits(2.5f), ValueType::FLT), Op(O::SetStack, 2, I), Op(O::GreaterThan)},
         {{B(true), B(false), B(false), B(true)}}},
        {"less_equal equal", {Op(O::SetStack, 2, I), Op(O::SetStack, 2, I), Op(O::LessEqual)}, {{B(true)}}},
        {"less_equal greater",
         {Op(O::SetStack, 3, I), Op(O::SetStack, 2, I), Op(O::LessEqual)},
         {{B(false)}}},
        {"not",
         {Op(O::SetStack, 5, I), Op(O::Not), Op(O::SetStack, 0, I), Op(O::Not)},
         {{B(false), B(true)}}},
        {"logic",
         {Op(O::SetStack, 2, I), Op(O::SetStack, 0, I), Op(O::Or), Op(O::SetStack, 2, I),
          Op(O::SetStack, 0, I), Op(O::And), Op(O::SetStack, 1, I), Op(O::SetStack, 1, I), Op(O::Xor)},
         {{B(true), B(false), B(false)}}},
        {"modulus by zero", {Op(O::SetStack, 5, I), Op(O::SetStack, 0, I), Op(O::Modulus)}, {}, {}, E30, 3},
        {"divide by zero", {Op(O::SetStack, 5, I), Op(O::SetStack, 0, I), Op(O::Divide)}, {}, {}, E30, 3},
        {"smallest integer by -1",
         {Op(O::SetStack, kIntMin, I), Op(O::SetStack, -1, I), Op(O::Divide), Op(O::SetStack, kIntMin, I),
          Op(O::SetStack, -1, I), Op(O::Modulus)},
         {{E(kIntMin), E(0)}}},
        {"overflow wraps", {Op(O::SetStack, INT_MAX, I), Op(O::SetStack, 1, I), Op(O::Add)}, {{E(kIntMin)}}},
        {"resize float to int",
         {Op(O::SetStack, Bits(2.75f), ValueType::FLT), Op(O::Resize, 7, I)},
         {{E(2)}}},
        {"resize int to ubyte",
         {Op(O::SetStack, 300, I), Op(O::Resize, 0, ValueType::UBYTE)},
         {{E(44, ValueType::UBYTE)}}},
        {"alloc then pop_stack 0 frees the block",
         {Op(O::Alloc, 16), Op(O::PopStack, 0, ValueType::REF)},
         {{}}},
        {"memory round trip",
         {Op(O::SetStack, 0x12345678, I), Op(O::PopStack, 8, I), Op(O::PushStack, 8, I),
          Op(O::SetStack, 0x1FF, I), Op(O::PopStack, 20, ValueType::BYTE), Op(O::PushStack, 20, I)},
         {{E(0x12345678), E(0xFF)}}},
        {"read at the last word", {Op(O::PushStack, 996, I)}, {{E(0)}}},
        {"read past the block", {Op(O::PushStack, 997, I)}, {}, {}, E25, 1},
        {"negative offset", {Op(O::SetStack, -1, I), Op(O::PopStack, -4, I)}, {}, {}, E25, 2},
        {"get_stack without a frame counts from the top",
         {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::GetStack, 1, I)},
         {{E(1), E(2), E(1)}}},
        {"get_stack outside the stack reads 0", {Op(O::GetStack, 5, I)}, {{E(0)}}},
        {"put_stack",
         {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::SetStack, 9, I), Op(O::PutStack, 1, I)},
         {{E(9), E(2)}}},
        {"put_stack outside stores nothing", {Op(O::SetStack, 9, I), Op(O::PutStack, 4, I)}, {{}}},
        {"clear_stack all", {Op(O::SetStack, 1, I), Op(O::SetStack, 2, I), Op(O::ClearStack, -1)}, {{}}},
        {"clear_stack more than there is", {Op(O::SetStack, 1, I), Op(O::ClearStack, 5)}, {{}}},
        {"popping an empty stack yields 0", {Op(O::Add)}, {{E(0, ValueType::NA)}}},
        {"add_stack", {Op(O::AddStack, 3), Op(O::AddStack, -2)}, {{E(0), E(0), E(0)}}},
        {"add_stack beyond the stack limit", {Op(O::AddStack, 2000000)}, {}, {}, E0, 1},
        {"jumps",
         {Op(O::SetStack, 1, ValueType::BOOL), Op(O::IfGoto, 4), Op(O::SetStack, 9, I), Op(O::SetStack, 0, I),
          Op(O::IfnGoto, 7), Op(O::SetStack, 8, I), Op(O::SetStack, 6, I)},
         {{E(6)}}},
        {"a jump outside ends the run",
         {Op(O::SetStack, 1, I), Op(O::Goto, 100), Op(O::SetStack, 2, I)},
         {{E(1)}}},
        {"call reads its arguments through the frame",
         {Op(O::SetStack, 4, I), Op(O::SetStack, 5, I), Op(O::Call, 5, 2), Op(O::Goto, 0),
          Op(O::GetStack, 1, I), Op(O::GetStack, 0, I), Op(O::Subtract), Op(O::Return)},
         {{E(static_cast<Word>(-1))}}},
        {"arguments read after a nested call",
         {Op(O::SetStack, 10, I), Op(O::SetStack, 20, I), Op(O::Call, 5, 2), Op(O::Return),
          // F(a, b) = a + G() + b, with a still on the stack while G runs
          Op(O::GetStack, 1, I), Op(O::Call, 11, 0), Op(O::Add), Op(O::GetStack, 0, I), Op(O::Add),
          Op(O::Return),
          // G() = 7
          Op(O::SetStack, 7, I), Op(O::Return)},
         {},
         37u},
        {"outermost return removes the run's entries",
         {Op(O::SetStack, 3, I), Op(O::SetStack, 4, I), Op(O::Return)},
         {{}},
         4u},
        {"a returned block nobody receives is released", {Op(O::Alloc, 8), Op(O::Return)}, {{}}, 2u},
        {"endless recursion ends with out of memory", {Op(O::Call, 1, 0)}, {}, {}, E0, 1},
        {"virtual_call is not implemented", {Op(O::SetStack, 1, I), Op(O::VirtualCall)}, {}, {}, E31, 2},
        {"unknown opcode", {Op(static_cast<O>(45))}, {}, {}, E31, 1},
        {"external_call outside the API table", {Op(O::ExternalCall, 0, 0)}, {}, {}, E29, 1},
        {"object register and base register",
         {Op(O::Alloc, 16), Op(O::PopStack, 4, ValueType::REF), Op(O::PushStack, 4, ValueType::REF),
          Op(O::SetRef), Op(O::SetStack, 42, I), Op(O::PopRef, 8, I), Op(O::PushRef, 8, I),
          Op(O::SetStack, 4, I), Op(O::IncAdd), Op(O::PushRef, 4, I), Op(O::SetStack, 4, I), Op(O::DecAdd),
          Op(O::ClearAdd), Op(O::PushRef, 8, I)},
         {{E(42), E(42), E(42)}},
         {},
         -1,
         0,
         {4}},
        {"storing over a REF word releases the old block",
         {Op(O::Alloc, 8), Op(O::PopStack, 4, ValueType::REF), Op(O::Alloc, 8),
          Op(O::PopStack, 4, ValueType::REF)},
         {{}},
         {},
         -1,
         0,
         {4}},
        {"free twice is harmless",
         {Op(O::Alloc, 8), Op(O::PopStack, 4, ValueType::UINT), Op(O::PushStack, 4, ValueType::UINT),
          Op(O::Free), Op(O::PushStack, 4, ValueType::UINT), Op(O::Free)},
         {{}}},
        {"free of a handle beyond the table", {Op(O::SetStack, 99999, I), Op(O::Free)}, {}, {}, E25, 2},
        {"free of the global block does nothing",
         {Op(O::SetStack, 0, I), Op(O::Free), Op(O::PushStack, 4, I)},
         {{E(0)}}},
        {"put_stack moves a REF entry's reference",
         {Op(O::Alloc, 8), Op(O::SetStack, 0, I), Op(O::GetStack, 1, ValueType::REF),
          Op(O::PutStack, 0, ValueType::REF)},
         {{E(2, ValueType::REF), E(2, ValueType::REF)}}},
        {"operators release REF operands",
         {Op(O::Alloc, 8), Op(O::SetStack, 0, I), Op(O::Equal)},
         {{B(false)}}},
        {"set_stack of a REF takes a reference",
         {Op(O::Alloc, 8), Op(O::PopStack, 4, ValueType::REF), Op(O::SetStack, 2, ValueType::REF),
          Op(O::PopStack, 0, ValueType::REF), Op(O::PushStack, 4, I)},
         {{E(2)}},
         {},
         -1,
         0,
         {4}},
        {"absurd alloc", {Op(O::Alloc, -1)}, {}, {}, E0, 1},
        {"negative sleep", {Op(O::SetStack, -5, I), Op(O::Sleep)}, {{}}},
    };
}

// Adds nothing to the base fixture; it gives the tests its capturing console and the reset of the
// process-wide switches.
class InterpreterTable : public EngineTest
{
};

// Runs the rows one by one through Interpret itself rather than Run, so that the code and label of
// a thrown error can be caught and compared here.
TEST_F(InterpreterTable, EveryRowLeavesItsStackResultOrError)
{
    for (const Case& row : Cases()) {
        // Adds the row's name to each failure inside the loop, which otherwise would not tell
        // which program failed.
        SCOPED_TRACE(row.name);
        // A fresh machine per row keeps handle numbers and memory contents predictable; rows that
        // expect handle 2 or a zero word depend on it.
        VirtualMachine vm(Settings());
        Script script;
        LoadProgram(vm, script, row.program);
        Process* process = vm.GetProcess(script);
        // A failed ASSERT leaves the whole test, so the remaining rows are not run.
        ASSERT_NE(process, nullptr);
        // Starts at the first instruction, as the numbering begins at 1.
        process->entryAddress = 1;
        Stack& stack = vm.SharedStack();
        // -1 means that no call frame is active. GetStack and PutStack outside a call then count
        // from the top: with 1 and 2 on the stack, GetStack 1 reads the 1.
        stack.SetFrameBase(-1);
        std::optional<Word> result;
        int error = -1;
        int label = 0;
        try {
            // If this throws, the assignment does not happen and result stays empty. Exceptions of
            // other types are not caught and fail the test.
            result = process->Interpret(stack.Size());
        } catch (const RunTimeError& e) {
            error = e.code;
            label = e.label;
        }
        // Checked for every row, so an unexpected error fails a row that lists none.
        EXPECT_EQ(error, row.error);
        if (row.error >= 0) {
            EXPECT_EQ(label, row.label);
        }
        if (row.result) {
            EXPECT_EQ(result, row.result);
        }
        // Error rows leave this unset: what a failed run has on the stack is not part of their
        // expectation, though its references are still audited below.
        if (row.stack) {
            const auto left = Entries(stack);
            EXPECT_TRUE(Same(left, *row.stack)) << "left:" << Show(left) << " expected:" << Show(*row.stack);
        }
        // Runs after errors too, so a program that fails halfway must still have every live
        // block's count match its holders.
        AuditReferences(vm, *process, row.refSlots, row.name);
        // Must follow the audit, which counts the REF entries still on the stack, and must come
        // while vm exists, since truncating needs its memory manager.
        stack.TruncateTo(0, vm.Memory());
        stack.SavedFrames().clear();
    }
}

// Runs one program twice, first with the default settings and then with two trace bits set, and
// compares what reaches the console.
TEST_F(InterpreterTable, TraceLinesOnlyWithTheirBits)
{
    VirtualMachine vm(Settings());
    Script script;
    LoadProgram(vm, script, {Op(O::SetStack, 7, I), Op(O::SetStack, Bits(1.5f), ValueType::FLT), Op(O::Add)});
    vm.Run(script);
    // Nothing may be printed by default; this also ensures that the lines indexed below all come
    // from the second run.
    EXPECT_TRUE(console.lines.empty());

    VMSettings s;
    // Reads the current settings first, so that only the trace flags change when they are handed
    // back.
    vm.GetSettings(s);
    s.traceFlags = kTraceInstruction | kTraceStack;
    vm.Configure(s);
    Process* process = vm.GetProcess(script);
    // Sets the entry point again, so that the second run begins at #0001 wherever the first one
    // left it.
    process->entryAddress = 1;
    vm.Run(script);
    // Three instruction lines and two stack lines. The sum left by the add gets no stack line, so
    // a sixth line would be an error.
    ASSERT_EQ(console.lines.size(), 5u);
    EXPECT_EQ(console.lines[0], "--> #0001 set_stack      \t\t              7\t              0");
    EXPECT_EQ(console.lines[1], "--> Stack: [ 7 ]");
    EXPECT_EQ(console.lines[3], "--> Stack: [ 7 | 1.500000 ]");
    // Compares just the 13 characters up to the opcode name; the operand columns after it are left
    // open.
    EXPECT_EQ(console.lines[4].substr(0, 13), "--> #0003 add");
}

} // namespace
} // namespace vesk::test
