// Game scripts on the vesk virtual machine: the scenario's compiled scripts, loaded through the
// event engine and run by their bound event functions.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "script/Script.h"
#include "world/ScriptBinder.h"

class EventEngine;

// A game script whose bound event functions the event engine can run. Tests derive fakes.
class EventScript : public GameScript
{
public:
    // Runs the function that FindFunction gave the entry for, with no arguments. Script engine
    // errors are reported on the console, never thrown; game errors (Exception) pass.
    virtual void Call(ScriptEntry entry) = 0;
    EventScript* AsEventScript() final { return this; }
};

// One compiled script loaded into the engine's virtual machine. Destroying it unloads it first.
class VeskGameScript : public EventScript
{
public:
    explicit VeskGameScript(EventEngine& engine) : engine_(engine) {}
    ~VeskGameScript() override;

    std::optional<ScriptEntry> FindFunction(std::string_view name) override;
    void Call(ScriptEntry entry) override;

    vesk::Script& Script() { return script_; }

private:
    EventEngine& engine_;
    vesk::Script script_;
    // Entry handle h names functions_[h - 1].
    std::vector<vesk::Function> functions_;
};

// Loads the scenario's scripts through EventEngine::LoadScript.
class VeskScriptBinder : public ScriptBinder
{
public:
    explicit VeskScriptBinder(EventEngine& engine) : engine_(engine) {}

    std::unique_ptr<GameScript> LoadScript(std::u16string_view path) override;

private:
    EventEngine& engine_;
};
