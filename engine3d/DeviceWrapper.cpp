// The engine's device on the 2D engine's device.
#include "engine3d/DeviceWrapper.h"

#include "engine3d/Excep.h"
#include "platform/gfx/Device.h"

namespace gfx = platform::gfx;

CDevice::FrameCounter CDeviceWrapper::counter_;

void CDevice::ResetFrameCounters()
{
    counter_ = FrameCounter();
    CDeviceWrapper::ResetCounter();
}

void CDeviceWrapper::ResetCounter()
{
    counter_ = FrameCounter();
}

void CDeviceWrapper::Attach(gfx::Device* device, const D3DPRESENT_PARAMETERS& parameters)
{
    device_ = device;
    present_ = parameters;
}

void CDeviceWrapper::Create()
{
    QueryCaps();
    SetupViewport();
    Register();
}

void CDeviceWrapper::BeginFrame()
{
    paused_ = CheckDevice() == 0;
    if (paused_)
        return;
    SetProjection();
    // The 2D engine cleared the target and the stencil when it began its frame.
    device_->Clear(gfx::kClearZBuffer, 0, 1.0f, 0);
}

void CDeviceWrapper::EndFrame()
{
    if (paused_)
        return;
    CountFrame(counter_);
}

int CDeviceWrapper::CheckDevice()
{
    return device_ && device_->TestCooperativeLevel() == gfx::DeviceStatus::Ok ? 1 : 0;
}
