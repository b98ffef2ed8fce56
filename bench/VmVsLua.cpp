// The script engine against Lua 5.4 on the same six programs; each result is checked equal in
// both engines before anything is timed. Loading and compiling stay outside the timed loops:
// what is timed is VirtualMachine::CallFunction against lua_pcall of the same function.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "script/APICall.h"
#include "script/VirtualMachine.h"

namespace {

constexpr int kSumN = 65536;     // 0 + ... + 65535 still fits 32 bits
constexpr int kFibN = 27;
constexpr int kCallN = 65536;  // the sum must fit 32 bits
constexpr int kHostN = 100000;
constexpr int kStrN = 1000;
constexpr int kFloatN = 100000;

// Each program stores its result at offset 16 of the process block for the check.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* l : lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

const std::string kSumAsm = Lines({
    "@version 100000", "@func_map \"void sum(int)\" 1 1", "@end",
    "get_stack 0 INT", "pop_stack 12 INT",                       // n
    "set_stack 0 INT", "pop_stack 4 INT", "set_stack 0 INT", "pop_stack 8 INT",
    "push_stack 8 INT", "push_stack 12 INT", "less_than", "ifn_goto 20", // 7
    "push_stack 4 INT", "push_stack 8 INT", "add", "pop_stack 4 INT",
    "push_stack 8 INT", "set_stack 1 INT", "add", "pop_stack 8 INT", "goto 7",
    "push_stack 4 INT", "pop_stack 16 INT", "set_stack 0 INT", "return", // 20
});

const std::string kFibAsm = Lines({
    "@version 100000", "@func_map \"void main(int)\" 17 1", "@end",
    "get_stack 0 INT", "set_stack 2 INT", "less_than", "ifn_goto 7", "get_stack 0 INT", "return",
    "get_stack 0 INT", "set_stack 1 INT", "subtract", "call 1 1",
    "get_stack 0 INT", "set_stack 2 INT", "subtract", "call 1 1", "add", "return",
    "get_stack 0 INT", "call 1 1", "pop_stack 16 INT", "set_stack 0 INT", "return", // 17
});

const std::string kCallAsm = Lines({
    "@version 100000", "@func_map \"void main(int)\" 5 1", "@end",
    "get_stack 1 INT", "get_stack 0 INT", "add", "return",           // add2(a, b) at 1
    "get_stack 0 INT", "pop_stack 12 INT", "set_stack 0 INT", "pop_stack 4 INT", "set_stack 0 INT",
    "pop_stack 8 INT",
    "push_stack 8 INT", "push_stack 12 INT", "less_than", "ifn_goto 24", // 11
    "push_stack 4 INT", "push_stack 8 INT", "call 1 2", "pop_stack 4 INT",
    "push_stack 8 INT", "set_stack 1 INT", "add", "pop_stack 8 INT", "goto 11",
    "push_stack 4 INT", "pop_stack 16 INT", "set_stack 0 INT", "return", // 24
});

const std::string kHostAsm = Lines({
    "@version 100000", "@api_import Noop 0", "@func_map \"void main(int)\" 1 1", "@end",
    "get_stack 0 INT", "pop_stack 12 INT", "set_stack 0 INT", "pop_stack 8 INT",
    "push_stack 8 INT", "push_stack 12 INT", "less_than", "ifn_goto 18", // 5
    "push_stack 8 INT", "set_stack 7 INT", "external_call 0 2", "clear_stack 1",
    "push_stack 8 INT", "set_stack 1 INT", "add", "pop_stack 8 INT", "goto 5",
    "push_stack 8 INT", "pop_stack 16 INT", "set_stack 0 INT", "return", // 18
});

const std::string kStrAsm = Lines({
    "@version 100000", "@api_import apiCreateStr 0", "@api_import apiStrCat 1", "@api_import apiStrLen 2",
    "@func_map \"void main(int)\" 1 1", "@set_mem 100 \"\"", "@set_mem 104 \"x\"", "@end",
    "get_stack 0 INT", "pop_stack 12 INT", "set_stack 0 INT", "pop_stack 8 INT",
    "set_stack 100 STR", "external_call 0 1", "pop_stack 20 REF",
    "push_stack 8 INT", "push_stack 12 INT", "less_than", "ifn_goto 22", // 8
    "push_stack 20 REF", "set_stack 104 STR", "external_call 0 1", "external_call 1 2", "pop_stack 20 REF",
    "push_stack 8 INT", "set_stack 1 INT", "add", "pop_stack 8 INT", "goto 8",
    "push_stack 20 REF", "external_call 2 1", "pop_stack 16 INT", // 22
    "set_stack 0 INT", "pop_stack 20 REF", "set_stack 0 INT", "return",
});

const std::string kFloatAsm = Lines({
    "@version 100000", "@func_map \"void main(int)\" 1 1", "@end",
    "get_stack 0 INT", "pop_stack 12 INT", "set_stack 0.0 FLT", "pop_stack 4 FLT", "set_stack 0 INT",
    "pop_stack 8 INT",
    "push_stack 8 INT", "push_stack 12 INT", "less_than", "ifn_goto 22", // 7
    "push_stack 4 FLT", "set_stack 0.5 FLT", "multiply", "set_stack 1.25 FLT", "add", "pop_stack 4 FLT",
    "push_stack 8 INT", "set_stack 1 INT", "add", "pop_stack 8 INT", "goto 7",
    "push_stack 4 FLT", "pop_stack 16 FLT", "set_stack 0 INT", "return", // 22
});

const char* const kLua = R"(
function sum(n) local s = 0 local i = 0 while i < n do s = s + i i = i + 1 end return s end
local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
function fibmain(n) return fib(n) end
local function add2(a, b) return a + b end
function calls(n) local s = 0 local i = 0 while i < n do s = add2(s, i) i = i + 1 end return s end
function host(n) local i = 0 while i < n do noop(i, 7) i = i + 1 end return i end
function strings(n) local s = "" local i = 0 while i < n do s = s .. "x" i = i + 1 end return #s end
function floats(n) local x = 0.0 local i = 0 while i < n do x = x * 0.5 + 1.25 i = i + 1 end return x end
)";

class Noop : public vesk::APICall
{
public:
    void Call(vesk::APIContext&) override {}

protected:
    const char* ClassName() const override { return "Noop"; }
};

int LuaNoop(lua_State*) { return 0; }

struct VeskProgram
{
    explicit VeskProgram(const std::string& text) : vm(Settings())
    {
        vm.RegisterAPI(std::make_unique<Noop>());
        vm.LoadProcess(script, text, false, vesk::kSourceMemory);
        function = script.GetFunction(script.FindFunction("sum") ? "sum" : "main");
    }
    static vesk::VMSettings Settings()
    {
        vesk::VMSettings s;
        s.reportOnly = 0;
        return s;
    }
    double Result(bool isFloat)
    {
        std::uint32_t w = 0;
        vm.Memory().Read(vm.GetProcess(script)->block, 16, &w, 4);
        if (isFloat)
            return vesk::WordToFloat(w);
        return static_cast<std::int32_t>(w);
    }

    vesk::VirtualMachine vm;
    vesk::Script script;
    vesk::Function function;
};

struct LuaProgram
{
    LuaProgram()
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_register(L, "noop", LuaNoop);
        if (luaL_dostring(L, kLua) != LUA_OK)
            std::abort();
    }
    ~LuaProgram() { lua_close(L); }
    double Call(const char* name, int n)
    {
        lua_getglobal(L, name);
        lua_pushinteger(L, n);
        if (lua_pcall(L, 1, 1, 0) != LUA_OK)
            std::abort();
        const double r = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return r;
    }
    lua_State* L;
};

struct Program
{
    const std::string* assembly;
    const char* luaName;
    int n;
    bool isFloat;
};

const Program kPrograms[] = {
    {&kSumAsm, "sum", kSumN, false},     {&kFibAsm, "fibmain", kFibN, false}, {&kCallAsm, "calls", kCallN, false},
    {&kHostAsm, "host", kHostN, false},  {&kStrAsm, "strings", kStrN, false}, {&kFloatAsm, "floats", kFloatN, true},
};

// Both engines must agree before either is timed.
bool Check(const Program& p, VeskProgram& vesk, LuaProgram& lua, std::string& why)
{
    vesk.vm.CallFunction(vesk.script, vesk.function, {p.n});
    const double mine = vesk.Result(p.isFloat);
    const double theirs = lua.Call(p.luaName, p.n);
    if (std::fabs(mine - theirs) > 1e-6) {
        why = std::string(p.luaName) + ": vesk " + std::to_string(mine) + " lua " + std::to_string(theirs);
        return false;
    }
    return true;
}

void BM_Vesk(benchmark::State& state)
{
    const Program& p = kPrograms[state.range(0)];
    VeskProgram vesk(*p.assembly);
    LuaProgram lua;
    std::string why;
    if (!Check(p, vesk, lua, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    state.SetLabel(p.luaName);
    for (auto _ : state)
        vesk.vm.CallFunction(vesk.script, vesk.function, {p.n});
}

void BM_Lua(benchmark::State& state)
{
    const Program& p = kPrograms[state.range(0)];
    VeskProgram vesk(*p.assembly);
    LuaProgram lua;
    std::string why;
    if (!Check(p, vesk, lua, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    state.SetLabel(p.luaName);
    for (auto _ : state) {
        lua_getglobal(lua.L, p.luaName);
        lua_pushinteger(lua.L, p.n);
        lua_pcall(lua.L, 1, 1, 0);
        lua_pop(lua.L, 1);
    }
}

BENCHMARK(BM_Vesk)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lua)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
