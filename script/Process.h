// One loaded script's execution state: registers, host-call table, interpreter, directives.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "script/Stack.h"
#include "script/Value.h"

namespace vesk {

class APICall;
struct DecodedProgram;
class Script;
class Tokenizer;
class VirtualMachine;

// The assembly directives, numbered in the order of the text format.
enum class Directive : std::int32_t
{
    Version = 0,
    Generator,
    AsmCount,
    AsmEntry,
    ThreadSafe,
    DebugSymbol,
    ThrowExcep,
    WordSize,
    StackSize,
    GStackSize,
    MemSize,
    GMemSize,
    ApiCount,
    ApiImport,
    FuncMap,
    VarMap,
    SetMem,
    SetUuid,
    End,
};
constexpr int kDirectiveCount = 19;

// What is left of the bounds of a run (VMSettings): runs nested in a host call share their
// outermost run's budget, so that the whole run stays bounded.
struct RunBudget
{
    std::int64_t steps = 0;   // jumps and calls
    std::int64_t sleepMs = 0; // milliseconds of sleep
};

// Owned by the virtual machine, one per loaded script.
class Process
{
public:
    Process(VirtualMachine& vm, Script& script, bool threaded);
    virtual ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Runs from the entry address until the outermost return (its value) or until pc leaves
    // 1..count (0). baseHeight is the stack size before the run's starter pushed anything: the
    // outermost return removes every entry above it. RunTimeErrors leave with pc as label.
    Word Interpret(std::int32_t baseHeight);

    // Resets the registers and runs from address (keepEntry: from the current entry address).
    // A threaded process starts its thread and returns at once.
    void Execute(std::int32_t address, bool keepEntry);
    // Waits for a threaded process's run to end.
    void Join();

    // Applies one directive whose operands follow in the tokenizer.
    void ApplyDirective(Directive directive, Tokenizer& operands);

    // The stack that runs of this process use.
    Stack& ActiveStack();

    std::int32_t pc = 0;
    std::int32_t objectRegister = 0;
    std::int32_t baseRegister = 0;
    std::int32_t block = -1; // the process block's handle
    std::int32_t entryAddress = 0;
    bool threaded = false;
    bool threadSafe = false;
    std::vector<APICall*> apiTable; // in @api_import order; external_call indexes it

    Script& GetScript() const { return *script_; }
    VirtualMachine& GetVM() const { return *vm_; }
    std::unique_ptr<Stack>& OwnStack() { return ownStack_; }

private:
    friend class VirtualMachine;

    [[noreturn]] void ThrowDirectiveError(std::int32_t code, const Tokenizer& t) const;
    void TraceInstruction(const struct Instruction& in, std::int32_t at) const;

    // The script's instructions decoded for the interpreter; rebuilt when they change. Runs hold
    // their own reference, so a run started from a host call may rebuild it safely.
    std::shared_ptr<const DecodedProgram> decoded_;

    VirtualMachine* vm_;
    Script* script_;
    std::unique_ptr<Stack> ownStack_;
    RunBudget ownBudget_; // a threaded process's runs are bounded on their own
    std::thread thread_;
    int activeRuns_ = 0;         // runs of this process in progress (nested runs count each)
    bool pendingUnload_ = false; // unload asked for while running: done when the last run ends
};

} // namespace vesk
