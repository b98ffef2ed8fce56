// The table of persistent objects by identifier.
#include "world/StateManager.h"

#include <algorithm>

#include "core/Exception.h"
#include "world/PersistState.h"

namespace {
[[noreturn]] void ThrowBadAddress(std::int32_t id)
{
    KORV_THROW(u"Buffer overflow while accessing Persistent State buffer", u"StateManager",
               FormatParams("Address: %d", id));
}
} // namespace

StateManager::StateManager(std::int32_t capacityHint)
    : table_(static_cast<std::size_t>(std::clamp(capacityHint, kGrowStep, kMaxCapacity)), nullptr)
{
    // The manager built last becomes the current one; the destructor withdraws it only if no later
    // one has taken its place.
    instance_ = this;
}

StateManager::~StateManager()
{
    if (instance_ == this)
        instance_ = nullptr;
}

// Reuses the identifier freed longest ago, then tries unused ones. The free list may hold stale
// entries, so one whose place is taken is dropped.
std::int32_t StateManager::NewId()
{
    while (!freed_.empty()) {
        const std::int32_t id = freed_.front();
        freed_.pop_front();
        if (id > 0 && id < Capacity() && !table_[id])
            return id;
    }
    while (nextId_ < Capacity() && table_[nextId_])
        ++nextId_;
    if (nextId_ >= Capacity())
        Grow(kGrowStep);
    // At full capacity Grow adds nothing and this returns kMaxCapacity, which Register then
    // refuses.
    return nextId_++;
}

void StateManager::Register(PersistState& object)
{
    // A saved identifier whose entry another live object holds would leave that object unreachable
    // and let two owners delete one object: the newcomer gets a fresh identifier instead.
    if (object.id_ >= 1 && object.id_ < Capacity() && table_[object.id_] && table_[object.id_] != &object)
        object.id_ = -1;
    if (object.id_ < 1)
        object.id_ = NewId();
    const std::int32_t id = object.id_;
    if (id >= kMaxCapacity)
        ThrowBadAddress(id);
    if (id >= Capacity()) {
        std::int64_t capacity = Capacity();
        // Grows in whole steps: with a step of 100 and a capacity of 100, identifier 250 would
        // lead to 300.
        while (id >= capacity)
            capacity += kGrowStep;
        Grow(static_cast<std::int32_t>(std::min<std::int64_t>(capacity, kMaxCapacity) - Capacity()));
    }
    table_[id] = &object;
    // A loaded object can claim an identifier that was freed earlier, which must then leave the
    // free list.
    const auto freed = std::find(freed_.begin(), freed_.end(), id);
    if (freed != freed_.end())
        freed_.erase(freed);
}

// Identifier 0 stands for no object and gives null, as does an unused entry; numbers outside the
// table throw.
PersistState* StateManager::Get(std::int32_t id) const
{
    if (id == 0)
        return nullptr;
    if (id < 1 || id >= Capacity())
        ThrowBadAddress(id);
    return table_[id];
}

void StateManager::Delete(std::unique_ptr<PersistState> object)
{
    if (!object)
        return;
    if (object->id_ < 1)
        KORV_THROW(u"Deleting invalid persistent object in the State Manager", u"StateManager", std::nullopt);
    const std::int32_t id = object->id_;
    // The listener is told while the object is still whole and in the table.
    if (listener_)
        listener_(*object);
    freed_.push_back(id);
    // Cleared before the object is destroyed, so a Forget call for it finds no entry and cannot
    // free the identifier twice.
    if (id < Capacity() && table_[id] == object.get())
        table_[id] = nullptr;
    object.reset();
}

void StateManager::DeleteId(std::int32_t id)
{
    // Takes ownership from the table's plain pointer, so no other unique_ptr may hold this object.
    if (PersistState* object = Find(id))
        Delete(std::unique_ptr<PersistState>(object));
}

void StateManager::Grow(std::int32_t k)
{
    if (k <= 0)
        return;
    // Added in 64 bits so that the sum cannot overflow before it is capped.
    const std::int64_t size =
        std::min<std::int64_t>(static_cast<std::int64_t>(table_.size()) + k, kMaxCapacity);
    table_.resize(static_cast<std::size_t>(size), nullptr);
}

// Removes the entry without destroying the object, and does nothing if another object holds it.
void StateManager::Forget(PersistState& object)
{
    const std::int32_t id = object.id_;
    if (id >= 1 && id < Capacity() && table_[id] == &object) {
        if (listener_)
            listener_(object);
        table_[id] = nullptr;
        freed_.push_back(id);
    }
}

// An object without an identifier, or with no manager present, is simply destroyed when the
// parameter goes out of scope.
void DeletePersistent(std::unique_ptr<PersistState> object)
{
    if (object && object->Id() > 0 && StateManager::Instance())
        StateManager::Instance()->Delete(std::move(object));
}
