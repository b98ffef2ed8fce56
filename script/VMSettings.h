// The settings record that configures a virtual machine, and the trace bits.
#pragma once

#include <cstdint>

namespace vesk {

// Thirteen 32-bit words, then the bounds of a run; given by value to the virtual machine and
// copied into it. The reserved bytes keep the layout of the record that hosts fill; they are
// never read.
struct VMSettings
{
    std::uint8_t reserved0 = 0;
    std::int32_t globalStackReserve = 1000; // entries reserved in the shared stack
    std::int32_t processStackReserve = 200; // entries reserved in a threaded process's own stack
    std::int32_t globalBlockSize = 1000;    // bytes of the global block (handle 0)
    std::int32_t processBlockSize = 1000;   // bytes of each loaded process's block
    std::uint8_t reserved5[3] = {1, 0, 0};
    std::uint8_t strictDirectives = 0; // non-zero: validate every directive line before applying it
    std::uint8_t reserved6a = 1;
    std::uint8_t keepReferencedBlocks = 0; // non-zero: freeing a block that still has references is a no-op
    std::uint8_t reserved6b[2] = {1, 1};
    std::uint8_t registerStandardAPIs = 1; // non-zero: register LangAPI and AuxAPI when the VM is built
    std::int32_t reserved8 = 5000;
    std::int32_t processTableCapacity = 30; // initial capacity of the process table, not a limit
    std::uint8_t reportOnly = 0;            // non-zero: engine errors become console lines (the game sets 1)
    std::int32_t traceFlags = 0;            // TraceBit values
    std::int32_t threadPriority = -1;       // priority of a threaded process (below normal)

    // Bounds of one run: a host's Run or CallFunction together with every run nested in it. A
    // run past either ends with RunTimeError E36, so that a runaway script cannot hang its host.
    // Every loop and every recursion takes a jump or a call, so counting those bounds the run;
    // 50 million is a few tenths of a second, far beyond any honest game script.
    std::int32_t runStepLimit = 50'000'000; // jumps taken and calls made
    std::int32_t runSleepLimitMs = 2000;    // milliseconds that sleep may suspend the run in all
    // Bound of all script memory together, in megabytes (at most 512; 0 or less means 512).
    std::int32_t memoryLimitMB = 512;
};

// What the engine writes to the console stream when traceFlags has the bit.
enum TraceBit : std::int32_t
{
    kTraceStack = 2,       // the stack after every stack instruction
    kTraceInstruction = 4, // every instruction before it runs ("TRACE ON")
    kTraceProcess = 8,     // loading, executing and unloading a process
    kTraceMemory = 0x20,   // allocating and freeing a memory block
};

} // namespace vesk
