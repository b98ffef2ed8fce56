// Game objects with named, typed properties and an optional script whose event functions are bound
// by name.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dictionary.h"
#include "world/PropertyName.h"
#include "world/ScriptBinder.h"
#include "world/StateArray.h"

class ObjectRefBase;
class PersistState;

// Property type codes, also written to saved games.
enum PropertyType : std::int32_t
{
    kPropInt = 0,
    kPropFloat = 1,
    kPropText = 2, // an owned text; empty stands for no text
    kPropBool = 3,
    kPropRef = 5, // a reference to a persistent object (ObjectRef), by identifier
};

// Where a property lives in its object, and its type.
struct tagProperty
{
    void* member = nullptr;
    PropertyType type = kPropInt;
};

class StateObject : public StateArray
{
public:
    static constexpr int kMaxEntries = 10;

    explicit StateObject(std::int32_t slotCount);
    ~StateObject() override;

    void Save(kfile::FileWriter& file) const override;
    void Load(kfile::FileLoader& file) override;

    // Classes register every property in their constructors; the member must live as long as
    // the object.
    void AddProperty(std::u16string_view name, std::int32_t& member);
    void AddProperty(std::u16string_view name, float& member);
    void AddProperty(std::u16string_view name, std::u16string& member);
    void AddProperty(std::u16string_view name, bool& member);
    void AddProperty(std::u16string_view name, ObjectRefBase& member);

    // The property of that name (exact case); throws when the object has none.
    tagProperty FindProperty(std::u16string_view name) const;
    bool HasProperty(std::u16string_view name) const;
    // The names in registration order.
    std::vector<std::u16string_view> PropertyNames() const;

    // Setters by name. A bool property takes any non-zero integer as true; an integer or bool
    // property given a float truncates it; a float property given an integer converts.
    void SetPropertyInt(std::u16string_view name, std::int32_t value);
    void SetPropertyFloat(std::u16string_view name, float value);
    void SetPropertyString(std::u16string_view name, std::u16string_view value);
    void SetPropertyBool(std::u16string_view name, bool value);
    // Stores the object of the identifier (none for 0); an object of a kind that the property
    // cannot hold throws.
    void SetPropertyRef(std::u16string_view name, std::int32_t id);

    // Getters by name; each reads the property as its own type would be saved (bool as 0/1,
    // reference as identifier).
    std::int32_t GetPropertyInt(std::u16string_view name) const;
    float GetPropertyFloat(std::u16string_view name) const;
    std::u16string GetPropertyString(std::u16string_view name) const;
    PropertyType GetPropertyType(std::u16string_view name) const { return FindProperty(name).type; }

    // Loads the script at the path through the binder and binds the class's events. An empty path
    // loads nothing. When the script cannot be created or lacks one of the events, the object is
    // left without a script, so that none of its events runs.
    void LoadScript(ScriptBinder& binder, std::u16string_view path);
    // Binds the class's event functions in the order of its event-name table; returns how many
    // were bound, or -1 when the script lacks one. Objects without events bind nothing.
    virtual std::int32_t BindScriptEvents() { return 0; }

    // Entry i when i is below the number of bound entries, else entry 0.
    ScriptEntry GetEventEntry(std::int32_t i) const;
    GameScript* Script() const { return script_.get(); }
    bool HasScript() const { return script_ != nullptr; }
    std::int32_t BoundEntryCount() const { return boundCount_; }

protected:
    // Binds the names in order into the entries; -1 as soon as one is missing.
    std::int32_t BindEvents(std::span<const char* const> names);

private:
    void Insert(std::u16string_view name, void* member, PropertyType type);
    // Balances the dictionary once all properties are in, and notes what each name in order finds.
    void Prepare() const;
    // The property that the i-th saved name finds: the one at i when the names match (a file
    // written by this build lists them in order), else the one found by name.
    tagProperty SavedProperty(std::size_t i, std::string_view savedName) const;
    void StoreInt(const tagProperty& property, std::int32_t value);
    void StoreFloat(const tagProperty& property, float value);
    void StoreRef(const tagProperty& property, std::int32_t id);
    // Writes one property's value as its type is saved.
    void SaveValue(kfile::FileWriter& file, const tagProperty& property) const;
    void LoadValue(kfile::FileLoader& file, const tagProperty& property, std::int32_t savedType);

    std::int32_t boundCount_ = 0;
    std::unique_ptr<GameScript> script_;
    std::array<ScriptEntry, kMaxEntries> entries_{};
    mutable ZelUtil::Dictionary<tagProperty> properties_;
    std::vector<const PropertyName*> names_;
    // What FindProperty gives for each of names_, in order (saves and loads go by it).
    mutable std::vector<tagProperty> found_;
    mutable bool balanced_ = true;
};
