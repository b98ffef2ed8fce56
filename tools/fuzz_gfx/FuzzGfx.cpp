// libFuzzer entry: any byte string as a tagged 3D file (scene ".dms", terrain ".map", particles
// ".par", lights ".lgt") reads or fails with a CExcep, never crashes or allocates beyond what the
// file can hold. The file's tag picks the reader that gets past the header; every reader is tried.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine3d/DMS.h"
#include "engine3d/Excep.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/GeoMap.h"
#include "engine3d/LightManager.h"
#include "engine3d/Particles.h"
#include "engine3d/Resource.h"
#include "engine3d/SceneHost.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

struct NoTexture : CTexture
{
};

struct NoLightBody : CLightBody
{
    void PlaceModel(const D3DXMATRIX&) override {}
};

// The drawing side, doing nothing; it owns the light objects the light file asks for.
struct NoDrawing : CSceneHost
{
    std::shared_ptr<CTexture> LoadTextureScaled(std::u16string_view) override
    {
        return std::make_shared<NoTexture>();
    }
    void PlaceFogBorder(float, float, float) override {}
    void SetDeviceLight(int, const D3DLIGHT9&) override {}
    void EnableDeviceLight(int, bool) override {}
    std::unique_ptr<CResource> CreateLightModel(D3DLIGHTTYPE) override
    {
        return std::make_unique<CResource>();
    }
    CLightBody* AddLightObject(int, CResource&, const D3DXMATRIX&, std::u16string_view) override
    {
        return bodies.emplace_back(std::make_unique<NoLightBody>()).get();
    }
    std::vector<std::unique_ptr<NoLightBody>> bodies;
};

// A scene's mesh records, read as the resource base reads them (its placement), without a device.
std::unique_ptr<CResource> PlainResource(std::int32_t)
{
    return std::make_unique<CResource>();
}

template <class Read> void Try(Read read)
{
    try {
        read();
    } catch (const CExcep&) {
    }
}

int ReadOne(const std::uint8_t* data, std::size_t size)
{
    const auto path = fuzz::WriteScratch("fuzz.gfx", data, size).u16string();
    CGFXFilesStruct files;
    files.SetRoot(fuzz::ScratchFolder().u16string());
    NoDrawing drawing;
    Try([&] {
        CDMS scene;
        scene.SetResourceFactory(PlainResource);
        scene.Load(path, files);
    });
    Try([&] { CGeoMap().Load(path, files, drawing); });
    Try([&] { CParticlesManager().Load(path); });
    Try([&] { CLightManager().Load(path, drawing); });
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(gfx, fuzz::NoSetup, ReadOne);
