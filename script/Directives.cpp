// The effect of each directive line on the process, its script and the virtual machine.
#include <algorithm>
#include <cstring>

#include "script/APICall.h"
#include "script/AsmReader.h"
#include "script/Script.h"
#include "script/VirtualMachine.h"

namespace vesk {

namespace {

// This caps only what is reserved up front: a larger declared count is still accepted, and the
// vector grows on demand when more entries are added.
constexpr std::int32_t kMaxReservedInstructions = 1 << 20;
constexpr std::int32_t kMaxReservedImports = 4096;

} // namespace

void Process::ThrowDirectiveError(std::int32_t code, const Tokenizer& t) const
{
    throw SyntaxError(static_cast<ErrorCode>(code), t.Line(), t.File());
}

// Each case pulls its operands from t in the order the line holds them, so the order of the reads
// inside a case is part of the file format.
void Process::ApplyDirective(Directive directive, Tokenizer& t)
{
    MemoryManager& memory = vm_->Memory();
    // Reads the next operand as an integer (0 when absent).
    const auto nextInt = [&] {
        // The tokenizer has to advance first, because TokenAsInt reads the token t currently
        // stands on; VarMap relies on the same thing when it passes true for a token already read.
        const bool present = t.Next();
        return TokenAsInt(t, present);
    };
    // Sizes and counts from a file are refused when negative or beyond what the engine can hold.
    const auto size = [&](std::int64_t limit, ErrorCode code) {
        const std::int32_t n = nextInt();
        // With INT32_MAX as the limit only negative values are refused; the tighter limits also
        // bound the top end.
        if (n < 0 || n > limit)
            ThrowDirectiveError(code, t);
        return n;
    };

    switch (directive) {
    case Directive::Version:
        if (nextInt() != VirtualMachine::kVersion)
            ThrowDirectiveError(E11, t);
        break;
    case Directive::Generator:
    case Directive::DebugSymbol:
    case Directive::ThrowExcep:
    case Directive::WordSize:
    case Directive::End:
        break;
    case Directive::AsmCount:
        // The check comes before the cap: a count of 5000000 is valid and reserves 1048576 slots,
        // while -1 raises E12.
        script_->instructions.reserve(
            static_cast<std::size_t>(std::min(size(INT32_MAX, E12), kMaxReservedInstructions)));
        break;
    case Directive::AsmEntry:
        entryAddress = nextInt();
        break;
    case Directive::ThreadSafe:
        threadSafe = t.Next() && t.TokenIsTrue();
        break;
    case Directive::StackSize: {
        const std::int32_t n = size(Stack::kMaxEntries, E17);
        // A process without a stack of its own still has its operand checked, but reserves
        // nothing.
        if (ownStack_)
            ownStack_->Reserve(n);
        break;
    }
    case Directive::GStackSize:
        vm_->SharedStack().Reserve(size(Stack::kMaxEntries, E17));
        break;
    case Directive::MemSize:
        memory.Resize(size(MemoryManager::kMaxBlockSize, E17), block);
        break;
    case Directive::GMemSize:
        // Block 0 is the global block; MemSize above resizes the process's own block instead.
        memory.Resize(size(MemoryManager::kMaxBlockSize, E17), 0);
        break;
    case Directive::ApiCount:
        apiTable.reserve(static_cast<std::size_t>(std::min(size(INT32_MAX, E18), kMaxReservedImports)));
        break;
    case Directive::ApiImport: {
        APICall* call = t.Next() ? vm_->FindAPI(t.Token()) : nullptr;
        if (!call)
            throw RunTimeError(E32);
        // The position in this table is the operand of external_call, so imports must be appended
        // in file order. A null entry must not get in, since the interpreter calls through the
        // pointer without testing it.
        apiTable.push_back(call);
        break;
    }
    case Directive::FuncMap: {
        if (!t.Next())
            ThrowDirectiveError(E34, t);
        // The signature is copied because the two reads that follow move the tokenizer on to other
        // tokens.
        const std::string signature = t.Token();
        Function f;
        f.address = nextInt();
        f.argCount = size(INT32_MAX, E12);
        // The function is registered under the name this call returns, not under the raw signature
        // token.
        const std::string name = AsmReader::ParseSignatureTypes(signature, f, t.Line(), t.File());
        script_->AddFunction(name, f);
        break;
    }
    case Directive::VarMap: {
        if (!t.Next())
            ThrowDirectiveError(E13, t);
        const std::string name = t.Token();
        Variable v;
        v.address = nextInt();
        if (!t.Next())
            ThrowDirectiveError(E12, t);
        // The type may be written as a number or as text to look up. Both ways end in the same
        // range check, which must pass before TagFromInt is given the value.
        const ValueType kind = GuessLiteralType(t.Token());
        std::int32_t tag = -1;
        if (kind == ValueType::INT)
            tag = TokenAsInt(t, true);
        else if (kind == ValueType::STR)
            tag = LookupTypeTag(t.Token());
        else
            ThrowDirectiveError(E15, t);
        if (tag < 0 || tag >= kTypeCount)
            ThrowDirectiveError(E9, t);
        v.type = TagFromInt(tag);
        v.memory = &memory;
        v.block = block;
        script_->AddVariable(name, v);
        break;
    }
    case Directive::SetMem: {
        const std::int32_t address = nextInt();
        if (!t.Next())
            break;
        // A reference is enough here, because no case below advances the tokenizer.
        const std::string& value = t.Token();
        switch (GuessLiteralType(value)) {
        case ValueType::INT: {
            // The bytes go out lowest first, the order in which the interpreter's LoadBytes reads
            // them: 258 becomes 02 01 00 00.
            const Word w = static_cast<Word>(TokenAsInt(t, true));
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                           static_cast<std::uint8_t>(w >> 16),
                                           static_cast<std::uint8_t>(w >> 24)};
            memory.Write(block, address, bytes, 4);
            break;
        }
        case ValueType::FLT: {
            // A float is stored as its bit pattern in the same byte order: 1.0 is 0x3f800000 and
            // becomes 00 00 80 3f.
            const Word w = FloatToWord(ParseLeadingFloat(value));
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                           static_cast<std::uint8_t>(w >> 16),
                                           static_cast<std::uint8_t>(w >> 24)};
            memory.Write(block, address, bytes, 4);
            break;
        }
        case ValueType::BOOL:
            break;
        default: {
            std::string_view text(value);
            // Quotes are removed only as a pair; the size test keeps a lone quote character from
            // counting as both ends.
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
                text = text.substr(1, text.size() - 2);
            std::string bytes(text);
            // The extra byte is the terminating zero that c_str guarantees, so "abc" takes four
            // bytes and an empty text still writes one.
            memory.Write(block, address, bytes.c_str(), static_cast<std::int64_t>(bytes.size()) + 1);
            break;
        }
        }
        break;
    }
    case Directive::SetUuid: {
        const Word zero = 0;
        memory.Write(block, nextInt(), &zero, 4);
        break;
    }
    }
}

} // namespace vesk
