// Named properties, their record-file layout, and binding of script events.
#include "world/StateObject.h"

#include <cmath>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "platform/Text.h"
#include "world/PersistState.h"
#include "world/StateManager.h"
#include "world/WorldUtil.h"

namespace {

// Maps property names to typed member addresses and moves values through that map for named
// access, saving and loading. Insert records each property in a dictionary and in an ordered name
// list; the first lookup or save afterwards runs Prepare, which caches what each name finds.
// Setters and Load end in the same Store functions, which convert by the property's own type, so a
// loaded value obeys the same rules as one set by name. Script binding is separate: LoadScript
// obtains the script, then the class's BindScriptEvents fills the entry table, which is kept whole
// or dropped.
[[noreturn]] void ThrowMissingProperty(std::u16string_view name)
{
    KORV_THROW(u"Property with a given property name does not exist in the object", u"StateObject",
               FormatParams("poperty name: %s", world::ToUtf8(name).c_str()));
}

// Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
std::int32_t Truncate(float value)
{
    // Casting NaN or an out-of-range float to an integer is undefined in C++, so these get a fixed
    // result. The upper test uses >= because 2147483647 has no exact float, while -2147483648 has
    // one and passes.
    if (std::isnan(value) || value >= 2147483648.0f || value < -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// How a property type travels in a file: as an integer, a float or a text.
enum class Kind
{
    Int,
    Float,
    Text,
    Bad,
};

// Integers, bools and references share one kind, so a value saved with code 3 may load into a
// property of code 0. Code 4 is unassigned and comes out as Bad.
Kind KindOf(std::int32_t type)
{
    switch (type) {
    case kPropInt:
    case kPropBool:
    case kPropRef:
        return Kind::Int;
    case kPropFloat:
        return Kind::Float;
    case kPropText:
        return Kind::Text;
    default:
        return Kind::Bad;
    }
}

} // namespace

StateObject::StateObject(std::int32_t slotCount) : StateArray(slotCount) {}

StateObject::~StateObject() = default;

void StateObject::Insert(std::u16string_view name, void* member, PropertyType type)
{
    properties_.Insert(name, tagProperty{member, type});
    names_.push_back(&PropertyName::Intern(name));
    // Makes the next Prepare rebuild found_, which would otherwise lack this property.
    balanced_ = false;
}

void StateObject::AddProperty(std::u16string_view name, std::int32_t& member)
{
    Insert(name, &member, kPropInt);
}
void StateObject::AddProperty(std::u16string_view name, float& member)
{
    Insert(name, &member, kPropFloat);
}
void StateObject::AddProperty(std::u16string_view name, std::u16string& member)
{
    Insert(name, &member, kPropText);
}
void StateObject::AddProperty(std::u16string_view name, bool& member)
{
    Insert(name, &member, kPropBool);
}
void StateObject::AddProperty(std::u16string_view name, ObjectRefBase& member)
{
    // The void pointer must hold the address of the ObjectRefBase part, because StoreRef and the
    // getters cast it back to exactly that type.
    Insert(name, &member, kPropRef);
}

void StateObject::Prepare() const
{
    if (balanced_)
        return;
    properties_.Balance();
    found_.clear();
    found_.reserve(names_.size());
    // Every name here was also inserted into the dictionary, so the lookup result is dereferenced
    // unchecked. The copies hold member addresses, not values, and stay right when the members
    // change.
    for (const PropertyName* name : names_)
        found_.push_back(*properties_.Lookup(name->Text()));
    // Set last: if a step above throws, the next call starts again from an empty found_.
    balanced_ = true;
}

tagProperty StateObject::FindProperty(std::u16string_view name) const
{
    Prepare();
    const tagProperty* found = properties_.Lookup(name);
    if (!found)
        ThrowMissingProperty(name);
    return *found;
}

std::vector<std::u16string_view> StateObject::PropertyNames() const
{
    std::vector<std::u16string_view> names;
    names.reserve(names_.size());
    for (const PropertyName* name : names_)
        names.push_back(name->Text());
    return names;
}

bool StateObject::HasProperty(std::u16string_view name) const
{
    return properties_.Lookup(name) != nullptr;
}

// Hands references to StoreRef, which hands every other type back here. Neither returns what the
// other passed it, so the two cannot loop.
void StateObject::StoreInt(const tagProperty& p, std::int32_t value)
{
    switch (p.type) {
    case kPropInt:
        *static_cast<std::int32_t*>(p.member) = value;
        break;
    case kPropFloat:
        *static_cast<float*>(p.member) = static_cast<float>(value);
        break;
    case kPropBool:
        *static_cast<bool*>(p.member) = value != 0;
        break;
    case kPropRef:
        StoreRef(p, value);
        break;
    case kPropText:
        // A number is no text; the text property keeps its value.
        break;
    }
}

void StateObject::StoreFloat(const tagProperty& p, float value)
{
    if (p.type == kPropFloat)
        *static_cast<float*>(p.member) = value;
    else if (p.type != kPropText && p.type != kPropRef)
        StoreInt(p, Truncate(value));
}

void StateObject::StoreRef(const tagProperty& p, std::int32_t id)
{
    if (p.type != kPropRef) {
        StoreInt(p, id);
        return;
    }
    PersistState* object = nullptr;
    // Identifier 0 clears the reference without touching the manager, so it works between games
    // too; any other identifier needs a living manager.
    if (id != 0) {
        StateManager* manager = StateManager::Instance();
        if (!manager)
            KORV_THROW(u"Buffer overflow while accessing Persistent State buffer", u"StateManager",
                       FormatParams("Address: %d", id));
        object = manager->Get(id);
    }
    static_cast<ObjectRefBase*>(p.member)->SetObject(object);
}

void StateObject::SetPropertyInt(std::u16string_view name, std::int32_t value)
{
    StoreInt(FindProperty(name), value);
}

void StateObject::SetPropertyFloat(std::u16string_view name, float value)
{
    StoreFloat(FindProperty(name), value);
}

// A property of another type silently keeps its value, but an unknown name still throws from
// FindProperty.
void StateObject::SetPropertyString(std::u16string_view name, std::u16string_view value)
{
    const tagProperty p = FindProperty(name);
    if (p.type == kPropText)
        *static_cast<std::u16string*>(p.member) = std::u16string(value);
}

void StateObject::SetPropertyBool(std::u16string_view name, bool value)
{
    SetPropertyInt(name, value ? 1 : 0);
}

void StateObject::SetPropertyRef(std::u16string_view name, std::int32_t id)
{
    StoreRef(FindProperty(name), id);
}

std::int32_t StateObject::GetPropertyInt(std::u16string_view name) const
{
    const tagProperty p = FindProperty(name);
    switch (p.type) {
    case kPropInt:
        return *static_cast<const std::int32_t*>(p.member);
    case kPropFloat:
        return Truncate(*static_cast<const float*>(p.member));
    case kPropBool:
        return *static_cast<const bool*>(p.member) ? 1 : 0;
    case kPropRef:
        return PersistState::IdOf(static_cast<const ObjectRefBase*>(p.member)->Object());
    case kPropText:
        break;
    }
    return 0;
}

float StateObject::GetPropertyFloat(std::u16string_view name) const
{
    const tagProperty p = FindProperty(name);
    if (p.type == kPropFloat)
        return *static_cast<const float*>(p.member);
    // The other types go through their integer form: a text gives 0, and integers beyond 16777216
    // may be rounded, as 16777217 becomes 16777216.
    return static_cast<float>(GetPropertyInt(name));
}

std::u16string StateObject::GetPropertyString(std::u16string_view name) const
{
    const tagProperty p = FindProperty(name);
    return p.type == kPropText ? *static_cast<const std::u16string*>(p.member) : std::u16string();
}

// The form written for each type must match the kind KindOf gives it, since LoadValue picks its
// read call by that kind.
void StateObject::SaveValue(kfile::FileWriter& file, const tagProperty& p) const
{
    switch (p.type) {
    case kPropInt:
        file.WriteInt(*static_cast<const std::int32_t*>(p.member));
        break;
    case kPropFloat:
        file.WriteFloat(*static_cast<const float*>(p.member));
        break;
    case kPropText:
        file.WriteString(*static_cast<const std::u16string*>(p.member));
        break;
    case kPropBool:
        file.WriteInt(*static_cast<const bool*>(p.member) ? 1 : 0);
        break;
    case kPropRef:
        file.WriteInt(PersistState::IdOf(static_cast<const ObjectRefBase*>(p.member)->Object()));
        break;
    }
}

void StateObject::Save(kfile::FileWriter& file) const
{
    StateArray::Save(file);
    // Fills found_ so that it runs parallel to names_; the loop below indexes both with i.
    Prepare();
    file.WriteInt(static_cast<std::int32_t>(names_.size()));
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const std::string& field = names_[i]->Field();
        file.Write(field.data(), field.size());
        file.WriteInt(found_[i].type);
        SaveValue(file, found_[i]);
    }
}

// Saved names in registration order cost one comparison each. If the file lists A, B and the
// object registered B, A, both miss at their index and are found by name; a name the object lacks
// throws.
tagProperty StateObject::SavedProperty(std::size_t i, std::string_view savedName) const
{
    Prepare();
    if (i < names_.size() && names_[i]->Matches(savedName))
        return found_[i];
    return FindProperty(platform::CodePageToUtf16(savedName));
}

void StateObject::LoadValue(kfile::FileLoader& file, const tagProperty& p, std::int32_t savedType)
{
    // A value saved as another kind than the property holds belongs to another object.
    const Kind saved = KindOf(savedType);
    // Checked before the value is read, and it also guarantees that the text cast below meets a
    // text member.
    if (KindOf(p.type) != saved)
        world::ThrowBadField(u"StateObject");
    switch (saved) {
    case Kind::Float:
        StoreFloat(p, file.ReadFloat());
        break;
    case Kind::Text:
        *static_cast<std::u16string*>(p.member) = file.ReadString();
        break;
    default:
        // A saved reference arrives as its identifier and goes on to StoreRef, so a non-zero one
        // needs a StateManager during loading.
        StoreInt(p, file.ReadInt());
        break;
    }
}

void StateObject::Load(kfile::FileLoader& file)
{
    StateArray::Load(file);
    // Each saved property takes a name, a type code and a value.
    const std::int32_t count =
        world::ReadCount(file, world::kStringFieldBytes + 2 * world::kIntFieldBytes, u"StateObject");
    // Properties the file does not mention keep their present values.
    for (std::int32_t i = 0; i < count; ++i) {
        // The name stays in the loader's memory: most names are compared, never copied.
        const std::string_view name = file.ReadStringBytes();
        const std::int32_t type = file.ReadInt();
        if (KindOf(type) == Kind::Bad)
            world::ThrowBadField(u"StateObject");
        LoadValue(file, SavedProperty(static_cast<std::size_t>(i), name), type);
    }
}

void StateObject::LoadScript(ScriptBinder& binder, std::u16string_view path)
{
    // An empty path also leaves an earlier script and its bindings in place.
    if (path.empty())
        return;
    // The old bindings go before the new script is requested, so a failed load cannot leave
    // entries that belong to the previous script.
    boundCount_ = 0;
    entries_.fill(ScriptEntry{});
    script_ = binder.LoadScript(path);
    if (!script_)
        return;
    // script_ must already be set here, because BindEvents looks the functions up in it. A result
    // of 0 is a success and keeps the script.
    const std::int32_t bound = BindScriptEvents();
    if (bound < 0) {
        // A script without all of its events would run some and skip others: run none.
        script_.reset();
        entries_.fill(ScriptEntry{});
        return;
    }
    boundCount_ = bound;
}

// On failure the entries bound so far stay filled; LoadScript clears them when it sees the -1.
std::int32_t StateObject::BindEvents(std::span<const char* const> names)
{
    if (!script_)
        return -1;
    std::int32_t bound = 0;
    for (const char* name : names) {
        // Names beyond the tenth are not looked up, so they cannot make the binding fail.
        if (bound >= kMaxEntries)
            break;
        const std::optional<ScriptEntry> entry = script_->FindFunction(name);
        if (!entry)
            return -1;
        entries_[bound++] = *entry;
    }
    return bound;
}

ScriptEntry StateObject::GetEventEntry(std::int32_t i) const
{
    if (i >= 0 && i < boundCount_)
        return entries_[i];
    // Readable even when nothing is bound: it is then a default ScriptEntry. With three bound,
    // asking for 5 gives the first one.
    return entries_[0];
}
