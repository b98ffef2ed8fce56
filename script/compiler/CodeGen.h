// The code generator: a class's declarations, its instruction list, linking, and the writer of
// the assembly text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/Instruction.h"
#include "script/compiler/Symbols.h"

namespace vesk::vesk_compile {

class Compiler;

struct Declaration
{
    std::string name;
    // A method's parameter-type list ("int, string"); a string literal with its double quotes.
    std::string text;
    // Property or string: byte offset in the process block. Method or label: instruction number
    // (0 while a label is not placed). Host call: its index.
    int address = 0;
    tagSymbolCode access = tagSymbolCode::Private;
    int count = 0;                  // a method's parameters
    ValueType type = ValueType::NA; // a method's return type (NA for void)
};

// One emitted instruction. Before Link the operand names a property, label, literal, method or
// host call; after Link it is the number the loader reads.
struct CodeRecord
{
    Opcode op;
    std::string operand;
    std::string type; // a type name, or the argument count of a call
};

class CodeGen
{
public:
    // Limits that keep a generated or hostile source from exhausting memory. A game script stays
    // far below them.
    static constexpr int kMaxDeclarations = 8192;
    static constexpr int kMaxInstructions = 100000;

    explicit CodeGen(const Compiler& compiler);

    void DeclareVariable(const std::string& name, ValueType type, int line, tagSymbolCode access);
    void DeclareAPI(const std::string& name, int line);
    void DeclareMethod(const std::string& name, ValueType returnType, tagSymbolCode access, int line);
    void DeclareParameter(const std::string& method, const std::string& name, ValueType type, int line);
    void SetClassName(const std::string& name) { className_ = name; }
    const std::string& ClassName() const { return className_; }

    // Whether a method of that name has been declared so far.
    bool IsMethod(std::string_view name) const;

    std::string NewLabel(int line);
    std::string NewStringLabel(const std::string& literal, int line);
    void PostLabel(const std::string& label);

    void Emit(Opcode op, std::string operand = {}, std::string type = {}, int line = 0);
    int InstructionCount() const { return static_cast<int>(code_.size()); }
    const std::vector<CodeRecord>& Code() const { return code_; }

    // Gives every declaration its address and every operand its number.
    void Link();
    // The assembly text. Link first.
    std::string WriteAssemblyMemory() const;
    // Writes the text as "<output folder>/<class name>.asm" through the file stream.
    void WriteAssemblyFile() const;
    void Release();

private:
    struct DeclList
    {
        const char* what;                                // for the "too many" error
        std::vector<std::unique_ptr<Declaration>> items; // in declaration order
        // A hash index rather than a name tree: a generated source with sorted names would turn
        // an unbalanced tree into a list, with quadratic lookups and deep recursion.
        std::unordered_map<std::string, Declaration*> byName;

        Declaration* Find(std::string_view name) const;
        Declaration& Add(std::string name, int line);
    };

    void ResolveOperand(CodeRecord& record) const;
    std::string AssemblyText() const;

    const Compiler& compiler_;
    std::vector<CodeRecord> code_;
    DeclList properties_{"properties", {}, {}};
    DeclList apis_{"host calls", {}, {}};
    DeclList methods_{"methods", {}, {}};
    DeclList strings_{"string literals", {}, {}};
    DeclList labels_{"labels", {}, {}};
    DeclList parameters_{"parameters", {}, {}};
    std::string className_;
    int nextOffset_ = 4; // offset 0 is never a variable
};

} // namespace vesk::vesk_compile
