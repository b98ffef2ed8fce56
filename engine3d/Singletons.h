// The table of the engine's central objects: seven slots, filled by the objects themselves as
// they are made (the device, the renderer with its camera, the scene) and found by the getters.
#pragma once

class CDevice;
class CRenderer;
class CCamera;
class CDMS;
namespace platform::gfx {
class Device;
}

enum SingletonSlot : int
{
    kSingletonDevice = 0,    // the CDevice
    kSingletonD3DDevice = 1, // the device it draws on
    kSingletonRenderer = 2,
    kSingletonCamera = 4, // the renderer's camera
    kSingletonDMS = 5,    // the city scene
};
constexpr int kSingletonSlots = 7;

// A slot of 7 or more throws CExcep code 3; a second non-null object for a filled slot throws
// code 1; null empties the slot.
void SetSingleton(int slot, void* object);
// Whether the slot holds an object (no throw); false for a slot outside the table.
bool HasSingleton(int slot);

// The slot's object; an empty slot throws CExcep code 3 that names it.
CDevice* GetDeviceSingleton();
platform::gfx::Device* GetD3DDeviceSingleton();
CRenderer* GetRendererSingleton();
CCamera* GetCameraSingleton();
CDMS* GetDMSSingleton();

// Empties every slot, as at program start (tests only).
void ResetSingletons();
