// The script engine against Lua 5.4 on six programs, twice: as the compiler writes them (the
// sources in bench/scripts, compiled by the script compiler: what the game runs) and as
// hand-written assembly. Loading and compiling stay outside the timing: what is timed is one
// VirtualMachine::CallFunction against one lua_pcall of the same program, in processor time of
// the benchmark's thread. The two engines are timed in turn (vesk, Lua, vesk, Lua, ...) so that
// a drift of the machine cannot skew a ratio; every result is checked against a reference
// computed here, before and after the timed runs.
//
// Usage: bench_vm_vs_lua [ROUNDS [PROGRAM]]   (default 7 rounds of every program); prints min and
// median of each and their ratios.
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "script/APICall.h"
#include "script/VirtualMachine.h"
#include "script/compiler/Compiler.h"

namespace {

// The largest count whose sum stays inside a signed 32-bit integer: 65,536 * 65,535 / 2 =
// 2,147,450,880, against a limit of 2,147,483,647. One more pass would add 65,536 and go past it.
constexpr int kSumN = 65536; // 0 + ... + 65535 still fits 32 bits
constexpr int kFibN = 27;
constexpr int kCallN = 65536; // the sum must fit 32 bits
constexpr int kHostN = 100000;
constexpr int kStrN = 1000;
constexpr int kFloatN = 100000;

// Each hand-written program stores its result at offset 16 of the process block.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* l : lines) {
        text += l;
        // Every line ends in CR LF, the last one too, so the text handed to the loader has no
        // unfinished line.
        text += "\r\n";
    }
    return text;
}

// Jump targets and entry points count the instructions from 1 and leave the @ lines out: goto 7
// lands on the push_stack 8 that opens the loop test, ifn_goto 20 on the push_stack 4 after the
// goto. Adding or removing an instruction means renumbering every target behind it. Offset 4 holds
// the sum, 8 the counter and 12 the limit; sum and counter are set to zero on entry because the
// same process is called again for each round.
const std::string kSumAsm = Lines({
    "@version 100000",
    "@func_map \"void sum(int)\" 1 1",
    "@end",
    "get_stack 0 INT",
    "pop_stack 12 INT", // n
    "set_stack 0 INT",
    "pop_stack 4 INT",
    "set_stack 0 INT",
    "pop_stack 8 INT",
    "push_stack 8 INT",
    "push_stack 12 INT",
    "less_than",
    "ifn_goto 20", // 7
    "push_stack 4 INT",
    "push_stack 8 INT",
    "add",
    "pop_stack 4 INT",
    "push_stack 8 INT",
    "set_stack 1 INT",
    "add",
    "pop_stack 8 INT",
    "goto 7",
    "push_stack 4 INT",
    "pop_stack 16 INT",
    "set_stack 0 INT",
    "return", // 20
});

// Instructions 1 to 16 are the recursive function, and main starts at 17, as the function map
// says. get_stack 0 still gives n while the result of the first call lies on the stack, so it
// counts from the start of the call's own frame and not from the top. Nothing of the recursion is
// kept in the process block, where nested calls would overwrite each other; only main writes
// there, at offset 16.
const std::string kFibAsm = Lines({
    "@version 100000",
    "@func_map \"void main(int)\" 17 1",
    "@end",
    "get_stack 0 INT",
    "set_stack 2 INT",
    "less_than",
    "ifn_goto 7",
    "get_stack 0 INT",
    "return",
    "get_stack 0 INT",
    "set_stack 1 INT",
    "subtract",
    "call 1 1",
    "get_stack 0 INT",
    "set_stack 2 INT",
    "subtract",
    "call 1 1",
    "add",
    "return",
    "get_stack 0 INT",
    "call 1 1",
    "pop_stack 16 INT",
    "set_stack 0 INT",
    "return", // 17
});

// The sum program with its addition moved into a function of two arguments, so that set against
// kSumAsm it shows the price of a script call. The function takes instructions 1 to 4, which puts
// main at 5, the loop test at 11 and the exit at 24.
const std::string kCallAsm = Lines({
    "@version 100000",
    "@func_map \"void main(int)\" 5 1",
    "@end",
    "get_stack 1 INT",
    "get_stack 0 INT",
    "add",
    "return", // add2(a, b) at 1
    "get_stack 0 INT",
    "pop_stack 12 INT",
    "set_stack 0 INT",
    "pop_stack 4 INT",
    "set_stack 0 INT",
    "pop_stack 8 INT",
    "push_stack 8 INT",
    "push_stack 12 INT",
    "less_than",
    "ifn_goto 24", // 11
    "push_stack 4 INT",
    "push_stack 8 INT",
    "call 1 2",
    "pop_stack 4 INT",
    "push_stack 8 INT",
    "set_stack 1 INT",
    "add",
    "pop_stack 8 INT",
    "goto 11",
    "push_stack 4 INT",
    "pop_stack 16 INT",
    "set_stack 0 INT",
    "return", // 24
});

// One call into the host per pass, by the import's number and its argument count: external_call 0
// 2 is Noop with two arguments. Noop gives nothing to add up, so the result is the final counter,
// which equals n.
const std::string kHostAsm = Lines({
    "@version 100000",
    "@api_import Noop 0",
    "@func_map \"void main(int)\" 1 1",
    "@end",
    "get_stack 0 INT",
    "pop_stack 12 INT",
    "set_stack 0 INT",
    "pop_stack 8 INT",
    "push_stack 8 INT",
    "push_stack 12 INT",
    "less_than",
    "ifn_goto 18", // 5
    "push_stack 8 INT",
    "set_stack 7 INT",
    "external_call 0 2",
    "clear_stack 1",
    "push_stack 8 INT",
    "set_stack 1 INT",
    "add",
    "pop_stack 8 INT",
    "goto 5",
    "push_stack 8 INT",
    "pop_stack 16 INT",
    "set_stack 0 INT",
    "return", // 18
});

// Each pass makes a new string object from the "x" at 104, joins it to the one held at offset 20
// and stores the joined string there again. The result is the length, one character per pass. The
// last pop_stack 20 REF overwrites the reference with 0, so the string is not held from one call
// to the next.
const std::string kStrAsm = Lines({
    "@version 100000",
    "@api_import apiCreateStr 0",
    "@api_import apiStrCat 1",
    "@api_import apiStrLen 2",
    "@func_map \"void main(int)\" 1 1",
    "@set_mem 100 \"\"",
    "@set_mem 104 \"x\"",
    "@end",
    "get_stack 0 INT",
    "pop_stack 12 INT",
    "set_stack 0 INT",
    "pop_stack 8 INT",
    "set_stack 100 STR",
    "external_call 0 1",
    "pop_stack 20 REF",
    "push_stack 8 INT",
    "push_stack 12 INT",
    "less_than",
    "ifn_goto 22", // 8
    "push_stack 20 REF",
    "set_stack 104 STR",
    "external_call 0 1",
    "external_call 1 2",
    "pop_stack 20 REF",
    "push_stack 8 INT",
    "set_stack 1 INT",
    "add",
    "pop_stack 8 INT",
    "goto 8",
    "push_stack 20 REF",
    "external_call 2 1",
    "pop_stack 16 INT", // 22
    "set_stack 0 INT",
    "pop_stack 20 REF",
    "set_stack 0 INT",
    "return",
});

// x = x * 0.5 + 1.25 closes in on 2.5 (1.25, 1.875, 2.1875, ...), so the value neither grows nor
// vanishes however many passes run. The result goes to offset 16 as a float and is read back as a
// raw word.
const std::string kFloatAsm = Lines({
    "@version 100000",
    "@func_map \"void main(int)\" 1 1",
    "@end",
    "get_stack 0 INT",
    "pop_stack 12 INT",
    "set_stack 0.0 FLT",
    "pop_stack 4 FLT",
    "set_stack 0 INT",
    "pop_stack 8 INT",
    "push_stack 8 INT",
    "push_stack 12 INT",
    "less_than",
    "ifn_goto 22", // 7
    "push_stack 4 FLT",
    "set_stack 0.5 FLT",
    "multiply",
    "set_stack 1.25 FLT",
    "add",
    "pop_stack 4 FLT",
    "push_stack 8 INT",
    "set_stack 1 INT",
    "add",
    "pop_stack 8 INT",
    "goto 7",
    "push_stack 4 FLT",
    "pop_stack 16 FLT",
    "set_stack 0 INT",
    "return", // 22
});

// The functions LuaProgram::Call starts are globals, since it finds them by name, and
// Program::luaName must match one of them. fib and add2 are local, so the calls made inside the
// loops and the recursion do not pay for a lookup in the global table.
const char* const kLua = R"(
function sum(n) local s = 0 local i = 0 while i < n do s = s + i i = i + 1 end return s end
local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
function fibmain(n) return fib(n) end
local function add2(a, b) return a + b end
function calls(n) local s = 0 local i = 0 while i < n do s = add2(s, i) i = i + 1 end return s end
function host(n) local i = 0 while i < n do noop(i, 7) i = i + 1 end return i end
function mixes(n) local s = 0 local i = 0 while i < n do s = s + mix(i, 7) i = i + 1 end return s end
function strings(n) local s = "" local i = 0 while i < n do s = s .. "x" i = i + 1 end return #s end
function floats(n) local x = 0.0 local i = 0 while i < n do x = x * 0.5 + 1.25 i = i + 1 end return x end
function totals(n)
  local x = 0.0 local t = 0.0 local i = 0
  while i < n do x = x * 0.5 + 1.25 t = t + x i = i + 1 end
  return t
end
)";

class Noop : public vesk::APICall
{
public:
    void Call(vesk::APIContext&) override {}

protected:
    const char* ClassName() const override { return "Noop"; }
};

// The compiled host program's call: its result feeds the script's sum, so every call counts.
class Mix : public vesk::APICall
{
public:
    void Call(vesk::APIContext& c) override { c.ReturnInt(c.GetArgInt(0) ^ c.GetArgInt(1)); }

protected:
    const char* ClassName() const override { return "Mix"; }
};

int LuaNoop(lua_State*)
{
    // The return value is the number of results pushed for Lua, here none.
    return 0;
}
int LuaMix(lua_State* L)
{
    // Lua numbers a C function's arguments from 1, where GetArgInt in Mix counts from 0.
    lua_pushinteger(L, lua_tointeger(L, 1) ^ lua_tointeger(L, 2));
    return 1;
}

vesk::VMSettings Settings()
{
    vesk::VMSettings s;
    s.reportOnly = 0;
    s.runStepLimit = 2'000'000'000; // the benchmark's runs are long on purpose
    return s;
}

// A program on the script engine: hand-written (n as the argument, the result at offset 16) or
// compiled (n and result as its public properties n and result).
struct VeskProgram
{
    VeskProgram(const std::string& text, bool compiled) : vm(Settings()), compiled_(compiled)
    {
        vm.RegisterAPI(std::make_unique<Noop>());
        vm.RegisterAPI(std::make_unique<Mix>());
        vm.LoadProcess(script, text, false, vesk::kSourceMemory);
        vm.Run(script);
        // Compiled sources are entered at run; of the hand-written programs only kSumAsm names its
        // function sum, the others main.
        const char* name = compiled ? "run" : (script.FindFunction("sum") ? "sum" : "main");
        function = script.GetFunction(name);
    }
    void Call(int n)
    {
        if (compiled_) {
            // n is looked up and written again for every call, inside the timed stretch, as Lua's
            // lookup of its function and push of n are. It happens once per call, not once per
            // pass of the loop.
            Write("n", static_cast<std::uint32_t>(n));
            vm.CallFunction(script, function);
        } else {
            vm.CallFunction(script, function, {n});
        }
    }
    // The result as a bare 32-bit word, whatever its type: a float comes back as its bits, to be
    // compared with FloatWord's.
    std::uint32_t ResultWord()
    {
        if (compiled_)
            return Read("result");
        std::uint32_t w = 0;
        vm.Memory().Read(vm.GetProcess(script)->block, 16, &w, 4);
        return w;
    }
    void Write(const char* name, std::uint32_t w)
    {
        vesk::Variable var;
        // A script without the expected public variable ends the run here, before a figure could
        // be printed for it.
        if (!script.variables.Find(name, var))
            std::abort();
        var.memory->Write(var.block, var.address, &w, 4);
    }
    std::uint32_t Read(const char* name)
    {
        vesk::Variable var;
        if (!script.variables.Find(name, var))
            std::abort();
        std::uint32_t w = 0;
        var.memory->Read(var.block, var.address, &w, 4);
        return w;
    }

    // Members are destroyed in reverse order, so the script goes before the machine it was loaded
    // into; keep vm declared first.
    vesk::VirtualMachine vm;
    vesk::Script script;
    vesk::Function function;
    bool compiled_;
};

struct LuaProgram
{
    LuaProgram()
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_register(L, "noop", LuaNoop);
        lua_register(L, "mix", LuaMix);
        if (luaL_dostring(L, kLua) != LUA_OK)
            std::abort();
    }
    ~LuaProgram() { lua_close(L); }
    // The destructor closes the state, so a copy would close it a second time.
    LuaProgram(const LuaProgram&) = delete;
    LuaProgram& operator=(const LuaProgram&) = delete;
    void Call(const char* name, int n)
    {
        lua_getglobal(L, name);
        lua_pushinteger(L, n);
        if (lua_pcall(L, 1, 1, 0) != LUA_OK)
            std::abort();
        // An integer result is turned into a double as well. The largest here,
        // 144,499,991,500,000, is below 2^53 and so comes through exactly.
        last = lua_tonumber(L, -1);
        if (lua_isinteger(L, -1))
            lastInt = lua_tointeger(L, -1);
        // Takes the result off again, so that the Lua stack is as high after a call as before it,
        // however many rounds follow.
        lua_pop(L, 1);
    }
    lua_State* L;
    double last = 0.0;
    long long lastInt = 0;
};

// References, computed here: each engine must match its own arithmetic (vesk: 32-bit integers
// that wrap and 32-bit floats; Lua: 64-bit integers and doubles).
std::uint32_t SumWrapped(int n)
{
    std::uint32_t s = 0;
    // Unsigned arithmetic wraps by definition where signed overflow would be undefined. For
    // 17,000,000 the exact sum is 144,499,991,500,000, and what remains of it modulo 2^32 is
    // 111,793,376.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i)
        s += i;
    return s;
}
long long SumExact(int n)
{
    // Widened before the multiplication, because 17,000,000 * 16,999,999 does not fit an int. One
    // of two neighbouring numbers is even, so the halving leaves no remainder.
    return static_cast<long long>(n) * (n - 1) / 2;
}
long long Fib(int n)
{
    return n < 2 ? n : Fib(n - 1) + Fib(n - 2);
}
std::uint32_t MixWrapped(int n)
{
    std::uint32_t s = 0;
    // The xor only turns over the lowest three bits: 8 gives 15, 9 gives 14. Each term therefore
    // stays small and non-negative, and only the running sum wraps.
    for (std::int32_t i = 0; i < n; ++i)
        s += static_cast<std::uint32_t>(i ^ 7);
    return s;
}
long long MixExact(int n)
{
    long long s = 0;
    for (long long i = 0; i < n; ++i)
        s += i ^ 7;
    return s;
}
// The order and rounding of the steps decide the float result. Once t passes 2^24, neighbouring
// floats are 2 apart and adding 2.5 moves t by only 2; past 2^25 they are 4 apart and it moves by
// 4. Extra precision or a closed formula would give another word than the engine's.
template <class Real> Real Totals(int n)
{
    volatile Real x = 0; // kept in memory: each step rounds to Real, as the engines do
    volatile Real t = 0;
    for (int i = 0; i < n; ++i) {
        x = x * Real(0.5) + Real(1.25);
        t = t + x;
    }
    return t;
}
template <class Real> Real Halves(int n)
{
    volatile Real x = 0;
    for (int i = 0; i < n; ++i)
        x = x * Real(0.5) + Real(1.25);
    return x;
}

enum class Kind
{
    Int,
    Float,
};

// One row of the table: the same work for both engines, with a separate expected value for each.
// Exactly one of assembly and source is set, and main takes a null assembly to mean a source that
// must be compiled first.
struct Program
{
    const char* label;
    const char* luaName;
    int n;
    Kind kind;
    std::function<std::uint32_t(int)> veskExpected; // the result word
    std::function<double(int)> luaExpected;
    const std::string* assembly = nullptr; // hand-written; else the source file
    const char* source = nullptr;
};

// At i = 16,999,999 such a comparison would round i up to 17,000,000, find it no longer less than
// n and leave the loop one pass short, which the expected sum would show.
constexpr int kLoopN = 17'000'000; // above 2^24: a comparison through 32-bit floats stops early
constexpr int kFibCompiledN = 30;
// Far fewer passes than the other loops: Lua strings are immutable, so each s .. "x" copies all of
// s and the work grows with the square of n.
constexpr int kStrCompiledN = 20'000;

std::uint32_t FloatWord(float f)
{
    return vesk::FloatToWord(f);
}

// The rows are filled by position, so the order of the fields in Program matters. The assembly
// rows point at strings that live as long as the program and leave source null.
std::vector<Program> Programs()
{
    return {
        {"sum", "sum", kLoopN, Kind::Int, SumWrapped, [](int n) { return double(SumExact(n)); }, nullptr,
         "Sum.src"},
        {"fib", "fibmain", kFibCompiledN, Kind::Int, [](int n) { return std::uint32_t(Fib(n)); },
         [](int n) { return double(Fib(n)); }, nullptr, "Fib.src"},
        {"calls", "calls", kLoopN, Kind::Int, SumWrapped, [](int n) { return double(SumExact(n)); }, nullptr,
         "Calls.src"},
        {"host", "mixes", kLoopN, Kind::Int, MixWrapped, [](int n) { return double(MixExact(n)); }, nullptr,
         "Host.src"},
        {"strings", "strings", kStrCompiledN, Kind::Int, [](int n) { return std::uint32_t(n); },
         [](int n) { return double(n); }, nullptr, "Strings.src"},
        {"floats", "totals", kLoopN, Kind::Float, [](int n) { return FloatWord(Totals<float>(n)); },
         [](int n) { return Totals<double>(n); }, nullptr, "Floats.src"},
        // The hand-written assembly, with its own sizes.
        {"asm sum", "sum", kSumN, Kind::Int, SumWrapped, [](int n) { return double(SumExact(n)); }, &kSumAsm},
        {"asm fib", "fibmain", kFibN, Kind::Int, [](int n) { return std::uint32_t(Fib(n)); },
         [](int n) { return double(Fib(n)); }, &kFibAsm},
        {"asm calls", "calls", kCallN, Kind::Int, SumWrapped, [](int n) { return double(SumExact(n)); },
         &kCallAsm},
        {"asm host", "host", kHostN, Kind::Int, [](int n) { return std::uint32_t(n); },
         [](int n) { return double(n); }, &kHostAsm},
        {"asm strings", "strings", kStrN, Kind::Int, [](int n) { return std::uint32_t(n); },
         [](int n) { return double(n); }, &kStrAsm},
        {"asm floats", "floats", kFloatN, Kind::Float, [](int n) { return FloatWord(Halves<float>(n)); },
         [](int n) { return Halves<double>(n); }, &kFloatAsm},
    };
}

std::string CompileSource(const char* file)
{
    const std::string path = std::string(KORV_BENCH_SCRIPTS) + "/" + file;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    vesk::vesk_compile::Compiler compiler;
    std::string assembly;
    // Reading through rdbuf does not change the state of in, so !in reports a file that could not
    // be opened.
    if (!in || !compiler.CompileText(text.str(), assembly)) {
        std::fprintf(stderr, "cannot compile %s\n", path.c_str());
        std::exit(1);
    }
    return assembly;
}

// Both engines' results against the references; false with a line on stderr.
bool Check(const Program& p, VeskProgram& vesk, const LuaProgram& lua, const char* when)
{
    // Only the latest call's results are looked at: the warm-up call the first time, the last
    // timed round the second.
    const std::uint32_t mine = vesk.ResultWord();
    const std::uint32_t wanted = p.veskExpected(p.n);
    const double theirs = lua.last;
    const double luaWanted = p.luaExpected(p.n);
    const bool veskOk = mine == wanted;
    // The script engine must match to the bit, while Lua is allowed a relative difference of 1e-9,
    // or 1e-9 outright for expected values below 1.
    const bool luaOk = std::fabs(theirs - luaWanted) <= 1e-9 * std::max(1.0, std::fabs(luaWanted));
    if (!veskOk || !luaOk)
        std::fprintf(stderr, "%s %s: vesk %u (wanted %u), lua %.17g (wanted %.17g)\n", p.label, when, mine,
                     wanted, theirs, luaWanted);
    return veskOk && luaOk;
}

// Sorts its own copy, so the caller's list keeps its order. An even count takes the mean of the
// middle two: 1, 2, 3, 4 gives 2.5. The list must not be empty, which main ensures with at least
// one round.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The processor time of this thread, in which both engines run: on a shared machine the time
// the thread waits for a processor would otherwise count against whichever engine it hit.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class F> double Seconds(F&& f)
{
    const double start = ThreadSeconds();
    f();
    return ThreadSeconds() - start;
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number, which becomes one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string only = argc > 2 ? argv[2] : "";
    bool allOk = true;
    std::printf("%-12s %11s %11s %11s %11s %7s %7s\n", "program", "vesk min", "vesk med", "lua min",
                "lua med", "min", "median");
    std::vector<double> minRatios[2];
    std::vector<double> medRatios[2];
    for (const Program& p : Programs()) {
        // The label must match in full, so a hand-written program is named with its space as a
        // single argument, such as "asm sum".
        if (!only.empty() && only != p.label)
            continue;
        const bool compiled = p.assembly == nullptr;
        // Both engines are made afresh for each program, so no heap or variable is carried over
        // from the one before.
        VeskProgram vesk(compiled ? CompileSource(p.source) : *p.assembly, compiled);
        LuaProgram lua;
        vesk.Call(p.n);
        lua.Call(p.luaName, p.n);
        // Check stands on the left of && so that it still runs and prints its line after an
        // earlier program has failed.
        allOk = Check(p, vesk, lua, "before") && allOk;
        std::vector<double> mine;
        std::vector<double> theirs;
        for (int r = 0; r < rounds; ++r) {
            mine.push_back(Seconds([&] { vesk.Call(p.n); }));
            theirs.push_back(Seconds([&] { lua.Call(p.luaName, p.n); }));
        }
        allOk = Check(p, vesk, lua, "after") && allOk;
        const double vMin = *std::min_element(mine.begin(), mine.end());
        const double lMin = *std::min_element(theirs.begin(), theirs.end());
        const double vMed = Median(mine);
        const double lMed = Median(theirs);
        // Script engine time over Lua time, so a figure below 1 means the script engine was
        // faster. Compiled programs collect in slot 0 and hand-written ones in slot 1, in step
        // with the two closing lines.
        minRatios[compiled ? 0 : 1].push_back(vMin / lMin);
        medRatios[compiled ? 0 : 1].push_back(vMed / lMed);
        std::printf("%-12s %9.2fms %9.2fms %9.2fms %9.2fms %7.2f %7.2f\n", p.label, vMin * 1e3, vMed * 1e3,
                    lMin * 1e3, lMed * 1e3, vMin / lMin, vMed / lMed);
    }
    // Ratios are averaged through their logarithms, so that opposite ones cancel: 0.5 and 2 give
    // 1, where the plain mean would give 1.25.
    const auto geomean = [](const std::vector<double>& v) {
        double logs = 0;
        for (double x : v)
            logs += std::log(x);
        return std::exp(logs / static_cast<double>(v.size()));
    };
    for (int k = 0; k < 2; ++k)
        std::printf("%-12s %47s %7.2f %7.2f\n", k == 0 ? "geomean" : "geomean asm", "", geomean(minRatios[k]),
                    geomean(medRatios[k]));
    // A wrong result does not hold back the figures; it shows in the exit code once all of them
    // are printed.
    if (!allOk) {
        std::fprintf(stderr, "a result differs from its reference\n");
        return 1;
    }
    return 0;
}
