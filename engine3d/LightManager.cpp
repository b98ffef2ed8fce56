// The light manager: the light file, device lights and their models.
#include "engine3d/LightManager.h"

#include <cstring>

#include "engine3d/Excep.h"
#include "engine3d/GFXFile.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace {

// Keeps parallel tables, indexed by slot, of light records, enabled flags and scene objects, and
// passes changes on to the device through the host. Load sizes the tables with Alloc and hands
// each record to AddLight, which finds a free slot and lets CreateLight set the device light and
// add a visible object. Later edits enter through SetLight, or through MoveLight when the object
// was moved. Alloc must come before these calls, because it supplies both the host and the slots.
constexpr const char16_t* kModelNames[3] = {u"PointLight", u"SpotLight", u"DirectionalLight"};
// Index 0..2 is the light type 1..3 less one, the same step GetModel takes.
constexpr D3DLIGHTTYPE kModelTypes[3] = {D3DLIGHT_POINT, D3DLIGHT_SPOT, D3DLIGHT_DIRECTIONAL};

} // namespace

CLightManager::CLightManager()
{
    SetTypeAndBucket(kTypeLightManager, kBucketTerrain);
}

CLightManager::~CLightManager() = default;

// The host pointer stays set, but with empty tables ValidSlot refuses every slot, so the slot
// methods return without using it.
void CLightManager::Clear()
{
    lights_.clear();
    objects_.clear();
    enabled_.clear();
    for (auto& model : models_)
        model.reset();
}

void CLightManager::Alloc(std::int32_t size, CSceneHost& host)
{
    Clear();
    host_ = &host;
    lights_.assign(static_cast<std::size_t>(size), D3DLIGHT9());
    objects_.assign(static_cast<std::size_t>(size), nullptr);
    enabled_.assign(static_cast<std::size_t>(size), 0);
    for (int i = 0; i < 3; ++i) {
        models_[i] = host.CreateLightModel(kModelTypes[i]);
        if (models_[i])
            models_[i]->SetName(kModelNames[i]);
    }
}

void CLightManager::Load(std::u16string_view path, CSceneHost& host)
{
    Clear();
    CGFXFileLoader loader;
    loader.OpenRead(path, gfxfile::kLightTag);
    const std::int32_t size = loader.ReadInt();
    loader.CheckRange(size, 0, kMaxTableSize);
    Alloc(size, host);

    const std::int32_t count = loader.ReadInt();
    // A light takes its flag (8 bytes), its name (at least 8) and its block (12 + 104).
    loader.CheckCount(count, 8 + 8 + 12 + sizeof(D3DLIGHT9));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t flag = loader.ReadInt();
        if (i < size)
            enabled_[static_cast<std::size_t>(i)] = flag;
        const std::u16string name = loader.ReadText();
        loader.ReadByteCount();
        std::uint8_t record[sizeof(D3DLIGHT9)];
        loader.ReadBytes(record, sizeof record);
        // The bytes are copied into a real struct, since the byte buffer need not be aligned for
        // one.
        D3DLIGHT9 light;
        std::memcpy(&light, record, sizeof light);
        AddLight(light, std::u16string_view(name));
    }
    loader.Close();
}

int CLightManager::AddLight(const D3DLIGHT9& light, std::optional<std::u16string_view> name)
{
    for (std::size_t slot = 0; slot < objects_.size(); ++slot) {
        if (objects_[slot])
            continue;
        const int index = static_cast<int>(slot);
        // The fallback string lives until CreateLight has returned, so the view handed over stays
        // valid.
        const std::u16string fallback = platform::FormatWide("light%d", index);
        CreateLight(index, light, name ? *name : std::u16string_view(fallback));
        return index;
    }
    return -1;
}

CResource* CLightManager::GetModel(std::uint32_t type) const
{
    // Type 2 gives index 1, the spot light; types 0 and 7 both give index 0.
    const std::size_t index = type >= 1 && type <= 3 ? type - 1 : 0;
    return models_[index].get();
}

void CLightManager::CreateLight(int slot, const D3DLIGHT9& light, std::u16string_view name)
{
    if (!ValidSlot(slot) || !host_)
        return;
    const auto index = static_cast<std::size_t>(slot);
    lights_[index] = light;
    enabled_[index] = 1;
    // The device light is set before the model is looked up, so a light without a model still
    // shines and lacks only its scene object.
    host_->SetDeviceLight(slot, light);
    host_->EnableDeviceLight(slot, true);
    CResource* model = GetModel(light.Type);
    if (!model)
        return;
    D3DXMATRIX world;
    PlaceLightModel(world, light);
    objects_[index] = host_->AddLightObject(slot, *model, world, name);
}

void CLightManager::SetLight(int slot, const D3DLIGHT9& light)
{
    if (!ValidSlot(slot) || !host_)
        return;
    const auto index = static_cast<std::size_t>(slot);
    lights_[index] = light;
    host_->SetDeviceLight(slot, light);
    if (objects_[index]) {
        D3DXMATRIX world;
        PlaceLightModel(world, light);
        objects_[index]->PlaceModel(world);
    }
}

void CLightManager::MoveLight(int slot, const D3DXMATRIX& world)
{
    if (!ValidSlot(slot))
        return;
    // A copy is changed, so range, colours and the other fields carry over. The matrix's
    // translation becomes the position and its third row the direction, including any scale it
    // holds.
    D3DLIGHT9 light = lights_[static_cast<std::size_t>(slot)];
    const D3DXVECTOR3 origin(0, 0, 0), forward(0, 0, 1);
    D3DXVec3TransformCoord(&light.Position, &origin, &world);
    D3DXVec3TransformNormal(&light.Direction, &forward, &world);
    SetLight(slot, light);
}

void CLightManager::ReleaseSlot(int slot)
{
    if (!ValidSlot(slot))
        return;
    if (host_)
        host_->EnableDeviceLight(slot, false);
    // The null object is what marks the slot as free for AddLight; the light record stays until it
    // is overwritten.
    objects_[static_cast<std::size_t>(slot)] = nullptr;
}

// A look-at view takes the light to the origin and its direction to +z, so the inverse of that
// view is the model's world matrix. A light at (1, 2, 3) pointing along +x has its target at (2,
// 2, 3); the inverse then has (1, 0, 0) as its third row and (1, 2, 3) in its last.
void CLightManager::PlaceLightModel(D3DXMATRIX& out, const D3DLIGHT9& light)
{
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &light.Direction);
    D3DXMATRIX toLight;
    D3DXMatrixTranslation(&toLight, light.Position.x, light.Position.y, light.Position.z);
    D3DXVECTOR3 target;
    D3DXVec3TransformCoord(&target, &direction, &toLight);

    // A light that points straight up or down has no view with up (0, 1, 0): its model is turned
    // about +z instead. A light without a direction keeps its model unturned at its position.
    const D3DXVECTOR3 ups[2] = {D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1)};
    for (const D3DXVECTOR3& up : ups) {
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &light.Position, &target, &up);
        // With up parallel to the direction the view is singular and the inverse returns null,
        // which sends the loop to the second up vector.
        if (D3DXMatrixInverse(&out, nullptr, &view))
            return;
    }
    out = toLight;
}
