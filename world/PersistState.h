// Game objects with an identifier, and references to them that survive saves and deletions.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "world/StateObject.h"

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

private:
    friend class StateManager;
    std::int32_t id_ = -1;
};

// A reference property: it keeps the identifier and resolves it through the state manager, so a
// deleted object reads as none and an object of another kind is never taken for the right one.
class ObjectRefBase
{
public:
    using Accepts = bool (*)(const PersistState&);

    std::int32_t Id() const { return id_; }
    // The object, none when it is gone or of a kind this reference cannot hold.
    PersistState* Object() const;
    // Refers to the object (none clears). Throws for an object of another kind or one that is not
    // registered.
    void SetObject(PersistState* object);
    bool Accept(const PersistState& object) const { return accepts_(object); }

protected:
    explicit ObjectRefBase(Accepts accepts) : accepts_(accepts) {}

private:
    std::int32_t id_ = 0;
    Accepts accepts_;
};

template <class T> class ObjectRef : public ObjectRefBase
{
public:
    ObjectRef()
        : ObjectRefBase([](const PersistState& object) {
              // Most references hold exactly their own class: the type comparison spares the
              // dynamic_cast's walk of the class tree, which every dereference in a turn pays.
              return typeid(object) == typeid(T) || dynamic_cast<const T*>(&object) != nullptr;
          })
    {
    }
    T* Get() const { return static_cast<T*>(Object()); }
    void Set(T* object) { SetObject(object); }
    explicit operator bool() const { return Get() != nullptr; }
};
