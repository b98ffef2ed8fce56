// The script engine's one way in for a host: host calls, loaded scripts, runs and calls.
//
// Calling order of a host: construct, install a console stream (SetConsoleStream), RegisterAPI
// for every host call, then per script LoadProcess and Run, then GetFunction / CallFunction as
// often as needed. Host calls may call CallFunction again while their own script waits.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/Dictionary.h"
#include "script/MemoryManager.h"
#include "script/Process.h"
#include "script/Script.h"
#include "script/Stack.h"
#include "script/VMSettings.h"

namespace vesk {

class APICall;
class AuxAPI;
class LangAPI;

// Source kinds of LoadProcess.
enum SourceKind : int
{
    kSourceFile = 1,        // a path read whole through the installed file stream
    kSourceMemory = 2,      // the text itself; source name "<memory>"
    kSourceCheckedFile = 3, // a file, refused when it starts with "KSEV"
};

// One value for CallFunction: a FLT or DBL parameter takes it as a float, BOOL as 1 or 0, any
// other type as a 32-bit word.
class CallArg
{
public:
    CallArg(int v) : integer_(v) {}
    CallArg(unsigned v) : integer_(v) {}
    CallArg(bool v) : integer_(v ? 1 : 0) {}
    CallArg(float v) : real_(v), isReal_(true) {}
    CallArg(double v) : real_(v), isReal_(true) {}

    Word AsWord(ValueType parameter) const;

private:
    std::int64_t integer_ = 0;
    double real_ = 0.0;
    bool isReal_ = false;
};

enum class VMState : std::int32_t
{
    Initialising = 0, // host calls may be registered
    Loaded = 1,
    Ran = 2,
    Unloaded = 3,
};

class VirtualMachine
{
public:
    static constexpr std::int32_t kVersion = 100000;
    // Host calls that call CallFunction that runs host calls... end here with RunTimeError E0.
    static constexpr int kMaxNestedRuns = 64;

    explicit VirtualMachine(VMSettings settings = VMSettings{});
    virtual ~VirtualMachine();
    VirtualMachine(const VirtualMachine&) = delete;
    VirtualMachine& operator=(const VirtualMachine&) = delete;

    void GetSettings(VMSettings& out) const { out = settings_; }
    // Copies the settings in and sets the rethrow switch and the trace bits from them.
    void Configure(const VMSettings& settings);

    // Files a host call under its GetName; refused with VMExcep E33 after the first LoadProcess.
    void RegisterAPI(std::unique_ptr<APICall> call);
    // The 28 calls of LangAPI and AuxAPI, in their order.
    void RegisterStandardAPIs();

    // Loads a script from a file (kSourceFile, kSourceCheckedFile) or from text (kSourceMemory).
    // Loader errors are thrown (SyntaxError, RunTimeError E32, VMExcep); a script whose load
    // failed is unloaded again and cannot run.
    void LoadProcess(Script& script, std::string_view source, bool threaded, int kind);
    // Runs the script from its @asm_entry address. Engine errors are reported (Report).
    void Run(Script& script);
    // Runs one function; its result is not returned. Unbound records (address 0) are skipped.
    // Engine errors are reported; the stack, frame base and registers are left as they were.
    void CallFunction(Script& script, const Function& function, std::span<const CallArg> values);
    void CallFunction(Script& script, const Function& function, std::initializer_list<CallArg> values = {})
    {
        CallFunction(script, function, std::span<const CallArg>(values.begin(), values.size()));
    }
    void UnloadProcess(Script& script);

    MemoryManager& Memory() { return *memory_; }
    Stack& SharedStack() { return stack_; }
    const VMSettings& Settings() const { return settings_; }
    VMState State() const { return state_; }
    std::int32_t LoadedProcesses() const { return loadedCount_; }
    Process* GetProcess(const Script& script) const;
    // The registered host call of that name, or null.
    APICall* FindAPI(std::string_view name) const;
    const std::vector<APICall*>& APIList() const { return apiList_; }
    LangAPI& Lang() { return *langAPI_; }

private:
    friend class Process;
    class RunGuard;

    void ApplySwitches();
    // A full budget for a run that starts from the host.
    RunBudget FreshBudget() const;
    void Trace(const char* what, const Process& process) const;

    std::vector<std::unique_ptr<Process>> processes_; // slots are never reused
    std::int32_t loadedCount_ = 0;
    Stack stack_;
    ZelUtil::a::Dictionary<APICall*> apiDictionary_;
    std::vector<APICall*> apiList_;
    std::vector<std::unique_ptr<APICall>> ownedCalls_;
    VMSettings settings_;
    std::int32_t version_ = kVersion;
    std::unique_ptr<MemoryManager> memory_;
    VMState state_ = VMState::Initialising;
    std::unique_ptr<LangAPI> langAPI_;
    std::unique_ptr<AuxAPI> auxAPI_;
    int nestedRuns_ = 0;
    RunBudget budget_; // of the run in progress; filled when an outermost run starts
};

} // namespace vesk
