// The engine's device and its frame bracket.
#include "engine3d/Device.h"

#include "engine3d/Camera.h"
#include "engine3d/DeviceTexture.h"
#include "engine3d/Excep.h"
#include "engine3d/Singletons.h"
#include "platform/Clock.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlDevice.h"

namespace gfx = platform::gfx;

namespace {

// Wraps a platform device and brackets each frame on it. Create makes the device, then fills in
// caps, viewport and singleton slots, and the frame methods work on the device_ it leaves behind.
// BeginFrame sets paused_ from CheckDevice and EndFrame reads the same flag, so a frame that began
// without a drawable device ends without a scene end, a present or a count. Failed device
// operations surface as CExcep.
constexpr HRESULT kDeviceLost = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT kDriverInternalError = static_cast<HRESULT>(0x88760827u);

} // namespace

CDevice::FrameCounter CDevice::counter_;

CDevice::CDevice() = default;

CDevice::~CDevice()
{
    // The table must not keep pointers to what is gone.
    if (HasSingleton(kSingletonDevice) && GetDeviceSingleton() == this) {
        SetSingleton(kSingletonDevice, nullptr);
        // The device slot is checked on its own, because it may since have been given a device
        // that is not this object's.
        if (HasSingleton(kSingletonD3DDevice) && GetD3DDeviceSingleton() == device_)
            SetSingleton(kSingletonD3DDevice, nullptr);
    }
}

std::unique_ptr<gfx::Device> CDevice::MakeDevice()
{
    return gfx::CreateHeadlessDevice(nullptr);
}

void CDevice::Create()
{
    ownDevice_ = MakeDevice();
    if (!ownDevice_)
        throw CExcep(u"Cannot initialize a Direct3D object", CExcep::kDevice, u"D3DError");
    device_ = ownDevice_.get();
    present_ = D3DPRESENT_PARAMETERS();
    // present_ must be filled before QueryCaps, which derives the stencil capability from
    // AutoDepthStencilFormat; the default D24S8 yields true.
    present_.hDeviceWindow = window_;
    QueryCaps();
    SetupViewport();
    Register();
}

void CDevice::Register()
{
    SetSingleton(kSingletonDevice, this);
    SetSingleton(kSingletonD3DDevice, device_);
}

void CDevice::SetupViewport()
{
    if (device_)
        device_->SetViewport(gfx::Viewport{0, 0, gfx::kBackBufferWidth, gfx::kBackBufferHeight, 0.0f, 1.0f});
}

void CDevice::Release()
{
    // The slot is emptied while device_ still holds the address to compare with; after the reset
    // below it would dangle.
    if (HasSingleton(kSingletonD3DDevice) && GetD3DDeviceSingleton() == device_)
        SetSingleton(kSingletonD3DDevice, nullptr);
    ownDevice_.reset();
    device_ = nullptr;
}

void CDevice::QueryCaps()
{
    // This code is negative as an HRESULT, so the check throws "Invalid call" and GetCaps is never
    // reached through a null pointer.
    if (!device_)
        CheckD3DResult(static_cast<HRESULT>(0x8876086Cu));
    const gfx::Caps caps = device_->GetCaps();
    if (caps.hardware)
        cap_.vertexProcessing = (caps.deviceCaps & gfx::kDevCapsHwTransformAndLight)
                                    ? CDeviceCap::kHardwareWithTnL
                                    : CDeviceCap::kHardwareNoTnL;
    else
        cap_.vertexProcessing = CDeviceCap::kSoftware;
    cap_.adapterName.clear();
    cap_.pixelShaderVersion = caps.pixelShaderVersion;
    // The low word holds major and minor version, one byte each: 0xFFFF0300 masks to 0x0300 and
    // passes, 0xFFFF0104 masks to 0x0104 and does not.
    cap_.pixelShader20 = (caps.pixelShaderVersion & 0xFFFF) >= 0x0200;
    cap_.vertexShader11 = (caps.vertexShaderVersion & 0xFFFF) >= 0x0101;
    cap_.rtPatches = (caps.deviceCaps >> 22) & 1;
    const std::uint32_t format = present_.AutoDepthStencilFormat;
    cap_.stencil = format == D3DFMT_D24S8 || format == D3DFMT_D24X4S4 || format == D3DFMT_D15S1;
}

void CDevice::SetProjection()
{
    const gfx::Viewport v = device_->GetViewport();
    D3DVIEWPORT9 viewport;
    viewport.X = std::uint32_t(v.x);
    viewport.Y = std::uint32_t(v.y);
    viewport.Width = std::uint32_t(v.width);
    viewport.Height = std::uint32_t(v.height);
    viewport.MinZ = v.minZ;
    viewport.MaxZ = v.maxZ;
    D3DXMATRIX projection;
    GetCameraSingleton()->GetProjection(projection, viewport);
    device_->SetTransform(gfx::TransformState::Projection, ToDeviceMatrix(projection));
}

void CDevice::BeginFrame()
{
    paused_ = CheckDevice() == 0;
    if (paused_)
        return;
    SetProjection();
    device_->Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
}

void CDevice::EndFrame()
{
    if (paused_)
        return;
    device_->EndScene();
    // A failed present throws here, so that frame is not counted.
    if (!device_->Present())
        CheckD3DResult(kDeviceLost);
    CountFrame(counter_);
}

int CDevice::CheckDevice()
{
    if (!device_)
        return 0;
    switch (device_->TestCooperativeLevel()) {
    case gfx::DeviceStatus::Lost:
        return 0;
    case gfx::DeviceStatus::NotReset:
        // CheckD3DResult throws on this code, so 1 is returned only after a successful reset.
        if (device_->Reset() != gfx::DeviceStatus::Ok)
            CheckD3DResult(kDriverInternalError);
        return 1;
    default:
        return 1;
    }
}

void CDevice::CountFrame(FrameCounter& counter)
{
    ++counter.frames;
    const std::uint32_t now = platform::TickCount() / 1000;
    const std::uint32_t elapsed = now - counter.startSeconds;
    // Time is in whole seconds and the division truncates: 121 frames over 2 seconds give 60. With
    // startSeconds still 0 and the clock at 500, the first frame gives 1 / 500 = 0 and starts the
    // first real interval.
    if (elapsed >= 2) {
        fps_ = std::int32_t(std::uint32_t(counter.frames) / elapsed);
        counter.startSeconds = now;
        counter.frames = 0;
    }
}
