// The base of every object that holds device objects which must be released and remade around a
// device reset.
#pragma once

namespace graphic {

class DeviceResource
{
public:
    // Registers with the engine, which must exist; the engine calls the resources in order of
    // registration.
    DeviceResource();
    DeviceResource(const DeviceResource&) = delete;
    DeviceResource& operator=(const DeviceResource&) = delete;
    virtual ~DeviceResource();

    // Before the device is reset: let go of every device object.
    virtual void OnLostDevice() = 0;
    // After the device was created or reset: make them again.
    virtual void OnResetDevice() = 0;
};

} // namespace graphic
