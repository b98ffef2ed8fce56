/*
 * Collects textured rectangles and writes them as the text of one .x mesh. Floors, boxes and
 * two-sided sheets all come down to Quad, which appends to parallel lists of positions, normals
 * and texture coordinates, while one material number is kept per quad. Those numbers come from
 * AddTexture, so a texture is added before the faces that use it, on the same builder. Write turns
 * the lists into a Mesh block, and the xtext helpers wrap such blocks in frames that together make
 * up a file.
 */
#include "MeshBuilder.h"

#include <cstdio>

// Returns the number already given to a texture when it is added again, so a model has one
// material per file name. The number is the position in textures_, which is also the order Write
// lists the materials in.
int MeshBuilder::AddTexture(const std::string& textureFile)
{
    for (std::size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i] == textureFile)
            return static_cast<int>(i);
    textures_.push_back(textureFile);
    return static_cast<int>(textures_.size()) - 1;
}

// The visible side is the one right x up points to: right along +x and up along +y face +z. The
// two must not be parallel, or there is no normal.
void MeshBuilder::Quad(const D3DXVECTOR3& origin, const D3DXVECTOR3& right, const D3DXVECTOR3& up,
                       int material, const UvRect& uv)
{
    D3DXVECTOR3 normal;
    D3DXVec3Cross(&normal, &right, &up);
    D3DXVec3Normalize(&normal, &normal);
    // Lower-left, lower-right, upper-right, upper-left: the order whose cross product points along
    // the normal, which is the side Direct3D draws.
    const D3DXVECTOR3 corners[4] = {origin, origin + right, origin + right + up, origin + up};
    // v grows downwards in a texture, so the two lower corners take v1.
    const D3DXVECTOR2 uvs[4] = {{uv.u0, uv.v1}, {uv.u1, uv.v1}, {uv.u1, uv.v0}, {uv.u0, uv.v0}};
    // Each quad has four vertices of its own, so edges stay sharp and every face keeps its own
    // texture part. The second quad uses indices 4 to 7.
    const int base = static_cast<int>(positions_.size());
    for (int k = 0; k < 4; ++k) {
        positions_.push_back(corners[k]);
        normals_.push_back(normal);
        uvs_.push_back(uvs[k]);
    }
    quads_.push_back({base, base + 1, base + 2, base + 3});
    quadMaterials_.push_back(material);
}

void MeshBuilder::TwoSidedQuad(const D3DXVECTOR3& origin, const D3DXVECTOR3& right, const D3DXVECTOR3& up,
                               int material, const UvRect& uv)
{
    Quad(origin, right, up, material, uv);
    // The back: its lower-left corner is the front's lower-right, its right edge runs back.
    Quad(origin + right, -1.0f * right, up, material, uv);
}

// Right runs along +x and up towards smaller z, which makes the normal +y. This needs x0 < x1 and
// z0 < z1; the edge at z0 shows v0.
void MeshBuilder::Floor(float x0, float z0, float x1, float z1, float y, int material, const UvRect& uv)
{
    Quad({x0, y, z1}, {x1 - x0, 0, 0}, {0, 0, z0 - z1}, material, uv);
}

// Draws five faces and no underside. Each side starts at the corner from which right x up points
// outwards, so lo must be below hi on all three axes.
void MeshBuilder::Box(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const BoxFaces& faces)
{
    const float w = hi.x - lo.x, h = hi.y - lo.y, d = hi.z - lo.z;
    const int m = faces.material;
    Quad({lo.x, lo.y, hi.z}, {w, 0, 0}, {0, h, 0}, m, faces.front);
    Quad({hi.x, lo.y, lo.z}, {-w, 0, 0}, {0, h, 0}, m, faces.back);
    Quad({lo.x, lo.y, lo.z}, {0, 0, d}, {0, h, 0}, m, faces.left);
    Quad({hi.x, lo.y, hi.z}, {0, 0, -d}, {0, h, 0}, m, faces.right);
    Floor(lo.x, lo.z, hi.x, hi.z, hi.y, m, faces.top);
}

void MeshBuilder::Box(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, int material, const UvRect& uv)
{
    Box(lo, hi, BoxFaces{material, uv, uv, uv, uv, uv});
}

std::string MeshBuilder::Write(const std::string& name, const std::string& indent) const
{
    using xtext::Number;
    std::string out = indent + "Mesh " + name + " {\n";
    const std::string in = indent + "  ";
    // Entries are parted by commas and the last is closed by a semicolon. A vector already ends in
    // one, so the list ends in ";;".
    auto list = [&](std::size_t count, auto item) {
        for (std::size_t i = 0; i < count; ++i)
            out += in + item(i) + (i + 1 < count ? ",\n" : ";\n");
    };
    auto vec3 = [](const D3DXVECTOR3& v) {
        return Number(v.x) + ";" + Number(v.y) + ";" + Number(v.z) + ";";
    };
    auto quad = [&](std::size_t i) {
        const auto& q = quads_[i];
        return "4;" + std::to_string(q[0]) + "," + std::to_string(q[1]) + "," + std::to_string(q[2]) + "," +
               std::to_string(q[3]) + ";";
    };

    out += in + std::to_string(positions_.size()) + ";\n";
    list(positions_.size(), [&](std::size_t i) { return vec3(positions_[i]); });
    out += in + std::to_string(quads_.size()) + ";\n";
    list(quads_.size(), quad);

    // Normals run parallel to positions, so the same quad indices serve for both face lists.
    out += in + "MeshNormals {\n" + in + std::to_string(normals_.size()) + ";\n";
    list(normals_.size(), [&](std::size_t i) { return vec3(normals_[i]); });
    out += in + std::to_string(quads_.size()) + ";\n";
    list(quads_.size(), quad);
    out += in + "}\n";

    out += in + "MeshTextureCoords {\n" + in + std::to_string(uvs_.size()) + ";\n";
    list(uvs_.size(), [&](std::size_t i) { return Number(uvs_[i].x) + ";" + Number(uvs_[i].y) + ";"; });
    out += in + "}\n";

    // The number of materials comes first, then the number of faces, one material index per face,
    // and the materials in index order.
    out += in + "MeshMaterialList {\n" + in + std::to_string(textures_.size()) + ";\n" + in +
           std::to_string(quadMaterials_.size()) + ";\n";
    list(quadMaterials_.size(), [&](std::size_t i) { return std::to_string(quadMaterials_[i]); });
    for (const std::string& texture : textures_)
        out += in + "  Material {\n" + in + "    1.000000;1.000000;1.000000;1.000000;;\n" + in +
               "    8.000000;\n" + in + "    0.000000;0.000000;0.000000;;\n" + in +
               "    0.000000;0.000000;0.000000;;\n" + in + "    TextureFilename { \"" + texture + "\"; }\n" +
               in + "  }\n";
    out += in + "}\n" + indent + "}\n";
    return out;
}

namespace xtext {

// The signature on the first line must open the file, so callers put this before their frames.
const std::string kHeader = "xof 0303txt 0032\n// A model of the sample city, written by mkmeshes.\n\n";

std::string Number(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(value));
    return buffer;
}

// The body goes in unchanged after the matrix, so it must be indented already and end with a line
// break.
std::string Frame(const std::string& name, const D3DXMATRIX& transform, const std::string& body,
                  const std::string& indent)
{
    std::string matrix;
    // Sixteen numbers row by row; a translation stands in the last row, as D3DX keeps it.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            matrix += Number(transform.m[r][c]) + (r == 3 && c == 3 ? ";;" : ",");
    return indent + "Frame " + name + " {\n" + indent + "  FrameTransformMatrix {\n" + indent + "    " +
           matrix + "\n" + indent + "  }\n" + body + indent + "}\n";
}

// CityMeshes.cpp calls this while its globals are being initialised, so it must not depend on
// globals of this file such as kHeader, which may not be built yet.
D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

} // namespace xtext
