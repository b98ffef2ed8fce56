// The drawing side of a scene on the device.
#include "engine3d/DeviceSceneHost.h"

#include "engine3d/DeviceRecords.h"
#include "engine3d/Excep.h"
#include "engine3d/Mesh.h"
#include "engine3d/TextureLoader.h"
#include "platform/gfx/Device.h"

// Passes a scene's texture, light and fog requests on to a borrowed device, which must outlive
// this host, and builds the light models as plain meshes. The host's own state is just that device
// reference and the fog placer.
std::shared_ptr<CTexture> CDeviceSceneHost::LoadTextureScaled(std::u16string_view path)
{
    return ::LoadTextureScaled(device_, path);
}

void CDeviceSceneHost::PlaceFogBorder(float width, float depth, float border)
{
    // The placer is optional; calling an empty std::function would throw std::bad_function_call.
    if (placeFogBorder_)
        placeFogBorder_(width, depth, border);
}

void CDeviceSceneHost::SetDeviceLight(int slot, const D3DLIGHT9& light)
{
    device_.SetLight(slot, ToDeviceLight(light));
}

void CDeviceSceneHost::EnableDeviceLight(int slot, bool enable)
{
    device_.LightEnable(slot, enable);
}

std::unique_ptr<CResource> CDeviceSceneHost::CreateLightModel(D3DLIGHTTYPE type)
{
    CMeshData mesh;
    switch (type) {
    case D3DLIGHT_SPOT:
        // One end radius is zero, so the cylinder tapers from 0.15 to a point over a length of
        // 0.3.
        CheckD3DResult(D3DXCreateCylinder(0.15f, 0.0f, 0.3f, 10, 10, mesh));
        break;
    case D3DLIGHT_DIRECTIONAL:
        CheckD3DResult(D3DXCreateCylinder(0.15f, 0.15f, 0.45f, 10, 10, mesh));
        break;
    // Point lights land here, as does any other type value.
    default:
        CheckD3DResult(D3DXCreateSphere(0.15f, 10, 10, mesh));
        break;
    }
    auto model = std::make_unique<CLightMesh>();
    model->SetMesh(std::move(mesh), {});
    return model;
}

CLightBody* CDeviceSceneHost::AddLightObject(int, CResource&, const D3DXMATRIX&, std::u16string_view)
{
    return nullptr;
}
