// The engine's device on the recording device: the singleton table with its messages, the
// wrapper's frame on the 2D engine's device (projection, depth clear, frame rate, a lost device),
// and a device of its own with the whole bracket.
#include <gtest/gtest.h>

#include <functional>

#include "engine3d/Camera.h"
#include "engine3d/DeviceRecords.h"
#include "engine3d/DeviceTexture.h"
#include "engine3d/DeviceWrapper.h"
#include "engine3d/Excep.h"
#include "engine3d/Singletons.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/gfx/RecordingDevice.h"

namespace {

namespace gfx = platform::gfx;
using Kind = gfx::RecordedCall::Kind;

// Runs the engine's device classes against a recording device and reads back the calls they made.
// The fixture empties the shared singleton table, resets the frame counters and puts its own `now`
// in place of the clock, so frame rates follow from the milliseconds a test adds. CDeviceWrapper
// draws on a device that belongs to someone else and leaves scene, present and reset to that
// owner; OwnDevice makes its device and brackets the whole frame. Both take the projection from
// the camera singleton, so the tests register it before BeginFrame.
class EngineDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSingletons();
        CDevice::ResetFrameCounters();
        platform::SetTickSource([this] { return now; });
    }
    void TearDown() override
    {
        // The installed source captures this fixture, so it has to go before `now` does.
        platform::SetTickSource({});
        ResetSingletons();
    }

    // The description and code of what the call throws; empty when it throws nothing.
    static std::pair<std::string, int> Thrown(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const CExcep& e) {
            EXPECT_EQ(platform::Utf16ToUtf8(e.GetSource()), "CSingleton");
            return {platform::Utf16ToUtf8(e.GetDescription()), e.GetCode()};
        }
        // No exception yields an empty text and code 0, which match none of the expected errors.
        return {};
    }

    std::uint32_t now = 10'000;
    gfx::RecordingDevice device;
    CCamera camera;
};

TEST_F(EngineDeviceTest, SingletonTableNamesWhatIsMissingAndRefusesASecondObject)
{
    // SetUp has emptied the table, so every getter here has to throw, each naming its own object.
    const std::pair<std::function<void()>, const char*> getters[] = {
        {[] { GetDeviceSingleton(); }, "Device singleton does not exist"},
        {[] { GetD3DDeviceSingleton(); }, "D3D Device singleton does not exist"},
        {[] { GetRendererSingleton(); }, "Renderer singleton does not exist"},
        {[] { GetCameraSingleton(); }, "Camera singleton does not exist"},
        {[] { GetDMSSingleton(); }, "DMS singleton does not exist"},
    };
    for (const auto& [get, message] : getters)
        EXPECT_EQ(Thrown(get), std::make_pair(std::string(message), 3));
    EXPECT_EQ(Thrown([] { SetSingleton(7, nullptr); }),
              std::make_pair(std::string("There is no such Singleton object. Array out of bound"), 3));

    // The table holds bare addresses and these are only compared, so two ints can stand for
    // devices.
    int first = 0, second = 0;
    SetSingleton(kSingletonDevice, &first);
    EXPECT_EQ(
        Thrown([&] { SetSingleton(kSingletonDevice, &second); }),
        std::make_pair(
            std::string("Singleton lcass already existed. Singleton class cannot be createed twice"), 1));
    // Setting null frees the slot; only then is another object accepted.
    SetSingleton(kSingletonDevice, nullptr);
    SetSingleton(kSingletonDevice, &second);
    EXPECT_EQ(static_cast<void*>(GetDeviceSingleton()), &second);
}

TEST_F(EngineDeviceTest, WrapperFrameClearsOnlyDepthAndCountsFramesOnTheOwnersDevice)
{
    SetSingleton(kSingletonCamera, &camera);
    {
        // The wrapper lives in this inner block so that its destruction can be checked after it.
        CDeviceWrapper wrapper;
        D3DPRESENT_PARAMETERS parameters;
        parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
        // The wrapper makes no device, so it is given the owner's before Create.
        wrapper.Attach(&device, parameters);
        wrapper.Create();
        EXPECT_EQ(GetDeviceSingleton(), &wrapper);
        EXPECT_EQ(GetD3DDeviceSingleton(), &device);
        EXPECT_FALSE(wrapper.GetDeviceCap().stencil) << "D24X8 has no stencil bits";
        EXPECT_EQ(wrapper.GetDeviceCap().vertexProcessing, CDeviceCap::kHardwareWithTnL);
        EXPECT_EQ(device.GetViewport(), (gfx::Viewport{0, 0, 1024, 768, 0.0f, 1.0f}));

        // Drops what Create recorded, so the counts below belong to BeginFrame alone.
        device.calls.clear();
        wrapper.BeginFrame();
        D3DXMATRIX projection;
        camera.GetProjection(projection, D3DVIEWPORT9());
        ASSERT_EQ(device.Count(Kind::SetTransform), 1u);
        EXPECT_EQ(device.CallsOf(Kind::SetTransform)[0]->matrix, ToDeviceMatrix(projection));
        ASSERT_EQ(device.Count(Kind::Clear), 1u);
        // Only depth is cleared, so what the owner has already drawn stays in the picture.
        EXPECT_EQ(device.CallsOf(Kind::Clear)[0]->value, std::uint32_t(gfx::kClearZBuffer));
        EXPECT_EQ(device.Count(Kind::BeginScene), 0u);

        // The first frame after the start (time 0) finds 10 s gone: a rate of 0, counting again.
        wrapper.EndFrame();
        EXPECT_EQ(wrapper.GetFPS(), 0);
        // These 59 frames, one at 1999 ms and one at 2000 ms make 61. The rate is a whole number:
        // 61 / 2 = 30.
        for (int i = 0; i < 59; ++i)
            wrapper.EndFrame();
        now += 1999;
        wrapper.EndFrame();
        EXPECT_EQ(wrapper.GetFPS(), 0) << "under two whole seconds";
        now += 1;
        wrapper.EndFrame();
        EXPECT_EQ(wrapper.GetFPS(), 30) << "61 frames in 2 s";
        // The scene and its presentation stay with the owner, even after all these frames.
        EXPECT_EQ(device.Count(Kind::Present) + device.Count(Kind::EndScene), 0u);

        // While the owner's device is lost the frame is skipped, and it is never reset here.
        device.SimulateDeviceLoss(0);
        device.calls.clear();
        wrapper.BeginFrame();
        EXPECT_TRUE(wrapper.IsPaused());
        // Five more seconds would be enough for a new rate, so the unchanged 30 below shows that a
        // skipped frame is not counted.
        now += 5000;
        wrapper.EndFrame();
        EXPECT_TRUE(device.calls.empty());
        EXPECT_EQ(wrapper.GetFPS(), 30);
        // The device still waits for its reset, which the wrapper leaves to the owner.
        EXPECT_EQ(device.TestCooperativeLevel(), gfx::DeviceStatus::NotReset);
    }
    EXPECT_FALSE(HasSingleton(kSingletonDevice)) << "a device that goes leaves no pointer behind";
}

// A device of its own, made on a recording device.
class OwnDevice : public CDevice
{
public:
    // Borrowed, not owned: the device itself goes to the caller of MakeDevice, and this pointer is
    // good only as long as that device lives.
    gfx::RecordingDevice* recording = nullptr;

protected:
    std::unique_ptr<gfx::Device> MakeDevice() override
    {
        auto made = std::make_unique<gfx::RecordingDevice>();
        recording = made.get();
        return made;
    }
};

TEST_F(EngineDeviceTest, OwnDeviceBracketsTheSceneAndResetsAfterALoss)
{
    OwnDevice own;
    own.Create();
    EXPECT_TRUE(own.GetDeviceCap().stencil);
    EXPECT_EQ(GetD3DDeviceSingleton(), own.recording);
    // Create enters the device in the table but no camera, so one has to be registered before the
    // first frame.
    EXPECT_THROW(GetCameraSingleton(), CExcep);
    SetSingleton(kSingletonCamera, &camera);

    own.BeginFrame();
    own.EndFrame();
    std::vector<Kind> kinds;
    // Viewport calls are left out because the order checked here is that of the frame bracket.
    for (const gfx::RecordedCall& call : own.recording->calls)
        if (call.kind != Kind::SetViewport)
            kinds.push_back(call.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::SetTransform, Kind::Clear, Kind::BeginScene, Kind::EndScene,
                                        Kind::Present}));
    // Target 1, depth 2 and stencil 4 add up to 7: a device of its own clears everything, here to
    // opaque black.
    EXPECT_EQ(own.recording->CallsOf(Kind::Clear)[0]->value, 7u);
    EXPECT_EQ(own.recording->CallsOf(Kind::Clear)[0]->colour, 0xFF000000u);

    // The device answers as lost once before it allows a reset, so the first check returns 0 and
    // the second resets it and returns 1.
    own.recording->SimulateDeviceLoss(1);
    EXPECT_EQ(own.CheckDevice(), 0) << "lost";
    EXPECT_EQ(own.CheckDevice(), 1) << "reset";
    EXPECT_EQ(own.recording->TestCooperativeLevel(), gfx::DeviceStatus::Ok);

    // Releasing also takes the device out of the table, so no getter can hand out its address
    // afterwards.
    own.Release();
    EXPECT_FALSE(HasSingleton(kSingletonD3DDevice));
}

} // namespace
