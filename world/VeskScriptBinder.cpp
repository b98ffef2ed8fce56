// Game scripts on the engine's virtual machine.
#include "world/VeskScriptBinder.h"

#include "script/Exceptions.h"
#include "script/VirtualMachine.h"
#include "world/EventEngine.h"

VeskGameScript::~VeskGameScript()
{
    // The machine must never reach a script that is gone.
    if (script_.IsLoaded())
        engine_.VM().UnloadProcess(script_);
}

std::optional<ScriptEntry> VeskGameScript::FindFunction(std::string_view name)
{
    try {
        functions_.push_back(script_.GetFunction(name));
    } catch (const vesk::VeskExcep& error) {
        error.Report();
        return std::nullopt;
    }
    return ScriptEntry{static_cast<std::int32_t>(functions_.size())};
}

void VeskGameScript::Call(ScriptEntry entry)
{
    if (entry.handle < 1 || entry.handle > static_cast<std::int32_t>(functions_.size()))
        return;
    // Copied: a nested run may bind functions of this script and grow the table.
    const vesk::Function function = functions_[static_cast<std::size_t>(entry.handle - 1)];
    engine_.VM().CallFunction(script_, function);
}

std::unique_ptr<GameScript> VeskScriptBinder::LoadScript(std::u16string_view path)
{
    auto script = std::make_unique<VeskGameScript>(engine_);
    // A script that did not load has no functions: the object goes without one.
    if (!engine_.LoadScript(path, script->Script()))
        return nullptr;
    return script;
}
