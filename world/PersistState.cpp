// Persistent game objects and references to them.
#include "world/PersistState.h"

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "world/StateManager.h"

PersistState::PersistState(std::int32_t slotCount) : StateObject(slotCount) {}

PersistState::~PersistState()
{
    // With no manager instance there is no table to leave, so the object is simply destroyed.
    if (StateManager* manager = StateManager::Instance())
        manager->Forget(*this);
}

std::int32_t PersistState::IdOf(const PersistState* object)
{
    return object && object->id_ > 0 ? object->id_ : 0;
}

void PersistState::Save(kfile::FileWriter& file) const
{
    file.WriteInt(id_);
    StateObject::Save(file);
}

void PersistState::Load(kfile::FileLoader& file)
{
    // Read even when the object keeps its own identifier, because the base class's data follows it
    // in the file: an object with id_ 7 that reads 12 stays 7.
    const std::int32_t id = file.ReadInt();
    // Only a real identifier is taken: 0 and negatives would name the unused entry 0 or nothing.
    if (id_ < 0 && id > 0)
        id_ = id;
    StateObject::Load(file);
}

void ObjectRefBase::SetObject(PersistState* object)
{
    // Handled first, since accepts_ needs an object to test.
    if (!object) {
        id_ = 0;
        return;
    }
    if (!accepts_(*object))
        KORV_THROW(u"Reference property given an object of another kind", u"StateObject",
                   FormatParams("Object ID: %d", PersistState::IdOf(object)));
    // An unregistered object's -1 comes back from IdOf as 0; throwing here leaves the reference's
    // former identifier in place.
    if (PersistState::IdOf(object) == 0)
        KORV_THROW(u"Reference to an object that the State Manager does not hold", u"StateObject",
                   std::nullopt);
    id_ = object->Id();
}
