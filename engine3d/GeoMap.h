// The ground of a city: the terrain map file ("MAPF") made into one flat textured quad, with the
// fog border placed around it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine3d/Math3D.h"
#include "engine3d/Resource.h"
#include "engine3d/SceneHost.h"

class CGFXFilesStruct;

// One ground vertex: position, normal, colour, one texture coordinate pair (XYZ | NORMAL |
// DIFFUSE | TEX1, 36 bytes).
struct TerrainVertex
{
    D3DXVECTOR3 position;
    D3DXVECTOR3 normal;
    std::uint32_t diffuse = 0;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(TerrainVertex) == 36);

class CTerrainCell : public CResource
{
public:
    static constexpr std::uint32_t kFVF = 0x152;
    static constexpr int kVertexCount = 6;

    // A ground of width x height map cells, untextured.
    CTerrainCell(float width, float height);

    // Two triangles over x 0..2.5w and z 0..2.5h at y 0; the texture repeats twice per map cell.
    void Build(float width, float height);

    const std::array<TerrainVertex, kVertexCount>& GetVertices() const { return vertices_; }
    int GetPrimitiveCount() const { return primitiveCount_; }
    const D3DXPLANE& GetGroundPlane() const { return groundPlane_; }
    const std::shared_ptr<CTexture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<CTexture> texture, std::u16string_view path);
    // The path the texture was loaded from; empty while untextured.
    const std::u16string& GetTexturePath() const { return texturePath_; }

private:
    std::array<TerrainVertex, kVertexCount> vertices_{};
    int primitiveCount_ = 0;
    D3DXVECTOR3 position_;
    std::shared_ptr<CTexture> texture_;
    std::u16string texturePath_;
    D3DXPLANE groundPlane_;
};

class CGeoMap : public CResource
{
public:
    // One map cell is this many world units wide in x and z.
    static constexpr float kCellSize = 2.5f;
    static constexpr float kFogBorderDepth = 3.5f;

    CGeoMap() = default;

    // Reads the terrain map, builds the ground, loads the first texture the map names (folder
    // slot 6 under the root) and places the fog border.
    void Load(std::u16string_view path, const CGFXFilesStruct& files, CSceneHost& host);
    // A new, untextured ground of the map's size.
    void CreateCell();
    void DeleteCell() { cell_.reset(); }

    void SetLOD(int value) override { lod_ = value; }
    int GetLOD() const { return lod_; }
    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    CTerrainCell* GetTerrainCell() const { return cell_.get(); }

private:
    std::unique_ptr<CTerrainCell> cell_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    int lod_ = 0;
};
