// Calling the script game API's host calls from tests: a host that records what reaches the
// screens, and an argument context built on the engine's own machine, as external_call builds it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Text.h"
#include "script/APICall.h"
#include "script/Process.h"
#include "script/Script.h"
#include "script/Stack.h"
#include "script/VirtualMachine.h"
#include "world/Citizen.h"
#include "world/EventEngine.h"
#include "world/GameHost.h"
#include "world/GameItem.h"

namespace apitest {

// Records the page and screen requests; pages it is told to refuse answer false.
class RecordingHost : public GameHost
{
public:
    bool ShowPage(std::u16string_view pageId, int mode) override
    {
        calls.push_back("show " + platform::Utf16ToUtf8(pageId) + " " + std::to_string(mode));
        return !refuse;
    }
    bool HidePage(std::u16string_view pageId) override
    {
        calls.push_back("hide " + platform::Utf16ToUtf8(pageId));
        return !refuse;
    }
    void RefreshShown() override { calls.push_back("refresh"); }
    void SetDirectoryFilter(std::u16string_view key, bool lock) override
    {
        calls.push_back("filter " + platform::Utf16ToUtf8(key) + (lock ? " locked" : ""));
    }
    void AddToDirectory(Citizen& citizen) override { calls.push_back("directory " + Name(citizen)); }
    void ClearDirectory() override { calls.push_back("clear directory"); }
    void ShowInventoryItem(GameItem& item, std::int32_t count) override
    {
        calls.push_back("inventory " + platform::Utf16ToUtf8(item.itemName) + " " + std::to_string(count));
    }
    void ClearInventoryItems() override { calls.push_back("clear inventory"); }
    void CitizenChanged(Citizen& citizen) override { calls.push_back("changed " + Name(citizen)); }
    void CitizenTypeChanged(Citizen& citizen) override
    {
        calls.push_back("type changed " + Name(citizen));
        if (onTypeChanged)
            onTypeChanged(citizen);
    }
    void GoToParent() override { calls.push_back("parent"); }
    void ConsoleLine(std::string_view text) override { console.emplace_back(text); }
    GangWar* GetGangWar() override { return war; }

    static std::string Name(const Citizen& c) { return platform::Utf16ToUtf8(c.citName); }

    std::vector<std::string> calls;
    std::vector<std::string> console;
    std::function<void(Citizen&)> onTypeChanged;
    GangWar* war = nullptr;
    bool refuse = false;
};

// One argument as a script pushes it.
struct Arg
{
    vesk::Word value = 0;
    vesk::ValueType type = vesk::ValueType::INT;
    std::string text; // for REF: a string block is made

    Arg(int v) : value(static_cast<vesk::Word>(v)) {}
    Arg(std::uint32_t id) : value(id), type(vesk::ValueType::UINT) {}
    Arg(float f) : value(vesk::FloatToWord(f)), type(vesk::ValueType::FLT) {}
    Arg(bool b) : value(b ? 1u : 0u), type(vesk::ValueType::BOOL) {}
    Arg(const char* s) : type(vesk::ValueType::REF), text(s) {}
    Arg(const std::string& s) : type(vesk::ValueType::REF), text(s) {}
};

// What a call left for the script.
struct Result
{
    bool set = false;
    vesk::ValueType type = vesk::ValueType::INT;
    vesk::Word value = 0;
    std::string text; // a REF result's string

    std::int32_t Int() const { return static_cast<std::int32_t>(value); }
    float Float() const { return vesk::WordToFloat(value); }
};

inline std::uint32_t Id(const PersistState* object)
{
    return static_cast<std::uint32_t>(PersistState::IdOf(object));
}

// Runs host calls of an engine's machine with arguments laid out as external_call lays them out.
class Caller
{
public:
    explicit Caller(EventEngine& engine) : vm_(engine.VM()), process_(vm_, script_, false) {}

    Result operator()(const std::string& name, std::initializer_list<Arg> args = {})
    {
        vesk::APICall* call = vm_.FindAPI(name);
        if (!call) {
            ADD_FAILURE() << "no host call " << name;
            return {};
        }
        vesk::MemoryManager& memory = vm_.Memory();
        const std::int32_t height = stack_.Size();
        for (const Arg& a : args) {
            if (a.type == vesk::ValueType::REF) {
                const std::int32_t handle = memory.AllocateString(a.text);
                memory.AddRef(static_cast<vesk::Word>(handle));
                stack_.Push(static_cast<vesk::Word>(handle), vesk::ValueType::REF);
            } else {
                stack_.Push(a.value, a.type);
            }
        }
        stack_.SetFrameBase(stack_.Size());
        Result result;
        {
            vesk::APIContext context(stack_, memory, process_, static_cast<std::int32_t>(args.size()));
            // Whatever happens in the call, the arguments leave the stack as external_call leaves it.
            struct Cleanup
            {
                vesk::Stack& stack;
                vesk::MemoryManager& memory;
                std::int32_t height;
                ~Cleanup() { stack.TruncateTo(height, memory); }
            } cleanup{stack_, memory, height};
            call->Call(context);
            result.set = context.HasResult();
            const vesk::StackEntry e = context.TakeResult();
            result.type = e.type;
            result.value = e.value;
            if (e.type == vesk::ValueType::REF) {
                result.text = memory.ReadString(static_cast<std::int32_t>(e.value));
                memory.Release(e.value);
            }
        }
        return result;
    }

private:
    vesk::VirtualMachine& vm_;
    vesk::Script script_;
    vesk::Process process_;
    vesk::Stack stack_;
};

} // namespace apitest
