// The lights of a city ("LIGT" file): the device lights, and a visible model placed in the scene
// for each light.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine3d/D3DTypes.h"
#include "engine3d/Resource.h"
#include "engine3d/SceneHost.h"

class CLightManager : public CResource
{
public:
    // A light table larger than this is refused as a damaged file.
    static constexpr std::int32_t kMaxTableSize = 4096;

    CLightManager();
    ~CLightManager() override;

    // Reads the light file: the table size, then each light's enabled flag, name and record.
    // Lights beyond the table are read and left out.
    void Load(std::u16string_view path, CSceneHost& host);
    // A table of `size` free slots and the three light models.
    void Alloc(std::int32_t size, CSceneHost& host);
    // Frees the tables and the models (the light objects belong to the scene).
    void Clear();

    // Puts the light into the first slot without an object; its object takes the name when one is
    // given, else "light<slot>". Returns the slot, or -1 when the table is full.
    int AddLight(const D3DLIGHT9& light, std::optional<std::u16string_view> name);
    void CreateLight(int slot, const D3DLIGHT9& light, std::u16string_view name);
    // Stores and sets the light and moves its object's model with it.
    void SetLight(int slot, const D3DLIGHT9& light);
    // A light object was moved: its light goes to the origin and +z of the matrix.
    void MoveLight(int slot, const D3DXMATRIX& world);
    // A light object is gone: its device light is switched off and its slot freed.
    void ReleaseSlot(int slot);

    // The model's world matrix: at the light, its +z axis along the light's direction.
    static void PlaceLightModel(D3DXMATRIX& out, const D3DLIGHT9& light);

    std::int32_t GetTableSize() const { return static_cast<std::int32_t>(lights_.size()); }
    const D3DLIGHT9& GetLight(int slot) const { return lights_.at(static_cast<std::size_t>(slot)); }
    bool IsEnabled(int slot) const { return enabled_.at(static_cast<std::size_t>(slot)) != 0; }
    CLightBody* GetLightObject(int slot) const { return objects_.at(static_cast<std::size_t>(slot)); }
    // The model of a light type; a type outside 1..3 shows as a point light.
    CResource* GetModel(std::uint32_t type) const;

private:
    bool ValidSlot(int slot) const { return slot >= 0 && static_cast<std::size_t>(slot) < lights_.size(); }

    std::array<std::unique_ptr<CResource>, 3> models_;
    std::vector<D3DLIGHT9> lights_;
    std::vector<CLightBody*> objects_;
    std::vector<std::int32_t> enabled_;
    CSceneHost* host_ = nullptr;
};
