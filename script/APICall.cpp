// Host-call names, argument access and results.
#include "script/APICall.h"

#include "platform/Text.h"
#include "script/MemoryManager.h"
#include "script/Stack.h"

namespace vesk {

// The name is worked out on first use and kept, so the returned reference stays good as long as
// this object. Everything up to the last colon is dropped: "vesk::Foo" gives "Foo", and a name
// without a colon is kept whole.
const std::string& APICall::GetName()
{
    if (name_.empty()) {
        const std::string_view full = ClassName();
        const auto colon = full.rfind(':');
        name_ = std::string(colon == std::string_view::npos ? full : full.substr(colon + 1));
    }
    return name_;
}

// Throws E25 when the handle names no block. No reference is added, so the object doesn't keep its
// block alive by itself.
ObjectRef::ObjectRef(std::int32_t blockHandle, MemoryManager& memoryManager)
    : handle(blockHandle), memory(&memoryManager)
{
    const MemoryBlock* block = memoryManager.Lookup(blockHandle);
    if (!block)
        throw RunTimeError(E25);
    // A block too short for the header leaves both header words at their defaults and counts as
    // having no data.
    if (block->size >= kBlockHeaderSize) {
        memoryManager.Read(blockHandle, 0, &header0, 4);
        memoryManager.Read(blockHandle, 4, &header1, 4);
    }
    dataSize = block->size > kBlockHeaderSize ? block->size - kBlockHeaderSize : 0;
}

// Makes this object refer to a new block with the same content. The header words come from the
// members, so changes made to them go into the copy, while the data comes from the old block.
// Reference counts are not touched here.
void ObjectRef::Clone()
{
    const MemoryBlock* source = memory->Lookup(handle);
    if (!source)
        throw RunTimeError(E25);
    const std::int32_t copy = memory->Allocate(dataSize + kBlockHeaderSize);
    // Allocate may reuse chunks but never moves blocks, so the source stays valid.
    memory->Write(copy, 0, &header0, 4);
    memory->Write(copy, 4, &header1, 4);
    if (dataSize > 0)
        memory->Write(copy, kBlockHeaderSize, source->data.get() + kBlockHeaderSize, dataSize);
    handle = copy;
}

// The arguments lie just below the frame base: with base 10 and 3 arguments they are entries 7, 8
// and 9. Widening first keeps the subtraction from wrapping.
APIContext::APIContext(Stack& stack, MemoryManager& memory, Process& process, std::int32_t argCount)
    : stack_(stack), memory_(memory), process_(process), argCount_(argCount),
      firstArg_(static_cast<std::int64_t>(stack.FrameBase()) - argCount)
{
}

APIContext::~APIContext()
{
    // A result that external_call never took (the call threw) gives its reference back.
    if (!noResult_ && result_.type == ValueType::REF)
        memory_.Release(result_.value);
}

// An index out of range gives a default entry instead of an error, and the number getters below
// pass on its value. They don't check the entry's type; GetArgType is there for that.
StackEntry APIContext::Arg(std::int32_t i) const
{
    if (i < 0 || i >= argCount_)
        return {};
    return stack_.EntryAt(firstArg_ + i);
}

ValueType APIContext::GetArgType(std::int32_t i) const
{
    return Arg(i).type;
}
std::int32_t APIContext::GetArgInt(std::int32_t i) const
{
    return static_cast<std::int32_t>(Arg(i).value);
}
Word APIContext::GetArgWord(std::int32_t i) const
{
    return Arg(i).value;
}
float APIContext::GetArgFloat(std::int32_t i) const
{
    return WordToFloat(Arg(i).value);
}
bool APIContext::GetArgBool(std::int32_t i) const
{
    return Arg(i).value != 0;
}

std::string APIContext::GetArgString(std::int32_t i) const
{
    // Tested here as well, so that a missing argument gives an empty string and the default
    // entry's value is never used as a handle.
    if (i < 0 || i >= argCount_)
        return {};
    return memory_.ReadString(static_cast<std::int32_t>(Arg(i).value));
}

// The view owns no text. Use GetArgString for text that must outlast the memory block.
std::string_view APIContext::GetArgStringView(std::int32_t i) const
{
    if (i < 0 || i >= argCount_)
        return {};
    return memory_.StringView(static_cast<std::int32_t>(Arg(i).value));
}

std::u16string APIContext::GetArgStringW(std::int32_t i) const
{
    return platform::CodePageToUtf16(GetArgString(i));
}

// A missing argument gives an empty ObjectRef, but one whose handle names no block throws E25.
ObjectRef APIContext::GetArgObject(std::int32_t i) const
{
    if (i < 0 || i >= argCount_)
        return {};
    return ObjectRef(static_cast<std::int32_t>(Arg(i).value), memory_);
}

// Takes over a reference the caller has already counted and adds none for a REF. An earlier result
// that was never taken gives its reference back first.
void APIContext::SetResult(Word value, ValueType type)
{
    if (!noResult_ && result_.type == ValueType::REF)
        memory_.Release(result_.value);
    result_ = {value, type};
    noResult_ = false;
}

void APIContext::ReturnString(std::string_view text)
{
    ReturnString(text, {});
}

void APIContext::ReturnString(std::string_view first, std::string_view second)
{
    const std::int32_t handle = memory_.AllocateString(first, second);
    memory_.AddRef(static_cast<Word>(handle));
    SetResult(static_cast<Word>(handle), ValueType::REF);
}

void APIContext::ReturnStringW(std::u16string_view text)
{
    ReturnString(platform::Utf16ToCodePage(text));
}

// The reference is added before SetResult releases the old result. Returning the same object twice
// thus takes its count from 1 to 2 and back to 1, never through 0.
void APIContext::ReturnObject(const ObjectRef& object)
{
    memory_.AddRef(static_cast<Word>(object.handle));
    SetResult(static_cast<Word>(object.handle), ValueType::REF);
}

// Hands the result and its reference to the caller; setting noResult_ keeps the destructor from
// releasing it again. Without a result, or on a second call, the answer is the integer 0.
StackEntry APIContext::TakeResult()
{
    if (noResult_)
        return {0, ValueType::INT};
    noResult_ = true;
    return result_;
}

} // namespace vesk
