// libFuzzer entry: any byte string as a script's assembly text loads or fails with a script
// error, never crashes, hangs or leaks; what loads unloads again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/Exceptions.h"
#include "script/Script.h"
#include "script/VirtualMachine.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

vesk::VMSettings StrictSettings()
{
    vesk::VMSettings settings;
    settings.strictDirectives = 1;
    settings.reportOnly = 0;
    return settings;
}

int LoadOne(const std::uint8_t* data, std::size_t size)
{
    static vesk::VirtualMachine vm(StrictSettings());
    vesk::Script script;
    try {
        vm.LoadProcess(script, std::string_view(reinterpret_cast<const char*>(data), size), false,
                       vesk::kSourceMemory);
    } catch (const vesk::VeskExcep&) {
    }
    if (script.IsLoaded())
        vm.UnloadProcess(script);
    return 0;
}

} // namespace

// The loader writes a console line per refused text.
KORV_FUZZ_TARGET(asm, fuzz::QuietConsole, LoadOne);
