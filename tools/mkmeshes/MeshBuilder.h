// One mesh of a city model as it is being built: textured quads and boxes, each face with its own
// vertices and normal, written out as a text .x Mesh object. Positions are in the model's own
// space: y up, one unit about five metres, standing on y = 0.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine3d/Math3D.h"

// The part of a texture a face shows: u0..u1 across, v0 (top) .. v1 (bottom). Values beyond 0..1
// repeat the texture.
struct UvRect
{
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class MeshBuilder
{
public:
    // A material that shows the texture (a file in the mesh's own folder). The renderer draws
    // meshes unlit, so the night look lives in the textures; the material stays white.
    int AddTexture(const std::string& textureFile);

    // A rectangle seen from the side its normal points to: origin is its lower-left corner as seen
    // from there, right and up its two edges. The texture's left edge lies along up, its top
    // along the far edge, so text reads the right way round.
    void Quad(const D3DXVECTOR3& origin, const D3DXVECTOR3& right, const D3DXVECTOR3& up, int material,
              const UvRect& uv = {});
    // The same rectangle seen from both sides (leaves, signs hanging free).
    void TwoSidedQuad(const D3DXVECTOR3& origin, const D3DXVECTOR3& right, const D3DXVECTOR3& up,
                      int material, const UvRect& uv = {});
    // A flat rectangle at height y facing up: x0..x1 by z0..z1, its texture's top towards -z.
    void Floor(float x0, float z0, float x1, float z1, float y, int material, const UvRect& uv = {});

    // The faces of a box, each with the texture part given (bottom face left out: nothing sees it).
    struct BoxFaces
    {
        int material;
        UvRect front, back, left, right, top; // front faces +z, left -x
    };
    void Box(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const BoxFaces& faces);
    // A box with one texture part on every face.
    void Box(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, int material, const UvRect& uv = {});

    // The Mesh object as .x text, each line indented.
    std::string Write(const std::string& name, const std::string& indent) const;

private:
    std::vector<D3DXVECTOR3> positions_, normals_;
    std::vector<D3DXVECTOR2> uvs_;
    std::vector<std::array<int, 4>> quads_;
    std::vector<int> quadMaterials_;
    std::vector<std::string> textures_;
};

// The text of a .x file's parts.
namespace xtext {

extern const std::string kHeader;
std::string Number(float value);
// A frame with a translation and a body (meshes and child frames, already indented).
std::string Frame(const std::string& name, const D3DXMATRIX& transform, const std::string& body,
                  const std::string& indent);
D3DXMATRIX Translation(float x, float y, float z);

} // namespace xtext
