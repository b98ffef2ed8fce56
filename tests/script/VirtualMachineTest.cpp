// Loading, runs, calls, host calls, nested runs and the machine's error handling.
#include "ScriptTestData.h"

namespace vesk::test {
namespace {

class VirtualMachineTest : public EngineTest
{
protected:
    // Handle of the memory block that holds the script's variables. The script has to be loaded,
    // because the process found for it is dereferenced unchecked.
    std::int32_t Block(VirtualMachine& vm, Script& s) { return vm.GetProcess(s)->block; }
};

TEST_F(VirtualMachineTest, RegisteringAfterTheFirstLoadIsRefused)
{
    VirtualMachine vm(Settings());
    vm.RegisterAPI(std::make_unique<LambdaCall>("Early", [](APIContext&) {}));
    Script script;
    vm.LoadProcess(script, Asm({"@api_import Early 0", "@api_import apiStrLen 1", "@end", "return"}), false,
                   kSourceMemory);
    // A plain try block is used where the error code matters, since EXPECT_THROW checks only the
    // type.
    try {
        vm.RegisterAPI(std::make_unique<LambdaCall>("Late", [](APIContext&) {}));
        FAIL() << "no error";
    } catch (const VMExcep& e) {
        EXPECT_EQ(e.code, E33);
    }
    EXPECT_EQ(vm.FindAPI("Late"), nullptr);
    // The process's table has one entry for each of the script's two imports.
    EXPECT_EQ(vm.GetProcess(script)->apiTable.size(), 2u);

    vm.UnloadProcess(script);
    EXPECT_EQ(vm.State(), VMState::Unloaded);
    // Unloading the last script does not reopen registration: the first load closes it for the
    // machine's lifetime.
    EXPECT_THROW(vm.RegisterAPI(std::make_unique<LambdaCall>("Later", [](APIContext&) {})), VMExcep);
}

TEST_F(VirtualMachineTest, ARunawayRunEndsAtItsBoundAndTheNextRunStartsAfresh)
{
    VMSettings settings = Settings();
    // The bound counts jumps and calls, not every instruction: count executes well over 1000
    // instructions in its 900 rounds and still passes.
    settings.runStepLimit = 1000;
    VirtualMachine vm(settings);
    Script script;
    // forever: a tight loop; count: 900 iterations (within the bound); calls: recursion for ever.
    vm.LoadProcess(script,
                   Asm({"@func_map \"void forever()\" 1 0", "@func_map \"void count()\" 2 0",
                        "@func_map \"void calls()\" 12 0", "@end", "goto 1", "push_stack 4 INT",
                        "set_stack 1 INT", "add", "pop_stack 4 INT", "push_stack 4 INT", "set_stack 900 INT",
                        "less_than", "if_goto 2", "set_stack 0 INT", "return", "call 12 0"}),
                   false, kSourceMemory);
    for (const char* name : {"forever", "calls"}) {
        try {
            vm.CallFunction(script, script.GetFunction(name));
            FAIL() << name << ": no error";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.code, E36) << name;
            // The label is the number of the instruction that hit the bound, counted from 1 after
            // @end: the goto is 1 and the recursive call is 12.
            EXPECT_EQ(e.label, name == std::string("forever") ? 1 : 12) << name;
        }
        // An aborted run has to leave nothing on the shared stack, even after hundreds of nested
        // calls, because the next call starts on the same stack.
        EXPECT_EQ(vm.SharedStack().Size(), 0) << name;
    }
    vm.CallFunction(script, script.GetFunction("count")); // a fresh budget: 900 jumps pass
    EXPECT_EQ(ReadWord(vm, Block(vm, script), 4), 900);
}

TEST_F(VirtualMachineTest, RunsNestedInAHostCallShareTheOutermostBound)
{
    VMSettings settings = Settings();
    settings.runStepLimit = 1000;
    settings.reportOnly = 1; // as the game runs: errors are reported and the host goes on
    VirtualMachine vm(settings);
    Script inner;
    Script outer;
    // Counts entries into the inner script, which tells a shared bound from a separate one. With a
    // bound of its own, each spin of 600 jumps would fit under 1000 and the outer loop would keep
    // calling it.
    int calls = 0;
    vm.RegisterAPI(std::make_unique<LambdaCall>("RunInner", [&](APIContext&) {
        ++calls;
        vm.CallFunction(inner, inner.GetFunction("spin"));
    }));
    // spin: 600 jumps; outer calls it for ever, so the bound ends the whole run at its second call.
    vm.LoadProcess(inner,
                   Asm({"@func_map \"void spin()\" 1 0", "@end", "push_stack 4 INT", "set_stack 1 INT", "add",
                        "pop_stack 4 INT", "push_stack 4 INT", "set_stack 600 INT", "less_than", "if_goto 1",
                        "set_stack 0 INT", "pop_stack 4 INT", "set_stack 0 INT", "return"}),
                   false, kSourceMemory);
    vm.LoadProcess(outer,
                   Asm({"@api_import RunInner 0", "@func_map \"void main()\" 1 0", "@end",
                        "external_call 0 0", "clear_stack 1", "goto 1"}),
                   false, kSourceMemory);
    vm.CallFunction(outer, outer.GetFunction("main"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(vm.SharedStack().Size(), 0);
    ASSERT_FALSE(console.lines.empty());
    EXPECT_NE(console.lines.back().find("E36"), std::string::npos);
    // The report-only setting above switched rethrowing off for more than this machine, so it is
    // switched back on for later tests.
    SetRethrow(true);
}

TEST_F(VirtualMachineTest, SleepPastTheRunsAllowanceEndsTheRun)
{
    VMSettings settings = Settings();
    // The first sleep of 3 ms fits into the 5 ms. The second asks for 2147483647 ms, almost 25
    // days, so the allowance has to be checked before waiting, not after.
    settings.runSleepLimitMs = 5;
    VirtualMachine vm(settings);
    Script script;
    vm.LoadProcess(script,
                   Asm({"@func_map \"void nap()\" 1 0", "@end", "set_stack 3 INT", "sleep",
                        "set_stack 2147483647 INT", "sleep", "set_stack 0 INT", "return"}),
                   false, kSourceMemory);
    try {
        vm.CallFunction(script, script.GetFunction("nap"));
        FAIL() << "no error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.code, E36);
        // Instruction 4 is the second sleep, which shows that the first one was let through.
        EXPECT_EQ(e.label, 4);
    }
}

TEST_F(VirtualMachineTest, RegisteringANameTwiceIsReported)
{
    VirtualMachine vm(Settings());
    // The standard functions are already registered when the constructor returns, so this name is
    // taken. The clash is written to the console and RegisterAPI returns normally.
    vm.RegisterAPI(std::make_unique<LambdaCall>("apiStrLen", [](APIContext&) {}));
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find("apiStrLen"), std::string::npos);
}

TEST_F(VirtualMachineTest, GetFunctionOfAnUnknownName)
{
    VirtualMachine vm(Settings());
    Script script;
    vm.LoadProcess(script, Asm({"@func_map \"void main()\" 1 0", "@end", "return"}), false, kSourceMemory);
    // Addresses count instructions from 1, so a function at the very start has address 1; 0 is
    // left to mean an unbound record.
    EXPECT_EQ(script.GetFunction("main").address, 1);
    try {
        script.GetFunction("other");
        FAIL() << "no error";
    } catch (const VMExcep& e) {
        EXPECT_EQ(e.code, E26);
    }
}

TEST_F(VirtualMachineTest, CallFunctionPadsMissingArgumentTypes)
{
    VirtualMachine vm(Settings());
    Script script;
    // Stores the frame: argument 0 (the padding), argument 1, the count and the address.
    vm.LoadProcess(script,
                   Asm({"@end", "get_stack 1 INT", "pop_stack 4 INT", "get_stack 0 INT", "pop_stack 8 INT",
                        "get_stack -1 INT", "pop_stack 12 INT", "get_stack -2 INT", "pop_stack 16 INT",
                        "set_stack 0 INT", "return"}),
                   false, kSourceMemory);
    // The record declares two arguments but has one type, and the call below passes one value. The
    // value 2.5 arrives as the last argument, and the missing first one reads as 0.
    Function f;
    f.address = 1;
    f.argCount = 2;
    f.argTypes = {ValueType::FLT};
    vm.CallFunction(script, f, {2.5});
    const std::int32_t block = Block(vm, script);
    // get_stack counts back from the last argument: 0 is the last, 1 the one before it, -1 the
    // argument count and -2 the function's address. Hence 0, 2.5, 2 and 1 in the four words.
    EXPECT_EQ(ReadWord(vm, block, 4), 0);
    EXPECT_EQ(static_cast<Word>(ReadWord(vm, block, 8)), Bits(2.5f));
    EXPECT_EQ(ReadWord(vm, block, 12), 2);
    EXPECT_EQ(ReadWord(vm, block, 16), 1);
    EXPECT_EQ(vm.SharedStack().Size(), 0);
}

TEST_F(VirtualMachineTest, RunStartsAtTheEntryAddressAndCallFunctionMovesIt)
{
    VirtualMachine vm(Settings());
    Script script;
    std::vector<const char*> lines;
    vm.LoadProcess(script,
                   Asm({"@asm_entry 5", "@end", "set_stack 1 INT", "pop_stack 4 INT", "set_stack 0 INT",
                        "return", "set_stack 5 INT", "pop_stack 4 INT", "set_stack 0 INT", "return",
                        "set_stack 9 INT", "pop_stack 4 INT", "set_stack 0 INT", "return"}),
                   false, kSourceMemory);
    vm.Run(script);
    // The run began at instruction 5; beginning at instruction 1 would have stored 1 instead.
    EXPECT_EQ(ReadWord(vm, Block(vm, script), 4), 5);
    Function f;
    f.address = 9;
    vm.CallFunction(script, f);
    EXPECT_EQ(ReadWord(vm, Block(vm, script), 4), 9);
    // The called address stays behind as the process's entry address, so a plain Run after this
    // would start at 9 and not at the 5 from the header.
    EXPECT_EQ(vm.GetProcess(script)->entryAddress, 9);
    f.address = 1; // the first instruction is a real function
    vm.CallFunction(script, f);
    EXPECT_EQ(ReadWord(vm, Block(vm, script), 4), 1);
    f.address = 0; // an unbound record is skipped
    vm.CallFunction(script, f);
    EXPECT_EQ(ReadWord(vm, Block(vm, script), 4), 1);
}

TEST_F(VirtualMachineTest, HostCallResults)
{
    VirtualMachine vm(Settings());
    vm.RegisterAPI(std::make_unique<LambdaCall>("Nothing", [](APIContext&) {}));
    vm.RegisterAPI(std::make_unique<LambdaCall>("Empty", [](APIContext& c) { c.ReturnString(""); }));
    // The second return replaces the first. The block made for "first" then has no holder and must
    // be gone by the time of the audit below.
    vm.RegisterAPI(std::make_unique<LambdaCall>("Twice", [](APIContext& c) {
        c.ReturnString("first");
        c.ReturnUInt(77);
    }));
    Script script;
    vm.LoadProcess(script,
                   Asm({"@asm_entry 1", "@api_import Nothing 0", "@api_import Empty 1", "@api_import Twice 2",
                        "@end", "set_stack 1 INT", "set_stack 2 INT", "external_call 0 2", "pop_stack 4 INT",
                        "external_call 1 0", "pop_stack 8 REF", "external_call 2 0", "pop_stack 12 UINT",
                        "set_stack 0 INT", "return"}),
                   false, kSourceMemory);
    vm.Run(script);
    const std::int32_t block = Block(vm, script);
    // A host call that returns nothing still yields a zero word, and the two pushed arguments are
    // taken off before it.
    EXPECT_EQ(ReadWord(vm, block, 4), 0);
    EXPECT_EQ(ReadWord(vm, block, 12), 77);
    const MemoryBlock* empty = vm.Memory().Lookup(ReadWord(vm, block, 8));
    ASSERT_NE(empty, nullptr);
    // Eight bytes of block header plus the terminating zero: an empty string is a real block, not
    // a null handle.
    EXPECT_EQ(empty->size, 9);
    EXPECT_EQ(empty->refCount, 1);
    AuditReferences(vm, *vm.GetProcess(script), {8}, "results");
}

// A host call that runs another script's function while its own script waits.
struct Reentry
{
    // Both pointers are borrowed; the machine and the inner script have to outlive the outer run
    // that uses them.
    VirtualMachine* vm = nullptr;
    Script* inner = nullptr;
    Function function;
    // Filled from inside the host call and checked once the outer run is over.
    std::vector<std::string> failures;
};

TEST_F(VirtualMachineTest, NestedRunLeavesTheCallerAsItFoundIt)
{
    for (const bool innerFails : {false, true}) {
        SCOPED_TRACE(innerFails ? "inner run fails" : "inner run returns");
        console.lines.clear();
        VirtualMachine vm(Settings(true));
        Reentry r;
        r.vm = &vm;
        vm.RegisterAPI(std::make_unique<LambdaCall>("Reenter", [&r](APIContext& c) {
            Stack& stack = r.vm->SharedStack();
            // The height, frame and base register are noted before the inner run, so that any
            // trace it leaves in the caller shows up as a difference afterwards.
            const std::int32_t height = stack.Size();
            const std::int32_t frame = stack.FrameBase();
            Process& caller = c.GetProcess();
            const std::int32_t base = caller.baseRegister;
            r.vm->CallFunction(*r.inner, r.function, {3, 4});
            // Arguments are read again after the inner run because they still lie on the shared
            // stack that run has used. Index 0 is the first one pushed.
            if (c.GetArgInt(0) != 11 || c.GetArgInt(1) != 22 || c.GetArgCount() != 2)
                r.failures.push_back("arguments changed");
            if (stack.Size() != height || stack.FrameBase() != frame)
                r.failures.push_back("stack changed");
            // The outer script has put 8 into its base register and the inner one adds 100 to its
            // own; the two must not mix.
            if (caller.baseRegister != base)
                r.failures.push_back("registers changed");
            c.ReturnInt(c.GetArgInt(0) + c.GetArgInt(1));
        }));
        Script outer;
        Script inner;
        r.inner = &inner;
        vm.LoadProcess(
            outer,
            Asm({"@asm_entry 1", "@api_import Reenter 0", "@end", "set_stack 8 INT", "inc_add",
                 "set_stack 11 INT", "set_stack 22 INT", "external_call 0 2", "clear_add", "pop_stack 4 INT",
                 "set_stack 1 INT", "pop_stack 8 INT", "set_stack 0 INT", "return"}),
            false, kSourceMemory);
        // With arguments 3 and 4, the failing variant first computes 3 / 4 = 0 in instruction 5,
        // then divides by the 0 that instruction 6 pushes and stops at instruction 7. The other
        // variant adds them to 7.
        vm.LoadProcess(inner,
                       Asm({"@end", "set_stack 100 INT", "inc_add", "get_stack 1 INT", "get_stack 0 INT",
                            innerFails ? "divide" : "add", "set_stack 0 INT", "divide", "return"}),
                       false, kSourceMemory);
        r.function.address = 1;
        r.function.argCount = 2;
        r.function.argTypes = {ValueType::INT, ValueType::INT};
        // Instructions are indexed by their label, so entry 6 is the one pushing the divisor. The
        // patch has to come after the load, which fills the list, and before the run.
        if (!innerFails)
            inner.instructions[6] = {static_cast<std::int32_t>(Opcode::SetStack), 1, 0}; // divide by 1

        vm.Run(outer);
        // The message is built only if the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(r.failures.empty()) << r.failures.front();
        // 11 + 22, returned by the host call. It lands at 4 only because clear_add resets the base
        // register before the pop.
        EXPECT_EQ(ReadWord(vm, Block(vm, outer), 4), 33);
        EXPECT_EQ(ReadWord(vm, Block(vm, outer), 8), 1); // the outer run went on
        EXPECT_EQ(vm.SharedStack().Size(), 0);
        EXPECT_EQ(vm.SharedStack().SavedFrames().size(), 0u);
        if (innerFails) {
            ASSERT_EQ(console.lines.size(), 1u);
            EXPECT_EQ(console.lines[0],
                      "\n--> line-label (7) : error E30 (high) : Divide by zero. Undefined result\n\n");
        } else {
            EXPECT_TRUE(console.lines.empty());
        }
    }
}

TEST_F(VirtualMachineTest, ArgumentsReadAfterAHostCall)
{
    VirtualMachine vm(Settings());
    vm.RegisterAPI(std::make_unique<LambdaCall>("Seven", [](APIContext& c) { c.ReturnInt(7); }));
    Script script;
    vm.LoadProcess(script,
                   Asm({"@api_import Seven 0", "@end", "get_stack 1 INT", "external_call 0 0", "add",
                        "get_stack 0 INT", "add", "pop_stack 4 INT", "set_stack 0 INT", "return"}),
                   false, kSourceMemory);
    Function f;
    f.address = 1;
    f.argCount = 2;
    f.argTypes = {ValueType::INT, ValueType::INT};
    // 10 + 7 + 20 = 37. The second argument is read while the running sum lies above the
    // arguments, so get_stack has to count from the frame and not from the top of the stack.
    vm.CallFunction(script, f, {10, 20});
    EXPECT_EQ(ReadWord(vm, Block(vm, script), 4), 37);
}

TEST_F(VirtualMachineTest, RunawayScriptsEndInTheirErrorAndTheHostGoesOn)
{
    struct Case
    {
        const char* name;
        std::string text;
        int code;
    };
    // Each row ends through a different limit: call depth, runs nested through the host, an
    // unknown handle, and memory held by blocks whose handles pile up on the stack.
    const Case cases[] = {
        {"endless recursion", Asm({"@asm_entry 1", "@end", "call 1 0"}), E0},
        {"endless nesting through a host call",
         Asm({"@asm_entry 1", "@api_import Again 0", "@func_map \"void f()\" 1 0", "@end",
              "external_call 0 0", "return"}),
         E0},
        {"bad handle for a host call",
         Asm({"@asm_entry 1", "@api_import apiStrLen 0", "@end", "set_stack 77 INT", "external_call 0 1"}),
         E25},
        {"endless allocation", Asm({"@asm_entry 1", "@end", "alloc 60000000", "goto 1"}), E0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        console.lines.clear();
        VirtualMachine vm(Settings(true));
        Script script;
        // Registered for every row, though only the nesting row imports it, and before the load,
        // after which registration is refused. The script is captured by reference and looked up
        // only when the call happens.
        vm.RegisterAPI(std::make_unique<LambdaCall>(
            "Again", [&](APIContext&) { vm.CallFunction(script, script.GetFunction("f")); }));
        vm.LoadProcess(script, row.text, false, kSourceMemory);
        vm.Run(script);
        // Only the first line is compared with the row's code; more lines may follow it.
        ASSERT_GE(console.lines.size(), 1u);
        // The space after the number keeps a short code from matching a longer one that begins
        // with the same digits.
        EXPECT_NE(console.lines[0].find("error E" + std::to_string(row.code) + " "), std::string::npos)
            << console.lines[0];
        EXPECT_EQ(vm.SharedStack().Size(), 0);
        // Whatever the run allocated is released when it fails; the script's block and the
        // machine's own remain.
        EXPECT_EQ(vm.Memory().LiveBlocks(), 2);
    }
}

TEST_F(VirtualMachineTest, WithoutReportOnlyErrorsReachTheHost)
{
    VirtualMachine vm(Settings(false));
    Script script;
    vm.LoadProcess(script, Asm({"@asm_entry 1", "@end", "set_stack 1 INT", "set_stack 0 INT", "divide"}),
                   false, kSourceMemory);
    try {
        vm.Run(script);
        FAIL() << "no error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.code, E30);
        // Instructions 1 and 2 push the operands, so the divide is number 3.
        EXPECT_EQ(e.label, 3);
    }
    // The stack is cleaned up although the exception leaves through Run, so the host can catch it
    // and go on using the machine.
    EXPECT_EQ(vm.SharedStack().Size(), 0);
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(VirtualMachineTest, UnloadingFromInsideItsOwnRunWaitsForTheRunToEnd)
{
    VirtualMachine vm(Settings());
    Script script;
    // The running loop still needs the process and its instructions when this returns, so the
    // unload can only take effect after the run.
    vm.RegisterAPI(std::make_unique<LambdaCall>("Unload", [&](APIContext&) { vm.UnloadProcess(script); }));
    vm.LoadProcess(script,
                   Asm({"@asm_entry 1", "@api_import Unload 0", "@end", "external_call 0 0",
                        "set_stack 4 INT", "return"}),
                   false, kSourceMemory);
    vm.Run(script);
    EXPECT_FALSE(script.IsLoaded());
    EXPECT_EQ(vm.State(), VMState::Unloaded);
    // The script's block is gone; the one left belongs to the machine itself.
    EXPECT_EQ(vm.Memory().LiveBlocks(), 1);
}

TEST_F(VirtualMachineTest, DeletingAScriptUnloadsIt)
{
    VirtualMachine vm(Settings());
    {
        Script script;
        vm.LoadProcess(script, Asm({"@end", "return"}), false, kSourceMemory);
        EXPECT_EQ(vm.LoadedProcesses(), 1);
    }
    // The script's destructor unloaded its process, so the machine does not keep one for a Script
    // that no longer exists.
    EXPECT_EQ(vm.LoadedProcesses(), 0);
    // The opposite order: here the machine is destroyed first and has to detach the script, which
    // would otherwise still count as loaded.
    Script survivor;
    {
        VirtualMachine other(Settings());
        other.LoadProcess(survivor, Asm({"@end", "return"}), false, kSourceMemory);
    }
    EXPECT_FALSE(survivor.IsLoaded());
}

TEST_F(VirtualMachineTest, ProcessTraceLines)
{
    VMSettings s = Settings();
    s.traceFlags = kTraceProcess;
    VirtualMachine vm(s);
    Script script;
    vm.LoadProcess(script, Asm({"@asm_entry 1", "@end", "set_stack 0 INT", "return"}), false, kSourceMemory);
    vm.Run(script);
    vm.UnloadProcess(script);
    // One line each for load, run and unload, in that order. A script loaded from text has no file
    // name and appears as <memory>.
    const std::vector<std::string> expected = {"--> Loading process: Process#0 ('<memory>')",
                                               "--> Executing process: Process#0 ('<memory>')",
                                               "--> Unloaded process: Process#0 ('<memory>')"};
    EXPECT_EQ(console.lines, expected);
}

TEST_F(VirtualMachineTest, ThreadedProcessRunsOnItsOwnStack)
{
    VirtualMachine vm(Settings(true));
    Script script;
    vm.LoadProcess(script,
                   Asm({"@asm_entry 1", "@stack_size 50", "@end", "set_stack 6 INT", "set_stack 7 INT",
                        "multiply", "pop_stack 4 INT", "set_stack 0 INT", "return"}),
                   true, kSourceMemory);
    vm.Run(script);
    // The run goes on in a thread of its own, so its result may be read only after the join.
    vm.GetProcess(script)->Join();
    EXPECT_EQ(ReadWord(vm, Block(vm, script), 4), 42);
    // The shared stack was empty before the run and is still empty.
    EXPECT_EQ(vm.SharedStack().Size(), 0);
}

} // namespace
} // namespace vesk::test
