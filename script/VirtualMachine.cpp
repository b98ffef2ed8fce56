// Construction, registration, loading, runs and calls of the virtual machine.
#include "script/VirtualMachine.h"

#include <algorithm>
#include <new>

#include "platform/Format.h"
#include "script/APICall.h"
#include "script/AsmReader.h"
#include "script/AuxAPI.h"
#include "script/LangAPI.h"
#include "script/Streams.h"

namespace vesk {

namespace {

// Reservations come from settings and scripts: they are hints, so they are capped.
std::int32_t CappedReserve(std::int32_t wanted, std::int32_t cap)
{
    // A negative wish becomes 0, and one above the cap becomes the cap.
    return std::clamp(wanted, 0, cap);
}

} // namespace

// Everything a run changes in its stack and process outside its own entries, put back when the
// run ends, whether it returned, ran off the end or failed: a run started from inside a host
// call leaves the waiting script exactly as it found it.
class VirtualMachine::RunGuard
{
public:
    // The initialisers record height, frame, floor and registers before the body changes anything,
    // so the guard must be built before the caller touches the stack or the frame base.
    RunGuard(VirtualMachine& vm, Process& process, Stack& stack, bool restoreRegisters)
        : vm_(vm), process_(process), stack_(stack), height_(stack.Size()), frame_(stack.FrameBase()),
          floor_(stack.Floor()), pc_(process.pc), objectRegister_(process.objectRegister),
          baseRegister_(process.baseRegister), restoreRegisters_(restoreRegisters)
    {
        // This has to come before the counters change: when a constructor throws, the destructor
        // does not run, and the increments would not be undone.
        if (vm.nestedRuns_ >= kMaxNestedRuns)
            throw RunTimeError(E0);
        // Just the outermost run gets a full budget. Nested runs go on with what is left, so a
        // script gains no extra steps by calling back in through a host call.
        if (vm.nestedRuns_ == 0)
            vm.budget_ = vm.FreshBudget();
        ++vm.nestedRuns_;
        ++process.activeRuns_;
        // Sets the floor at the entry height, the border between the waiting script's entries and
        // those of this run.
        stack.SetFloor(height_);
    }

    ~RunGuard()
    {
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // program, above all while a script error is already unwinding.
        try {
            stack_.TruncateTo(height_, *vm_.memory_);
        } catch (...) {
            // Releasing never fails on live handles; a throwing trace console is ignored here.
        }
        stack_.SetFloor(floor_);
        stack_.SetFrameBase(frame_);
        // CallFunction asks for the registers back; Run does not, so after Run they stay where the
        // script left them.
        if (restoreRegisters_) {
            process_.pc = pc_;
            process_.objectRegister = objectRegister_;
            process_.baseRegister = baseRegister_;
        }
        --vm_.nestedRuns_;
        // The count must drop first, because UnloadProcess only postpones the work while
        // activeRuns_ is above zero. After that call process_ refers to a destroyed object, so
        // nothing may use it afterwards.
        if (--process_.activeRuns_ == 0 && process_.pendingUnload_)
            vm_.UnloadProcess(process_.GetScript());
    }

    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

private:
    VirtualMachine& vm_;
    Process& process_;
    Stack& stack_;
    std::int32_t height_;
    std::int32_t frame_;
    std::int32_t floor_;
    std::int32_t pc_;
    std::int32_t objectRegister_;
    std::int32_t baseRegister_;
    bool restoreRegisters_;
};

// Converts by the parameter's tag, not by the kind of the argument: 2 for a FLT parameter becomes
// the bits of 2.0f, and 2.9 for an INT parameter becomes 2.
Word CallArg::AsWord(ValueType parameter) const
{
    if (IsFloatTag(parameter))
        return FloatToWord(isReal_ ? static_cast<float>(real_) : static_cast<float>(integer_));
    // Tests the unrounded number, so 0.5 counts as true here, unlike ConvertValue, which truncates
    // first.
    if (parameter == ValueType::BOOL)
        return (isReal_ ? real_ != 0.0 : integer_ != 0) ? 1u : 0u;
    return isReal_ ? static_cast<Word>(FloatToInt(real_)) : static_cast<Word>(integer_);
}

// Builds in dependency order: switches, memory, global block, shared stack, then the two API
// objects, which must exist before their calls are registered.
VirtualMachine::VirtualMachine(VMSettings settings) : settings_(settings)
{
    ApplySwitches();
    processes_.reserve(static_cast<std::size_t>(CappedReserve(settings_.processTableCapacity, 4096)));
    try {
        // Takes the address of the member, not of the parameter, which ends with the constructor.
        // settings_ is declared before memory_ and so outlives it.
        memory_ = std::make_unique<MemoryManager>(&settings_);
    } catch (const std::bad_alloc&) {
        throw VMExcep(E4);
    }
    // Must stay the first allocation, since the global block is expected at handle 0.
    memory_->Allocate(settings_.globalBlockSize); // handle 0
    stack_.Reserve(CappedReserve(settings_.globalStackReserve, Stack::kMaxEntries));
    try {
        langAPI_ = std::make_unique<LangAPI>(*this);
        auxAPI_ = std::make_unique<AuxAPI>();
    } catch (const std::bad_alloc&) {
        throw VMExcep(E5);
    }
    if (settings_.registerStandardAPIs)
        RegisterStandardAPIs();
}

VirtualMachine::~VirtualMachine()
{
    for (auto& process : processes_) {
        if (process) {
            // With a run still counted, UnloadProcess would just set the pending mark and return,
            // leaving the script's vm_ pointing at a destroyed machine.
            process->activeRuns_ = 0;
            UnloadProcess(process->GetScript());
        }
    }
}

void VirtualMachine::ApplySwitches()
{
    SetRethrow(settings_.reportOnly == 0);
    SetTraceBits(settings_.traceFlags);
    // Configure can be called while a run is in progress; refilling the budget then would lift
    // that run's limits.
    if (nestedRuns_ == 0)
        budget_ = FreshBudget();
}

RunBudget VirtualMachine::FreshBudget() const
{
    // Negative limits from the settings are treated as 0.
    return {std::max<std::int64_t>(settings_.runStepLimit, 0),
            std::max<std::int64_t>(settings_.runSleepLimitMs, 0)};
}

void VirtualMachine::Configure(const VMSettings& settings)
{
    settings_ = settings;
    ApplySwitches();
}

void VirtualMachine::RegisterAPI(std::unique_ptr<APICall> call)
{
    if (!call)
        return;
    // The first LoadProcess balances the dictionary and moves the state on, which closes
    // registration for good.
    if (state_ != VMState::Initialising)
        throw VMExcep(E33);
    const std::string& name = call->GetName();
    if (apiDictionary_.Lookup(name))
        GetConsoleStream()->WriteLine(
            platform::Format("--> warning: host call '%s' registered twice\n", name.c_str()));
    // The dictionary and the list hold plain pointers, while ownedCalls_ owns the objects. The
    // move must come last, because call is empty after it.
    apiDictionary_.Insert(name, call.get());
    apiList_.push_back(call.get());
    ownedCalls_.push_back(std::move(call));
}

void VirtualMachine::RegisterStandardAPIs()
{
    langAPI_->Register();
    auxAPI_->Register(*this);
}

APICall* VirtualMachine::FindAPI(std::string_view name) const
{
    APICall* const* found = apiDictionary_.Lookup(name);
    return found ? *found : nullptr;
}

// Returns null for a script of another machine, an index out of range or an emptied slot.
Process* VirtualMachine::GetProcess(const Script& script) const
{
    if (script.vm_ != this || script.processIndex < 0 ||
        static_cast<std::size_t>(script.processIndex) >= processes_.size())
        return nullptr;
    Process* process = processes_[static_cast<std::size_t>(script.processIndex)].get();
    // The slot's process must belong to this very Script object; another object carrying the same
    // index gets null.
    return process && &process->GetScript() == &script ? process : nullptr;
}

void VirtualMachine::Trace(const char* what, const Process& process) const
{
    if (GetTraceBits() & kTraceProcess) {
        GetConsoleStream()->WriteLine(platform::Format("%sProcess#%d ('%s')", what,
                                                       process.GetScript().processIndex,
                                                       process.GetScript().sourceName.c_str()));
    }
}

void VirtualMachine::LoadProcess(Script& script, std::string_view source, bool threaded, int kind)
{
    if (state_ == VMState::Initialising) {
        apiDictionary_.Balance();
        state_ = VMState::Loaded;
    }
    // The script may still be loaded in another machine, so the unload goes through its own vm_,
    // not through this one.
    if (script.vm_ && script.IsLoaded())
        script.vm_->UnloadProcess(script);
    script.instructions.clear();
    script.functions.Clear();
    script.variables.Clear();
    // File names are cut to 255 characters. For memory sources the text itself is not kept as a
    // name.
    script.sourceName = kind == kSourceMemory ? std::string("<memory>") : std::string(source.substr(0, 255));

    std::unique_ptr<Process> process;
    try {
        process = std::make_unique<Process>(*this, script, threaded);
    } catch (const std::bad_alloc&) {
        throw VMExcep(E6);
    }
    Process& p = *process;
    // p stays valid after the move, because only the owning pointer changes hands and the Process
    // stays where it is.
    processes_.push_back(std::move(process));
    // Index, vm_ and count must be set before the try block: on failure UnloadProcess finds the
    // process through the first two and lowers the third.
    script.processIndex = static_cast<std::int32_t>(processes_.size() - 1);
    script.vm_ = this;
    ++loadedCount_;
    try {
        p.block = memory_->Allocate(settings_.processBlockSize);
        if (threaded)
            p.ActiveStack().Reserve(CappedReserve(settings_.processStackReserve, Stack::kMaxEntries));
        AsmReader reader(*this, p, script);
        reader.Load(source, kind);
        Trace("--> Loading process: ", p);
    } catch (...) {
        // A half-loaded script must never run.
        UnloadProcess(script);
        throw;
    }
}

// Runs from the entry address. Engine errors on the shared path unwind the guard first, so the
// stack is already restored when the error is reported.
void VirtualMachine::Run(Script& script)
{
    state_ = VMState::Ran;
    Process* process = GetProcess(script);
    if (!process)
        return;
    try {
        if (process->threaded) {
            process->Execute(0, true);
            return;
        }
        RunGuard guard(*this, *process, process->ActiveStack(), false);
        // The guard has already saved the old frame base, so this overwrite is undone when the run
        // ends.
        process->ActiveStack().SetFrameBase(-1); // main has no frame
        process->Execute(0, true);
    } catch (const VeskExcep& error) {
        error.Report();
    }
}

void VirtualMachine::CallFunction(Script& script, const Function& function, std::span<const CallArg> values)
{
    Process* process = GetProcess(script);
    if (!process || !function.IsBound())
        return;
    // Lays out a call frame: zero padding, arguments, argument count, address, with the frame base
    // on the count. For argCount 3 and two known types on an empty stack that is one zero, two
    // arguments, 3 and the address: five entries, frame base 3.
    const auto pushArguments = [&](Stack& stack) {
        const std::int64_t padding = static_cast<std::int64_t>(function.argCount) -
                                     static_cast<std::int64_t>(function.argTypes.size());
        stack.PushZeros(padding);
        for (std::size_t i = 0; i < function.argTypes.size(); ++i) {
            // Missing values are passed as 0 and surplus ones are ignored.
            const Word w = i < values.size() ? values[i].AsWord(function.argTypes[i]) : 0u;
            // AsWord has already shaped the bits for the parameter, so the tag stays INT even for
            // floats. A REF tag would claim ownership of a reference that nobody took.
            stack.Push(w, ValueType::INT);
        }
        stack.Push(static_cast<Word>(function.argCount), ValueType::INT);
        stack.Push(static_cast<Word>(function.address), ValueType::INT);
        stack.SetFrameBase(stack.Size() - 2);
    };
    try {
        if (process->threaded) {
            // A threaded process has its own stack, which the next lines empty and refill, so the
            // join must come before them.
            process->Join();
            Stack& own = process->ActiveStack();
            // No guard cleans up on this path, so entries left by an earlier run are released
            // here.
            own.TruncateTo(0, *memory_);
            pushArguments(own);
            process->Execute(function.address, false);
            return;
        }
        // Built before the arguments are pushed, so they lie above the saved height and are
        // removed with the rest of the run's entries.
        RunGuard guard(*this, *process, process->ActiveStack(), true);
        pushArguments(process->ActiveStack());
        process->Execute(function.address, false);
    } catch (const VeskExcep& error) {
        error.Report();
    }
}

// Does nothing for a script that is not loaded here, so repeated calls are harmless. Otherwise it
// frees the block, detaches the script and empties the slot.
void VirtualMachine::UnloadProcess(Script& script)
{
    Process* process = GetProcess(script);
    if (!process)
        return;
    if (process->activeRuns_ > 0) {
        // Unloading from inside one of its own runs: the last run to end does it.
        process->pendingUnload_ = true;
        return;
    }
    process->Join();
    Trace("--> Unloaded process: ", *process);
    if (process->block >= 0) {
        try {
            memory_->Free(process->block);
        } catch (const VeskExcep&) {
            // The block's handle is always inside the table; nothing else can fail here.
        }
    }
    // Saved first, because the next line overwrites the index that is still needed to empty the
    // slot.
    const auto index = static_cast<std::size_t>(script.processIndex);
    script.processIndex = -1;
    script.instructions.clear();
    script.vm_ = nullptr;
    // The slot is emptied but not erased, so the indices held by other scripts stay right.
    processes_[index].reset();
    if (--loadedCount_ == 0)
        state_ = VMState::Unloaded;
}

// Either side may go first: a dying script unloads itself here, and a dying machine clears vm_
// through UnloadProcess, which turns this into a no-op.
Script::~Script()
{
    if (vm_)
        vm_->UnloadProcess(*this);
}

// Returns a copy of the record, or throws E26 when the name is unknown, so a caller need not test
// for an empty result.
Function Script::GetFunction(std::string_view name) const
{
    Function f;
    if (!functions.Find(name, f))
        throw VMExcep(E26);
    return f;
}

} // namespace vesk
