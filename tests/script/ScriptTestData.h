// Shared pieces of the script engine tests: a capturing console, a program builder, a VM fixture
// and the reference-count audit.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/APICall.h"
#include "script/Instruction.h"
#include "script/Process.h"
#include "script/Script.h"
#include "script/Streams.h"
#include "script/VirtualMachine.h"

namespace vesk::test {

// Records every console line; ReadLine hands out the queued inputs, then nothing.
class CaptureConsole : public ConsoleStream
{
public:
    void ReadLine(char* buffer, std::size_t size) override
    {
        std::string next;
        if (!inputs.empty()) {
            next = inputs.front();
            inputs.erase(inputs.begin());
        }
        const std::size_t n = std::min(next.size(), size - 1);
        next.copy(buffer, n);
        buffer[n] = '\0';
    }
    void WriteLine(std::string_view text) override { lines.emplace_back(text); }

    std::vector<std::string> lines;
    std::vector<std::string> inputs;
};

inline Instruction Op(Opcode op, std::int64_t operand = 0, std::int64_t type = 0)
{
    return Instruction{static_cast<std::int32_t>(op), static_cast<Word>(operand),
                       static_cast<std::int32_t>(type)};
}
inline Instruction Op(Opcode op, std::int64_t operand, ValueType type)
{
    return Op(op, operand, static_cast<std::int64_t>(TagToInt(type)));
}
inline Word Bits(float f)
{
    return FloatToWord(f);
}

// A host call made of a lambda, under the given name.
class LambdaCall : public APICall
{
public:
    LambdaCall(std::string name, std::function<void(APIContext&)> body)
        : name_(std::move(name)), body_(std::move(body))
    {
    }
    void Call(APIContext& context) override { body_(context); }

protected:
    const char* ClassName() const override { return name_.c_str(); }

private:
    std::string name_;
    std::function<void(APIContext&)> body_;
};

// Installs a capturing console and restores the process-wide switches afterwards.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetStreams();
        SetConsoleStream(&console);
    }
    void TearDown() override
    {
        ResetStreams();
        SetRethrow(true);
        SetTraceBits(0);
    }

    static VMSettings Settings(bool reportOnly = false)
    {
        VMSettings s;
        s.reportOnly = reportOnly ? 1 : 0;
        return s;
    }

    // A loaded script whose instructions are the program (no loader involved).
    static void LoadProgram(VirtualMachine& vm, Script& script, std::vector<Instruction> program)
    {
        vm.LoadProcess(script, "@end", false, kSourceMemory);
        script.instructions = std::move(program);
    }

    CaptureConsole console;
};

// Every live block (other than the global block and process blocks) must have exactly as many
// references as REF words hold it: REF entries of the stack and the listed REF slots of the
// process block. A live block that nothing holds is a leak.
inline void AuditReferences(VirtualMachine& vm, Process& process, const std::vector<std::int32_t>& refSlots,
                            const std::string& context)
{
    MemoryManager& memory = vm.Memory();
    std::map<Word, int> held;
    Stack& stack = process.ActiveStack();
    for (std::int32_t i = 0; i < stack.Size(); ++i) {
        const StackEntry e = stack.EntryAt(i);
        if (e.type == ValueType::REF)
            ++held[e.value];
    }
    for (std::int32_t offset : refSlots) {
        Word w = 0;
        memory.Read(process.block, offset, &w, 4);
        if (w != 0)
            ++held[w];
    }
    for (std::int32_t h = 1; h < memory.Capacity(); ++h) {
        const MemoryBlock* b = memory.Lookup(h);
        if (!b || h == process.block)
            continue;
        EXPECT_EQ(b->refCount, held[static_cast<Word>(h)]) << context << ": block " << h;
        EXPECT_GE(held[static_cast<Word>(h)], 1) << context << ": block " << h << " is held by nothing";
    }
}

} // namespace vesk::test

namespace vesk::test {

// Assembly text of the lines, joined with CR LF.
inline std::string Asm(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

inline std::int32_t ReadWord(VirtualMachine& vm, std::int32_t block, std::int32_t offset)
{
    std::int32_t w = 0;
    vm.Memory().Read(block, offset, &w, 4);
    return w;
}

} // namespace vesk::test
