// Identifiers of the persistent game objects: everything outside an object refers to it by its
// identifier, and the state manager turns identifiers back into objects.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class PersistState;

class StateManager
{
public:
    // Identifiers are handed out in blocks of this many table entries.
    static constexpr std::int32_t kGrowStep = 1024;
    // No identifier, even one read from a saved game, may reach this: the table would not fit.
    static constexpr std::int32_t kMaxCapacity = 1 << 22;

    // Capacity max(1024, n); becomes the instance.
    explicit StateManager(std::int32_t capacityHint = kGrowStep);
    StateManager(const StateManager&) = delete;
    StateManager& operator=(const StateManager&) = delete;
    // Does not destroy the objects: their owners do.
    ~StateManager();

    // The manager of the running game, none between games.
    static StateManager* Instance() { return instance_; }

    std::int32_t NewId();
    // Gives the object an identifier when it has none and enters it in the table; an object that
    // already has one (read from a saved game) keeps it, unless another object holds that entry:
    // then it gets a fresh one.
    void Register(PersistState& object);
    // 0 gives none; an identifier outside the table throws.
    PersistState* Get(std::int32_t id) const;
    // As Get, but none for any identifier outside the table.
    PersistState* Find(std::int32_t id) const
    {
        return id >= 1 && id < Capacity() ? table_[static_cast<std::size_t>(id)] : nullptr;
    }
    // Frees the object's identifier and destroys it. None is ignored; an unregistered object throws
    // (and is destroyed all the same).
    void Delete(std::unique_ptr<PersistState> object);
    // Deletes the registered object of that identifier, when there is one.
    void DeleteId(std::int32_t id);
    void Grow(std::int32_t k);

    std::int32_t Capacity() const { return static_cast<std::int32_t>(table_.size()); }
    void ClearFreedIds() { freed_.clear(); }
    const std::deque<std::int32_t>& FreedIds() const { return freed_; }

    // Called for every object as it leaves the table, before it is destroyed, so that holders of
    // "current" objects can let go of it.
    void SetDeleteListener(std::function<void(PersistState&)> listener) { listener_ = std::move(listener); }

    // Called by a persistent object's destructor: its entry empties when it still names it.
    void Forget(PersistState& object);

private:
    static inline StateManager* instance_ = nullptr;
    std::vector<PersistState*> table_;
    std::int32_t nextId_ = 1;
    std::deque<std::int32_t> freed_;
    std::function<void(PersistState&)> listener_;
};

// Deletes an owned persistent object through the state manager when one lives, else simply.
void DeletePersistent(std::unique_ptr<PersistState> object);
