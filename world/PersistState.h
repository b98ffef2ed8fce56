// Game objects with an identifier, and references to them that survive saves and deletions.
#pragma once

#include <cstdint>
#include <type_traits>

#include "world/StateManager.h"
#include "world/StateObject.h"

// The classes of persistent objects, one bit each: an object holds the bits of its class and of
// the classes it derives from, so a reference checks an object's kind with one test.
enum ObjectKind : std::uint32_t
{
    kKindGameEvent = 1u << 0,
    kKindReply = 1u << 1,
    kKindActivity = 1u << 2,
    kKindActInstance = 1u << 3,
    kKindCitizenType = 1u << 4,
    kKindCitizen = 1u << 5,
    kKindGameItem = 1u << 6,
    kKindBusiness = 1u << 7,
    kKindWealthItem = 1u << 8,
    kKindBusinessInstance = 1u << 9,
    kKindPlayer = 1u << 10,
    kKindQuest = 1u << 11,
};

// A class derived from PersistState that references name declares its kind,
//     static constexpr ObjectKind kKind = kKindCitizen;  using KindClass = Citizen;
// and adds it in its constructor (AddKind). KindClass tells its own declaration from one that it
// inherits; a class without one is checked with dynamic_cast.
class PersistState : public StateObject
{
public:
    explicit PersistState(std::int32_t slotCount);
    // Leaves the state manager's table, so that no identifier names a destroyed object.
    ~PersistState() override;

    void Save(kfile::FileWriter& file) const override;
    // Takes the saved identifier only when the object has none yet.
    void Load(kfile::FileLoader& file) override;

    // -1 until registered.
    std::int32_t Id() const { return id_; }
    // Its identifier, 0 for none or for an object that is not registered.
    static std::int32_t IdOf(const PersistState* object);
    // The ObjectKind bits of its class and its bases.
    std::uint32_t Kinds() const { return kinds_; }

protected:
    void AddKind(ObjectKind kind) { kinds_ |= kind; }

private:
    friend class StateManager;
    std::int32_t id_ = -1;
    std::uint32_t kinds_ = 0;
};

// A reference property: it keeps the identifier and resolves it through the state manager, so a
// deleted object reads as none and an object of another kind is never taken for the right one.
class ObjectRefBase
{
public:
    using Accepts = bool (*)(const PersistState&);

    std::int32_t Id() const { return id_; }
    // The object, none when it is gone or of a kind this reference cannot hold.
    PersistState* Object() const
    {
        PersistState* object = Target();
        return object && accepts_(*object) ? object : nullptr;
    }
    // Refers to the object (none clears). Throws for an object of another kind or one that is not
    // registered.
    void SetObject(PersistState* object);
    bool Accept(const PersistState& object) const { return accepts_(object); }

protected:
    explicit ObjectRefBase(Accepts accepts) : accepts_(accepts) {}
    // The object of the identifier, whatever its kind; none when it is gone.
    PersistState* Target() const
    {
        StateManager* manager = id_ != 0 ? StateManager::Instance() : nullptr;
        return manager ? manager->Find(id_) : nullptr;
    }

private:
    std::int32_t id_ = 0;
    Accepts accepts_;
};

template <class T>
concept DeclaresOwnKind = requires
{
    typename T::KindClass;
}
&&std::is_same_v<typename T::KindClass, T>;

template <class T> class ObjectRef : public ObjectRefBase
{
public:
    ObjectRef() : ObjectRefBase(&IsKind) {}
    // Every dereference of a turn comes here: the kind bit spares the class tree's walk.
    T* Get() const
    {
        PersistState* object = Target();
        return object && IsKind(*object) ? static_cast<T*>(object) : nullptr;
    }
    void Set(T* object) { SetObject(object); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    static bool IsKind(const PersistState& object)
    {
        if constexpr (std::is_same_v<T, PersistState>)
            return true;
        else if constexpr (DeclaresOwnKind<T>)
            return (object.Kinds() & T::kKind) != 0;
        else
            return dynamic_cast<const T*>(&object) != nullptr;
    }
};
