// libFuzzer entry: any byte string as a script source must compile or fail with a compile error,
// never crash, hang or leak; and whatever compiles must load with strict directives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "script/Exceptions.h"
#include "script/Script.h"
#include "script/VirtualMachine.h"
#include "script/compiler/Compiler.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

vesk::VMSettings StrictSettings()
{
    vesk::VMSettings settings;
    settings.strictDirectives = 1;
    settings.reportOnly = 0;
    return settings;
}

int CompileOne(const std::uint8_t* data, std::size_t size)
{
    static vesk::vesk_compile::Compiler compiler;
    static vesk::VirtualMachine vm(StrictSettings());
    std::string text;
    const std::string source(reinterpret_cast<const char*>(data), size);
    const bool ok = compiler.CompileText(source, text);
    if (ok == compiler.LastError().has_value())
        __builtin_trap();
    if (!ok)
        return 0;
    vesk::Script script;
    try {
        vm.LoadProcess(script, text, false, vesk::kSourceMemory);
    } catch (const vesk::SyntaxError&) {
        // The compiler wrote a text that its own loader refuses.
        __builtin_trap();
    } catch (const vesk::VeskExcep& error) {
        // An import of a host call nothing registered, or literals beyond the default block size.
        if (error.code != vesk::E32 && error.code != vesk::E25)
            __builtin_trap();
    }
    if (script.IsLoaded())
        vm.UnloadProcess(script);
    return 0;
}

} // namespace

// The compiler writes a console line per run.
KORV_FUZZ_TARGET(compiler, fuzz::QuietConsole, CompileOne);
