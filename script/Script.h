// A loaded program as the host holds it: instructions, function and variable maps, source name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dictionary.h"
#include "script/Instruction.h"
#include "script/Value.h"

namespace vesk {

class MemoryManager;
class VirtualMachine;

// A script function from the @func_map lines. The default record (address 0) stands for an
// event that is not bound: callers skip it.
struct Function
{
    std::int32_t address = 0; // instruction number
    std::int32_t argCount = 0;
    std::vector<ValueType> argTypes;
    ValueType returnType = ValueType::NA;

    bool IsBound() const { return address != 0; }
};

// A variable from the @var_map lines; kept for the host, never read by the engine.
struct Variable
{
    std::int32_t address = 0; // byte offset in the process block
    ValueType type = ValueType::NA;
    MemoryManager* memory = nullptr;
    std::int32_t block = 0;
};

// Owned by the host. Deleting a script that is still loaded unloads its process first.
class Script
{
public:
    Script() = default;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    virtual ~Script();

    // VMExcep E26 when the @func_map lines give no function of that name.
    Function GetFunction(std::string_view name) const;
    // The record, or null; for hosts that bind optional event functions.
    const Function* FindFunction(std::string_view name) const { return functions.Lookup(name); }
    void AddFunction(std::string_view name, const Function& function) { functions.Insert(name, function); }
    void AddVariable(std::string_view name, const Variable& variable) { variables.Insert(name, variable); }

    bool IsLoaded() const { return processIndex >= 0; }

    std::int32_t processIndex = -1;
    std::vector<Instruction> instructions; // instruction n is instructions[n - 1]
    ZelUtil::a::Dictionary<Function> functions;
    ZelUtil::a::Dictionary<Variable> variables;
    std::string sourceName;

private:
    friend class VirtualMachine;
    VirtualMachine* vm_ = nullptr; // the machine the script is loaded in
};

} // namespace vesk
