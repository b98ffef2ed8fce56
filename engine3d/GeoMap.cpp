// The ground map and its terrain cell.
#include "engine3d/GeoMap.h"

#include <new>

#include "engine3d/Excep.h"
#include "engine3d/GFXFile.h"
#include "engine3d/GFXFiles.h"

// Turns a terrain map file into one flat quad sized by the map's cell counts. Load checks the
// size, stores it, has CreateCell replace the ground and then walks the cell records in file
// order, taking one texture for the whole quad. The fog border is placed last, from the same width
// and height.
CTerrainCell::CTerrainCell(float width, float height)
{
    Build(width, height);
}

void CTerrainCell::Build(float width, float height)
{
    const float x = CGeoMap::kCellSize * width;
    const float z = CGeoMap::kCellSize * height;
    const float u = 2.0f * width;
    const float v = 2.0f * height;
    const D3DXVECTOR3 up(0, 1, 0);
    auto vertex = [&](float px, float pz, float tu, float tv) {
        return TerrainVertex{D3DXVECTOR3(px, 0, pz), up, 0xFFFFFFFFu, tu, tv};
    };
    // The triangles share the diagonal from (0, 0) to (x, z), and v falls as z grows. A 4 x 2 map
    // spans 10 x 5 units, with u up to 8 and v up to 4.
    vertices_ = {vertex(0, 0, 0, v), vertex(x, z, u, 0), vertex(0, z, 0, 0),
                 vertex(0, 0, 0, v), vertex(x, 0, u, v), vertex(x, z, u, 0)};
    primitiveCount_ = 2;
    const D3DXVECTOR3 origin(0, 0, 0);
    D3DXPlaneFromPointNormal(&groundPlane_, &origin, &up);
}

void CTerrainCell::SetTexture(std::shared_ptr<CTexture> texture, std::u16string_view path)
{
    texture_ = std::move(texture);
    texturePath_ = path;
}

void CGeoMap::CreateCell()
{
    cell_.reset();
    try {
        cell_ = std::make_unique<CTerrainCell>(static_cast<float>(width_), static_cast<float>(height_));
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Cannot allocate the Terrain Cells", CExcep::kMemory, u"CGeoMap");
    }
}

void CGeoMap::Load(std::u16string_view path, const CGFXFilesStruct& files, CSceneHost& host)
{
    CGFXFileLoader loader;
    loader.OpenRead(path, gfxfile::kTerrainTag);
    const std::int32_t width = loader.ReadInt();
    const std::int32_t height = loader.ReadInt();
    // Every cell record is at least its flag and one more field (16 bytes): a size the file cannot
    // hold is refused before the ground is made.
    loader.CheckRange(width, 0, INT32_MAX);
    loader.CheckRange(height, 0, INT32_MAX);
    // The product is formed in 64 bits, since two large sides would overflow 32.
    loader.CheckCount(static_cast<std::int64_t>(width) * height, 16);
    width_ = width;
    height_ = height;
    CreateCell();

    for (std::int64_t i = 0, n = static_cast<std::int64_t>(width) * height; i < n; ++i) {
        // A non-zero flag is followed by two integers, read only to reach the next record.
        if (loader.ReadInt() != 0) {
            loader.ReadInt();
            loader.ReadInt();
            continue;
        }
        std::u16string texture = GetFileName(loader.ReadText());
        // Names are still read once a texture is set, to keep the file position right. If a load
        // gave null, the next named record is tried.
        if (cell_->GetTexture() || texture.empty())
            continue;
        files.BuildPath(texture, kFolderTerrainTex, true);
        cell_->SetTexture(host.LoadTextureScaled(texture), texture);
    }

    host.PlaceFogBorder(kCellSize * static_cast<float>(width_), kCellSize * static_cast<float>(height_),
                        kFogBorderDepth);
    loader.Close();
}
