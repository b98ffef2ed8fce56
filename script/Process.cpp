// Process construction, execution on the caller's thread or a thread of its own.
#include "script/Process.h"

#include <exception>
#include <new>
#include <string>

#include "core/Exception.h"
#include "platform/Format.h"
#include "script/Instruction.h"
#include "script/Script.h"
#include "script/Streams.h"
#include "script/VirtualMachine.h"

namespace vesk {

// Sets up a script's execution state and starts its runs. Without threading, a run uses the
// virtual machine's shared stack and finishes inside Execute; with it, the process owns a stack
// and interprets on thread_, which is joined before the next run starts and before the process is
// destroyed.
Process::Process(VirtualMachine& vm, Script& script, bool isThreaded)
    : threaded(isThreaded), vm_(&vm), script_(&script)
{
    if (threaded) {
        try {
            ownStack_ = std::make_unique<Stack>();
        } catch (const std::bad_alloc&) {
            throw RunTimeError(E28);
        }
        ownStack_->ResetFrame(true);
    }
}

Process::~Process()
{
    // Destroying a joinable std::thread terminates the program, and the running lambda still uses
    // this object.
    Join();
}

Stack& Process::ActiveStack()
{
    return ownStack_ ? *ownStack_ : vm_->SharedStack();
}

void Process::Join()
{
    // False when no thread was started or it was already joined, so repeated calls do nothing.
    if (thread_.joinable())
        thread_.join();
}

void Process::Execute(std::int32_t address, bool keepEntry)
{
    pc = 0;
    objectRegister = 0;
    baseRegister = 0;
    if (!keepEntry)
        entryAddress = address;
    vm_->Trace("--> Executing process: ", *this);
    if (!threaded) {
        Interpret(ActiveStack().Floor());
        return;
    }
    // Assigning to thread_ while it is still joinable would terminate the program.
    Join();
    ownBudget_ = vm_->FreshBudget();
    thread_ = std::thread([this] {
        // Nobody can catch for this thread: its errors, the script's and any other, become console
        // lines and end it.
        try {
            Interpret(0);
        } catch (const VeskExcep& error) {
            GetConsoleStream()->WriteLine(error.ReportLine());
        } catch (const Exception& error) {
            GetConsoleStream()->WriteLine("script process stopped: " + error.Summary());
        } catch (const std::exception& error) {
            GetConsoleStream()->WriteLine(std::string("script process stopped: ") + error.what());
        } catch (...) {
            GetConsoleStream()->WriteLine("script process stopped by an unknown error");
        }
    });
}

void Process::TraceInstruction(const Instruction& in, std::int32_t at) const
{
    // The operand passes through a signed 32-bit value, so 0xFFFFFFFF prints as -1.
    GetConsoleStream()->WriteLine(platform::Format(
        "--> #%04ld %-15s\t\t%15ld\t%15ld", static_cast<long>(at), GetMnemonic(in.opcode),
        static_cast<long>(static_cast<std::int32_t>(in.operand)), static_cast<long>(in.type)));
}

} // namespace vesk
