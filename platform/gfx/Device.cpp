// The part of every device that is not drawing: the simulated loss of the device and its reset.
#include "platform/gfx/Device.h"

namespace platform::gfx {

bool Device::Present()
{
    if (lost_)
        return false;
    PresentFrame();
    return true;
}

DeviceStatus Device::TestCooperativeLevel()
{
    if (!lost_)
        return DeviceStatus::Ok;
    if (lostPolls_ > 0) {
        --lostPolls_;
        return DeviceStatus::Lost;
    }
    return DeviceStatus::NotReset;
}

DeviceStatus Device::Reset()
{
    if (!lost_)
        return DeviceStatus::Ok;
    if (lostPolls_ > 0)
        return DeviceStatus::Lost;
    if (resetFails_) {
        resetFails_ = false;
        return DeviceStatus::Failed;
    }
    lost_ = false;
    return DeviceStatus::Ok;
}

void Device::SimulateDeviceLoss(int lostPolls, bool resetFails)
{
    lost_ = true;
    lostPolls_ = lostPolls < 0 ? 0 : lostPolls;
    resetFails_ = resetFails;
}

} // namespace platform::gfx
