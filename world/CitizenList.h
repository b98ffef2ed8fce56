// All citizen types and citizens of a game, and the iteration over a category.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "world/Citizen.h"

class EventRunner;
class ItemRegistry;
class ScenarioData;
class ScriptBinder;

class CitizenList
{
public:
    CitizenList() = default;
    CitizenList(const CitizenList&) = delete;
    CitizenList& operator=(const CitizenList&) = delete;
    ~CitizenList() { Clear(); }

    CitizenType& AddType(std::unique_ptr<CitizenType> type);
    Citizen& AddCitizen(std::unique_ptr<Citizen> citizen);
    // Marks the citizen as a player's boss and appends it.
    Citizen& AddBossCitizen(std::unique_ptr<Citizen> citizen);

    // The first citizen whose "CitName" equals the name exactly.
    Citizen* FindCitizen(std::u16string_view name) const;
    CitizenType* TypeAt(std::int32_t i) const;
    // The first type whose key equals the key ignoring case; the first type when none does.
    CitizenType* FindType(std::u16string_view key) const;
    // Citizens whose type's key equals the key exactly.
    std::int32_t CountOfType(std::u16string_view key) const;

    // The shared cursor of the scripts: a filter by category and a position.
    void SetFilter(CitizenType* filter) { filter_ = filter; }
    CitizenType* Filter() const { return filter_; }
    void Begin(bool filtered);
    Citizen* Next(bool filtered);

    std::int32_t TypeCount() const { return static_cast<std::int32_t>(types_.size()); }
    std::int32_t CitizenCount() const { return static_cast<std::int32_t>(citizens_.size()); }
    Citizen* CitizenAt(std::int32_t i) const;
    const std::vector<std::unique_ptr<CitizenType>>& Types() const { return types_; }
    const std::vector<std::unique_ptr<Citizen>>& Citizens() const { return citizens_; }

    // Scenario readers: the citizen types ("%s.act") and the citizens ("%s.city"), each registered
    // with the state manager as it is created.
    void LoadTypes(kfile::FileLoader& file, ScriptBinder& scripts);
    void LoadCitizens(kfile::FileLoader& file);
    // Links every citizen to its type, category and owned business, every type to its activity
    // group (a type without one throws), then runs "contact" and "init" of every scripted
    // citizen's type with the citizen current.
    void LinkCitizens(const ScenarioData& scenario, const ItemRegistry& items, EventRunner& events);

    // Deletes every type and citizen.
    void Clear();

private:
    bool InFilter(const Citizen& citizen) const;
    // The position of the first citizen in the filter at or after i; the end when none.
    std::int32_t Seek(std::int32_t i) const;

    CitizenType* filter_ = nullptr;
    std::int32_t position_ = 0;
    std::vector<std::unique_ptr<CitizenType>> types_;
    std::vector<std::unique_ptr<Citizen>> citizens_;
};
