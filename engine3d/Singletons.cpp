// The singleton table and its exact messages.
#include "engine3d/Singletons.h"

#include "engine3d/Excep.h"

namespace {

// Keeps one table of untyped pointers behind typed getters that cast a slot back to its class. The
// table owns nothing, so a slot must be emptied with null before its object dies. Filling a slot
// has to come before its getter is called, because a getter throws on an empty slot.
void* g_slots[kSingletonSlots] = {};

void* Get(int slot, const char16_t* missing)
{
    if (!g_slots[slot])
        throw CExcep(missing, CExcep::kMemory, u"CSingleton");
    return g_slots[slot];
}

} // namespace

void SetSingleton(int slot, void* object)
{
    if (slot < 0 || slot >= kSingletonSlots)
        throw CExcep(u"There is no such Singleton object. Array out of bound", CExcep::kMemory,
                     u"CSingleton");
    // Null passes this test, so replacing an object takes two calls: empty the slot, then fill it.
    // Registering the same object twice throws as well.
    if (object && g_slots[slot])
        throw CExcep(u"Singleton lcass already existed. Singleton class cannot be createed twice",
                     CExcep::kSyntax, u"CSingleton");
    g_slots[slot] = object;
}

bool HasSingleton(int slot)
{
    return slot >= 0 && slot < kSingletonSlots && g_slots[slot] != nullptr;
}

CDevice* GetDeviceSingleton()
{
    return static_cast<CDevice*>(Get(kSingletonDevice, u"Device singleton does not exist"));
}

platform::gfx::Device* GetD3DDeviceSingleton()
{
    return static_cast<platform::gfx::Device*>(
        Get(kSingletonD3DDevice, u"D3D Device singleton does not exist"));
}

CRenderer* GetRendererSingleton()
{
    return static_cast<CRenderer*>(Get(kSingletonRenderer, u"Renderer singleton does not exist"));
}

CCamera* GetCameraSingleton()
{
    return static_cast<CCamera*>(Get(kSingletonCamera, u"Camera singleton does not exist"));
}

CDMS* GetDMSSingleton()
{
    return static_cast<CDMS*>(Get(kSingletonDMS, u"DMS singleton does not exist"));
}

void ResetSingletons()
{
    for (void*& slot : g_slots)
        slot = nullptr;
}
