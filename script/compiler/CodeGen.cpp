// Declarations, emission, linking and the assembly writer.
#include "script/compiler/CodeGen.h"

#include <new>

#include "platform/Format.h"
#include "script/LangAPI.h"
#include "script/compiler/CompileError.h"
#include "script/compiler/Compiler.h"
#include "script/compiler/SourceFiles.h"

namespace vesk::vesk_compile {

namespace {

// An exported name goes into the directive section unquoted, where a prefix of true or false
// ("f", "T", "fal") is read as a boolean, and the strict loader refuses the line.
bool ReadsAsBoolean(const std::string& name)
{
    return GuessLiteralType(name) == ValueType::BOOL;
}

} // namespace

Declaration* CodeGen::DeclList::Find(std::string_view name) const
{
    const auto found = byName.find(std::string(name));
    return found == byName.end() ? nullptr : found->second;
}

// Stores the declaration twice: items owns it and keeps the order, byName finds it. Both survive
// growth of items, since the object itself stays in place on the heap.
Declaration& CodeGen::DeclList::Add(std::string name, int line)
{
    if (static_cast<int>(items.size()) >= kMaxDeclarations)
        throw CompileError(platform::Format("Too many %s in one script.", what), line);
    auto decl = std::make_unique<Declaration>();
    decl->name = std::move(name);
    Declaration& ref = *decl;
    items.push_back(std::move(decl));
    // emplace keeps an existing entry, so a repeated name would stay hidden behind the first. The
    // Declare methods therefore call Find before they add.
    byName.emplace(ref.name, &ref);
    return ref;
}

CodeGen::CodeGen(const Compiler& compiler) : compiler_(compiler) {}

void CodeGen::DeclareVariable(const std::string& name, ValueType type, int line, tagSymbolCode access)
{
    if (properties_.Find(name))
        throw CompileError(platform::Format("Variable name '%s' already exists.", name.c_str()), line);
    // Private variables do not appear in the directive section, so "f" is refused as a public name
    // but accepted as a private one.
    if (access == tagSymbolCode::Public && ReadsAsBoolean(name))
        throw CompileError(
            platform::Format("Public property name '%s' reads as true or false; choose another name.",
                             name.c_str()),
            line);
    // The address is left open here; Link assigns it once the full set of variables is known.
    Declaration& decl = properties_.Add(name, line);
    decl.type = type;
    decl.access = access;
}

void CodeGen::DeclareAPI(const std::string& name, int line)
{
    if (apis_.Find(name))
        throw CompileError(platform::Format("API name '%s' already declared", name.c_str()), line);
    // Imports are written out whatever their use, so unlike variables they have no access
    // condition on this test.
    if (ReadsAsBoolean(name))
        throw CompileError(
            platform::Format("API name '%s' reads as true or false; choose another name.", name.c_str()),
            line);
    // Read before Add, so the first import gets 0. This number becomes the operand of
    // external_call and the last field of @api_import.
    const int index = static_cast<int>(apis_.items.size());
    Declaration& decl = apis_.Add(name, line);
    decl.address = index;
}

void CodeGen::DeclareMethod(const std::string& name, ValueType returnType, tagSymbolCode access, int line)
{
    if (methods_.Find(name))
        throw CompileError(platform::Format("Method name '%s' already declared", name.c_str()), line);
    Declaration& decl = methods_.Add(name, line);
    decl.type = returnType;
    decl.access = access;
    // Instructions are numbered from 1, so this is the number of the next one emitted: after 12
    // instructions the method starts at 13. It must therefore be declared before its body is
    // emitted.
    decl.address = InstructionCount() + 1;
}

void CodeGen::DeclareParameter(const std::string& method, const std::string& name, ValueType type, int line)
{
    Declaration* owner = methods_.Find(method);
    if (!owner)
        throw CompileError("Internal Compiler Error: invalid method name.", line);
    // Collects the type list for the method's @func_map signature, such as "int, string".
    // Parameter names are left out of it.
    if (!owner->text.empty())
        owner->text += ", ";
    owner->text += GetSourceTypeName(type);
    if (parameters_.Find(name))
        throw CompileError(platform::Format("Parameter name '%s' already declared", name.c_str()), line);
    Declaration& decl = parameters_.Add(name, line);
    decl.type = type;
    ++owner->count;
}

bool CodeGen::IsMethod(std::string_view name) const
{
    return methods_.Find(name) != nullptr;
}

// The list size makes the name unique: L0, L1 and so on. Jumps may use the label before PostLabel
// gives it an address.
std::string CodeGen::NewLabel(int line)
{
    std::string name = platform::Format("L%d", static_cast<int>(labels_.items.size()));
    labels_.Add(name, line);
    return name;
}

// Each call makes a new entry, even for a text seen before. The leading 'S' is what ResolveOperand
// later recognises in a set_stack operand.
std::string CodeGen::NewStringLabel(const std::string& literal, int line)
{
    std::string name = platform::Format("S%d", static_cast<int>(strings_.items.size()));
    strings_.Add(name, line).text = literal;
    return name;
}

void CodeGen::PostLabel(const std::string& label)
{
    Declaration* decl = labels_.Find(label);
    if (!decl)
        throw CompileError("Internal Compiler Error: Label not defined", 0);
    // Points at the instruction emitted next: posted after 7 instructions, the label stands for 8.
    // Numbers begin at 1, which leaves 0 free to mean not posted.
    decl->address = InstructionCount() + 1;
}

// Operands may still be names here. Link replaces them, which lets code call a method or jump to a
// label that comes later.
void CodeGen::Emit(Opcode op, std::string operand, std::string type, int line)
{
    if (InstructionCount() >= kMaxInstructions)
        throw CompileError("Script too long: too many instructions.", line);
    code_.push_back(CodeRecord{op, std::move(operand), std::move(type)});
}

// Must run once, after the whole script has been declared and emitted and before the text is
// written. A second run would meet the standard calls as duplicates.
void CodeGen::Link()
{
    // The standard calls follow the script's own imports; importing one of them again is a
    // duplicate.
    for (int i = 0; i < LangAPI::kCount; ++i)
        DeclareAPI(std::string(LangAPI::GetStandardName(i)), 0);

    // Lays out variables from offset 4, then string literals. With an int, a bool and the text
    // "hi" they land at 4, 8 and 9, and nextOffset_ ends at 12.
    nextOffset_ = 4;
    for (const auto& prop : properties_.items) {
        prop->address = nextOffset_;
        nextOffset_ += ValueTypeSize(prop->type);
    }
    for (const auto& literal : strings_.items) {
        literal->address = nextOffset_;
        // Takes one byte beyond the text itself.
        nextOffset_ += static_cast<int>(literal->text.size()) + 1;
    }
    // Comes last, because operands are replaced by the addresses assigned above.
    for (CodeRecord& record : code_)
        ResolveOperand(record);
}

void CodeGen::ResolveOperand(CodeRecord& record) const
{
    switch (record.op) {
    case Opcode::PushStack:
    case Opcode::PopStack: {
        const Declaration* prop = properties_.Find(record.operand);
        if (!prop)
            throw CompileError(platform::Format("Variable '%s' not defined", record.operand.c_str()), 0);
        record.operand = platform::Format("%d", prop->address);
        // The variable's declared type replaces whatever type was passed to Emit.
        record.type = std::string(GetTypeTagName(prop->type));
        break;
    }
    case Opcode::SetStack:
        // Just string labels are looked up; other operands, and an empty one, stay as emitted.
        if (!record.operand.empty() && record.operand[0] == 'S') {
            const Declaration* literal = strings_.Find(record.operand);
            if (!literal)
                throw CompileError("Internal Compiler Error: no address defined for string literal", 0);
            record.operand = platform::Format("%d", literal->address);
            record.type = std::string(GetTypeTagName(ValueType::STR));
        }
        break;
    case Opcode::Call: {
        const Declaration* method = methods_.Find(record.operand);
        if (!method)
            throw CompileError(platform::Format("Method '%s' not defined", record.operand.c_str()), 0);
        record.operand = platform::Format("%d", method->address);
        break;
    }
    case Opcode::ExternalCall: {
        const Declaration* api = apis_.Find(record.operand);
        if (!api)
            throw CompileError(platform::Format("API '%s' not defined", record.operand.c_str()), 0);
        record.operand = platform::Format("%d", api->address);
        break;
    }
    case Opcode::Goto:
    case Opcode::IfGoto:
    case Opcode::IfnGoto: {
        const Declaration* label = labels_.Find(record.operand);
        if (!label)
            throw CompileError("Internal Compiler Error: unknown label found", 0);
        // An address of 0 would jump to no instruction, so a label that was requested but not
        // placed stops the compilation here.
        if (label->address == 0)
            throw CompileError("Internal Compiler Error: a label has been declared but never 'posted'", 0);
        // Pads to three digits, so 7 is written 007, in the same form as the numbers in the
        // instruction listing.
        record.operand = platform::Format("%.3d", label->address);
        break;
    }
    default:
        break;
    }
}

// Writes the directives, then @end, then the numbered code. It reads addresses and nextOffset_, so
// Link must have run before.
std::string CodeGen::AssemblyText() const
{
    const Declaration* main = methods_.Find("main");
    if (!main)
        throw CompileError("Required 'main' method.", 0);

    std::string out;
    try {
        // A starting size, not a limit; the string grows when the script needs more.
        out.reserve(3000);
        out += "@version\t\t100000 \r\n@generator\t\t\"vcompiler\"\r\n";
        out += platform::Format("@asm_entry\t\t\t%.3d\r\n", main->address);
        out += platform::Format("@asm_count\t\t\t%d\r\n", InstructionCount());
        // Four bytes are added to the end of the layout: when nextOffset_ is 12, the directive
        // says 16.
        if (compiler_.WriteMemSize())
            out += platform::Format("@mem_size\t\t\t%d\r\n", nextOffset_ + 4);
        for (const auto& literal : strings_.items)
            out += platform::Format("@set_mem\t\t\t%.3d\t\t%s\r\n", literal->address, literal->text.c_str());
        out += platform::Format("@api_count\t\t\t%d\r\n", static_cast<int>(apis_.items.size()));
        for (const auto& api : apis_.items)
            out += platform::Format("@api_import\t\t\t%s\t\t\t%.2d\r\n", api->name.c_str(), api->address);
        for (const auto& prop : properties_.items) {
            // Private variables get no directive, but their offsets are already in the code, so
            // they work without one.
            if (prop->access != tagSymbolCode::Public)
                continue;
            out += platform::Format("@var_map\t\t\t%s\t\t%d\t\t%s\r\n", prop->name.c_str(), prop->address,
                                    std::string(GetTypeTagName(prop->type)).c_str());
        }
        for (const auto& method : methods_.items) {
            if (method->access != tagSymbolCode::Public)
                continue;
            // For a public method "add" at 13 with two int parameters this gives "int add(int,
            // int)", then 013 and 2.
            out +=
                platform::Format("@func_map\t\t\t\"%s %s(%s)\"\t\t%.3d\t\t%d\r\n",
                                 std::string(GetSourceTypeName(method->type)).c_str(), method->name.c_str(),
                                 method->text.c_str(), method->address, method->count);
        }
        out += "@end\r\n\r\n";
        int number = 0;
        for (const CodeRecord& record : code_) {
            const std::string mnemonic(GetMnemonic(static_cast<std::int32_t>(record.op)));
            // Raised before use, so the listing starts at 001 and agrees with the addresses set by
            // DeclareMethod and PostLabel.
            ++number;
            // A type is written only after an operand, so a record without an operand shows its
            // mnemonic alone.
            if (record.operand.empty())
                out += platform::Format("%.3d  %s\r\n", number, mnemonic.c_str());
            else if (record.type.empty())
                out +=
                    platform::Format("%.3d  %s \t\t%s\r\n", number, mnemonic.c_str(), record.operand.c_str());
            else
                out += platform::Format("%.3d  %s \t\t%s\t%s\r\n", number, mnemonic.c_str(),
                                        record.operand.c_str(), record.type.c_str());
        }
    } catch (const std::bad_alloc&) {
        // Gives callers a CompileError here too, the type used for the other failures in this
        // class.
        throw CompileError("Internal Compiler Error: cannot allocate swap buffer for compiling codes", 0);
    }
    return out;
}

std::string CodeGen::WriteAssemblyMemory() const
{
    return AssemblyText();
}

void CodeGen::WriteAssemblyFile() const
{
    // The whole text is built before the file is written, so a missing main method throws before
    // any output is touched.
    const std::string text = AssemblyText();
    WriteOutputFile(compiler_.OutputPath(className_), text);
}

void CodeGen::Release()
{
    code_.clear();
    for (DeclList* list : {&properties_, &apis_, &methods_, &strings_, &labels_, &parameters_}) {
        // The map holds pointers into items, so it is emptied before the objects they point to are
        // destroyed.
        list->byName.clear();
        list->items.clear();
    }
    className_.clear();
    nextOffset_ = 4;
}

} // namespace vesk::vesk_compile
