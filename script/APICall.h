// Host calls: the base of every call a script can make, its argument/result context, object views.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/Value.h"

namespace vesk {

class APIContext;
class MemoryManager;
class Process;
class Stack;

// Derive one class per host call and register it with VirtualMachine::RegisterAPI, which takes
// ownership. Scripts import the call by its name (@api_import NAME).
class APICall
{
public:
    APICall() = default;
    APICall(const APICall&) = delete;
    APICall& operator=(const APICall&) = delete;
    virtual ~APICall() = default;

    // Runs the call: read arguments from the context, set at most one result.
    virtual void Call(APIContext& context) = 0;

    // The script-visible name: ClassName() without its qualification ("KVGameAPI::GetTurn" gives
    // "GetTurn"), made once and cached.
    const std::string& GetName();

protected:
    // The call's own class name, qualified or not. Run-time type names are compiler-specific, so
    // every host call states its name explicitly.
    virtual const char* ClassName() const = 0;

private:
    std::string name_;
};

// The host's view of an object block: its two header words and the data after them.
struct ObjectRef
{
    ObjectRef() = default;
    // Reads the header and size of a block; RunTimeError E25 when the handle names no block.
    ObjectRef(std::int32_t blockHandle, MemoryManager& memoryManager);

    // Copies header and data into a new block and points the record at it (count 0; returning
    // it with APIContext::ReturnObject gives it its first reference).
    void Clone();

    std::int32_t handle = 0;
    Word header0 = 0;
    Word header1 = 0;
    std::int32_t dataSize = 0;
    MemoryManager* memory = nullptr;
};

// Made by external_call for one host call. Argument i counts from 0 for the first argument the
// script pushed; an index outside 0..n-1 gives the neutral value (NA, 0, 0.0, false, the empty
// text, an empty object). A second result replaces the first.
class APIContext
{
public:
    APIContext(Stack& stack, MemoryManager& memory, Process& process, std::int32_t argCount);
    ~APIContext();
    APIContext(const APIContext&) = delete;
    APIContext& operator=(const APIContext&) = delete;

    std::int32_t GetArgCount() const { return argCount_; }
    ValueType GetArgType(std::int32_t i) const;
    std::int32_t GetArgInt(std::int32_t i) const;
    Word GetArgWord(std::int32_t i) const;
    float GetArgFloat(std::int32_t i) const;
    bool GetArgBool(std::int32_t i) const;
    // The text of the string block that the argument names; RunTimeError E25 when it names none.
    std::string GetArgString(std::int32_t i) const;
    // The same text without a copy: valid until a block is freed or resized (so not across a
    // result of this call that frees, nor across a nested run).
    std::string_view GetArgStringView(std::int32_t i) const;
    std::u16string GetArgStringW(std::int32_t i) const;
    ObjectRef GetArgObject(std::int32_t i) const;

    void ReturnInt(std::int32_t value) { SetResult(static_cast<Word>(value), ValueType::INT); }
    void ReturnUInt(std::uint32_t value) { SetResult(value, ValueType::UINT); }
    void ReturnFloat(float value) { SetResult(FloatToWord(value), ValueType::FLT); }
    void ReturnBool(bool value) { SetResult(value ? 1u : 0u, ValueType::BOOL); }
    // A new string block (header zero, text, zero byte) returned as {handle, REF}.
    void ReturnString(std::string_view text);
    // The two texts joined, made in one step; either may be a view of an argument.
    void ReturnString(std::string_view first, std::string_view second);
    // The text converted to the system code page; none gives the empty text.
    void ReturnStringW(std::u16string_view text);
    void ReturnObject(const ObjectRef& object);

    bool HasResult() const { return !noResult_; }
    // The result for external_call; a REF result's reference goes with it.
    StackEntry TakeResult();

    MemoryManager& Memory() const { return memory_; }
    Process& GetProcess() const { return process_; }

private:
    StackEntry Arg(std::int32_t i) const;
    void SetResult(Word value, ValueType type);

    Stack& stack_;
    MemoryManager& memory_;
    Process& process_;
    std::int32_t argCount_;
    std::int64_t firstArg_; // array position of argument 0
    bool noResult_ = true;
    StackEntry result_{};
};

} // namespace vesk

// Declares the host call class NAME, derived from BASE (an unqualified name; NAME keeps its
// constructors), whose Call the file defines below, and whose errors name it PREFIX NAME. Each
// library of host calls declares its calls with it, in a list or one by one.
#define VESK_DECLARE_API_CALL(BASE, PREFIX, NAME)                                                            \
    class NAME final : public BASE                                                                           \
    {                                                                                                        \
    public:                                                                                                  \
        using BASE::BASE;                                                                                    \
        void Call(::vesk::APIContext& context) override;                                                     \
                                                                                                             \
    protected:                                                                                               \
        const char* ClassName() const override { return PREFIX #NAME; }                                      \
    }
