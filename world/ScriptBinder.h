// How game objects get their compiled scripts: the world asks, the event engine answers on its
// virtual machine. Tests answer with fakes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// One bound event function of a script. The handle means something only to the script that gave
// it; 0 is an unbound entry, which is never run.
struct ScriptEntry
{
    std::int32_t handle = 0;

    bool IsBound() const { return handle != 0; }
    friend bool operator==(const ScriptEntry&, const ScriptEntry&) = default;
};

// A compiled script loaded for one game object, owned by that object. Destroying it unloads it
// from the virtual machine first, so the machine never reaches a deleted script.
class EventScript;

class GameScript
{
public:
    virtual ~GameScript() = default;

    // The script as one whose events the engine can run, none for other scripts: every event of
    // a turn asks, and a virtual call is cheaper than a dynamic_cast.
    virtual EventScript* AsEventScript() { return nullptr; }

    // The function of that name (8-bit text of the code page). None when the script has no such
    // function; the implementation has then reported the script engine's error on the console.
    virtual std::optional<ScriptEntry> FindFunction(std::string_view name) = 0;
};

// Loads scripts for game objects while a scenario is read.
class ScriptBinder
{
public:
    virtual ~ScriptBinder() = default;

    // Creates a script for the compiled file at the path, loads it and runs its main function once.
    // Errors of the script engine are reported on the console, not thrown. None when no script
    // could be created; a script whose load failed may still be returned and then finds no
    // functions.
    virtual std::unique_ptr<GameScript> LoadScript(std::u16string_view path) = 0;
};
