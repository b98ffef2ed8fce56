// mkmeshes FOLDER: writes the sample city's meshes as text .x files (y up, one unit a metre,
// standing on y = 0, front faces clockwise as Direct3D draws them) and reads each back through
// the engine's reader, so that a file the game cannot load is never installed.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/Excep.h"
#include "engine3d/FrameHierarchy.h"
#include "engine3d/XFile.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

struct Colour
{
    // Alpha reaches the file only for a material's diffuse colour; specular and emissive are
    // written as three numbers.
    float r, g, b, a;
};

// The k... constants below fill this by position, so reordering the fields would silently change
// their meaning.
struct Material
{
    Colour diffuse;
    float power;
    Colour specular;
    Colour emissive;
};

// One mesh being built: quads with their own normals, and a material per quad.
struct MeshBuilder
{
    // Positions, normals and uvs run in parallel: Quad adds four entries to each, so one index
    // serves all three. Corners are not shared between quads, which lets each face keep its own
    // flat normal; a box therefore has 24 vertices, not 8.
    std::vector<D3DXVECTOR3> positions, normals;
    std::vector<D3DXVECTOR2> uvs;
    std::vector<std::array<int, 4>> quads;
    // One entry per quad, in the order of quads; each is an index into materials as returned by
    // AddMaterial.
    std::vector<int> quadMaterials;
    std::vector<Material> materials;

    // A quad facing along `normal`; its corners are put in clockwise order seen from outside.
    void Quad(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, D3DXVECTOR3 d, const D3DXVECTOR3& normal,
              int material)
    {
        // The cross product of two edges from a shows which way the present order faces. For a =
        // (0,0,0), b = (0,1,0), c = (1,1,0) it is (0,0,-1), which is clockwise seen from -z. If it
        // points against the wanted normal, swapping b and d reverses the order while a and c stay
        // put. The corners must go round the edge of the quad, not across it.
        D3DXVECTOR3 e1 = b - a, e2 = c - a, n;
        D3DXVec3Cross(&n, &e1, &e2);
        if (D3DXVec3Dot(&n, &normal) < 0.0f)
            std::swap(b, d);
        // Taken before the corners are pushed, so that it is the index of this quad's first
        // vertex.
        const int base = static_cast<int>(positions.size());
        const D3DXVECTOR3 corners[4] = {a, b, c, d};
        // Belongs to the order after any swap: a gets the texture's bottom left, b its top left, c
        // its top right and d its bottom right.
        const D3DXVECTOR2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (int k = 0; k < 4; ++k) {
            positions.push_back(corners[k]);
            normals.push_back(normal);
            uvs.push_back(uv[k]);
        }
        quads.push_back({base, base + 1, base + 2, base + 3});
        quadMaterials.push_back(material);
    }

    // Needs lo below hi on each axis. The corners are then already clockwise for all six normals
    // and Quad swaps nothing.
    void Box(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, int material)
    {
        const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
        Quad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {0, 0, -1}, material);
        Quad({x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {0, 0, 1}, material);
        Quad({x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, {-1, 0, 0}, material);
        Quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0}, material);
        Quad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {0, 1, 0}, material);
        Quad({x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {0, -1, 0}, material);
    }

    // The index returned is also the material's place in the written list, so materials may only
    // be appended.
    int AddMaterial(const Material& m)
    {
        materials.push_back(m);
        return static_cast<int>(materials.size()) - 1;
    }
};

// Fixed notation keeps exponents out of the file. The buffer is ample for coordinates of a few
// units; snprintf would cut off a very large value rather than overrun.
std::string Num(float v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(v));
    return buffer;
}

// Writes the counts, vertices and faces first, then normals, texture coordinates and materials as
// nested blocks. Each count must equal the number of items that follow it, since a reader relies
// on it to know where a list ends.
std::string WriteMesh(const MeshBuilder& m, const std::string& name, const std::string& indent)
{
    std::string out = indent + "Mesh " + name + " {\n";
    // Separates items with commas and closes the list with a semicolon. Items that end in their
    // own semicolon thus give ";," between them and ";;" at the end. An empty list writes nothing,
    // not even the closing semicolon.
    auto list = [&](std::size_t count, auto item) {
        for (std::size_t i = 0; i < count; ++i)
            out += indent + "  " + item(i) + (i + 1 < count ? ",\n" : ";\n");
    };
    auto vec3 = [](const D3DXVECTOR3& v) { return Num(v.x) + ";" + Num(v.y) + ";" + Num(v.z) + ";"; };
    out += indent + "  " + std::to_string(m.positions.size()) + ";\n";
    list(m.positions.size(), [&](std::size_t i) { return vec3(m.positions[i]); });
    out += indent + "  " + std::to_string(m.quads.size()) + ";\n";
    auto quad = [&](std::size_t i) {
        const auto& q = m.quads[i];
        return "4;" + std::to_string(q[0]) + "," + std::to_string(q[1]) + "," + std::to_string(q[2]) + "," +
               std::to_string(q[3]) + ";";
    };
    list(m.quads.size(), quad);

    out += indent + "  MeshNormals {\n" + indent + "  " + std::to_string(m.normals.size()) + ";\n";
    list(m.normals.size(), [&](std::size_t i) { return vec3(m.normals[i]); });
    out += indent + "  " + std::to_string(m.quads.size()) + ";\n";
    // The faces are repeated for the normals with the same indices, because vertex i and normal i
    // were pushed together.
    list(m.quads.size(), quad);
    out += indent + "  }\n";

    out += indent + "  MeshTextureCoords {\n" + indent + "  " + std::to_string(m.uvs.size()) + ";\n";
    list(m.uvs.size(), [&](std::size_t i) { return Num(m.uvs[i].x) + ";" + Num(m.uvs[i].y) + ";"; });
    out += indent + "  }\n";

    out += indent + "  MeshMaterialList {\n" + indent + "  " + std::to_string(m.materials.size()) + ";\n" +
           indent + "  " + std::to_string(m.quadMaterials.size()) + ";\n";
    // One material index per face, in face order; the materials they refer to follow in index
    // order.
    list(m.quadMaterials.size(), [&](std::size_t i) { return std::to_string(m.quadMaterials[i]); });
    for (const Material& mat : m.materials) {
        auto rgb = [](const Colour& c) { return Num(c.r) + ";" + Num(c.g) + ";" + Num(c.b) + ";;"; };
        out += indent + "    Material {\n" + indent + "      " + Num(mat.diffuse.r) + ";" +
               Num(mat.diffuse.g) + ";" + Num(mat.diffuse.b) + ";" + Num(mat.diffuse.a) + ";;\n" + indent +
               "      " + Num(mat.power) + ";\n" + indent + "      " + rgb(mat.specular) + "\n" + indent +
               "      " + rgb(mat.emissive) + "\n" + indent + "    }\n";
    }
    out += indent + "  }\n" + indent + "}\n";
    return out;
}

std::string Frame(const std::string& name, const D3DXVECTOR3& offset, const std::string& body,
                  const std::string& indent)
{
    // The matrix is written row by row for row vectors, so the offset stands in the last row. The
    // body goes in unchanged and must already carry its own deeper indent and final newline.
    return indent + "Frame " + name + " {\n" + indent + "  FrameTransformMatrix {\n" + indent +
           "    1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, " + Num(offset.x) + "," + Num(offset.y) +
           "," + Num(offset.z) + ",1.0;;\n" + indent + "  }\n" + body + indent + "}\n";
}

// The signature has to be the very first text of a .x file, so each model function puts this in
// front of everything else.
const std::string kHeader = "xof 0303txt 0032\n// Written by mkmeshes for the sample city.\n\n";

const Material kWall{{0.55f, 0.50f, 0.46f, 1}, 4, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}};
const Material kRoof{{0.22f, 0.20f, 0.24f, 1}, 4, {0.05f, 0.05f, 0.05f, 1}, {0, 0, 0, 1}};
// This and kLight are the materials with a non-zero emissive colour.
const Material kWindow{{0.95f, 0.80f, 0.40f, 1}, 20, {0.6f, 0.6f, 0.6f, 1}, {0.45f, 0.35f, 0.1f, 1}};
const Material kMetal{{0.25f, 0.26f, 0.28f, 1}, 30, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}};
const Material kLight{{1.0f, 0.92f, 0.6f, 1}, 10, {1, 1, 1, 1}, {0.9f, 0.8f, 0.5f, 1}};
const Material kPaint{{0.60f, 0.08f, 0.10f, 1}, 40, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 1}};
const Material kTyre{{0.05f, 0.05f, 0.05f, 1}, 2, {0, 0, 0, 1}, {0, 0, 0, 1}};
const Material kCloth{{0.15f, 0.17f, 0.25f, 1}, 4, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}};
const Material kSkin{{0.80f, 0.62f, 0.50f, 1}, 4, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}};

std::string Building()
{
    MeshBuilder m;
    const int wall = m.AddMaterial(kWall), roof = m.AddMaterial(kRoof), window = m.AddMaterial(kWindow);
    m.Box({-4, 0, -4}, {4, 12, 4}, wall);
    // The roof slab overhangs the walls by 0.3 on each side and starts where they end, at 12.
    m.Box({-4.3f, 12, -4.3f}, {4.3f, 12.5f, 4.3f}, roof);
    // Lit windows on the front, three floors of three, just proud of the wall.
    for (int floor = 0; floor < 3; ++floor)
        for (int column = 0; column < 3; ++column) {
            // Columns start at x = -3, -0.6 and 1.8 and are 1.2 wide, so the last ends at 3 and
            // the row is centred. Floors start at y = 2, 5.5 and 9, and the top windows end at
            // 10.8, under the roof. The 0.02 gap to the wall at z = -4 keeps the two surfaces from
            // flickering through each other.
            const float x = -3.0f + 2.4f * static_cast<float>(column),
                        y = 2.0f + 3.5f * static_cast<float>(floor);
            m.Quad({x, y, -4.02f}, {x, y + 1.8f, -4.02f}, {x + 1.2f, y + 1.8f, -4.02f}, {x + 1.2f, y, -4.02f},
                   {0, 0, -1}, window);
        }
    return kHeader + Frame("Building", {0, 0, 0}, WriteMesh(m, "BuildingMesh", "  "), "");
}

std::string Lamp()
{
    MeshBuilder m;
    const int metal = m.AddMaterial(kMetal), light = m.AddMaterial(kLight);
    m.Box({-0.1f, 0, -0.1f}, {0.1f, 4.5f, 0.1f}, metal);
    // The arm runs out along +x from the top of the post, and the light hangs directly under its
    // end.
    m.Box({-0.1f, 4.3f, -0.1f}, {1.0f, 4.5f, 0.1f}, metal);
    m.Box({0.6f, 4.1f, -0.2f}, {1.1f, 4.3f, 0.2f}, light);
    return kHeader + Frame("Lamp", {0, 0, 0}, WriteMesh(m, "LampMesh", "  "), "");
}

std::string Car()
{
    MeshBuilder m;
    const int paint = m.AddMaterial(kPaint), window = m.AddMaterial(kWindow), tyre = m.AddMaterial(kTyre);
    m.Box({-0.9f, 0.3f, -2.1f}, {0.9f, 1.0f, 2.1f}, paint);
    m.Box({-0.8f, 1.0f, -1.0f}, {0.8f, 1.5f, 0.9f}, window);
    // The tyres stand on y = 0 and reach 0.3 up into the body, whose underside is at 0.3. They
    // stick out 0.1 beyond its sides at x = -0.9 and 0.9.
    for (float x : {-1.0f, 0.75f})
        for (float z : {-1.5f, 1.2f})
            m.Box({x, 0, z}, {x + 0.25f, 0.6f, z + 0.6f}, tyre);
    return kHeader + Frame("Car", {0, 0, 0}, WriteMesh(m, "CarMesh", "  "), "");
}

// The rotation key of a turn about x, as .x files write it: (w, x, y, z) of the conjugate of the
// frame's rotation.
std::string RotationKey(int tick, float angle)
{
    const D3DXVECTOR3 axis(1, 0, 0);
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    // The 4 is the count of values in the key. An angle of 0.5 gives w = cos 0.25 = 0.968912 and x
    // = -sin 0.25 = -0.247404.
    return std::to_string(tick) + ";4;" + Num(q.w) + "," + Num(-q.x) + "," + Num(-q.y) + "," + Num(-q.z) +
           ";;";
}

// One swing there and back about the joint of the named frame. The name must match a Frame in the
// same file, or the animation has nothing to move.
std::string Swing(const std::string& frame, float angle)
{
    // At the 4800 ticks a second that Walker declares, the cycle lasts two seconds. The first and
    // last keys hold the same angle, so a repeat runs on without a jump.
    const int ticks[] = {0, 2400, 4800, 7200, 9600};
    const float angles[] = {0, angle, 0, -angle, 0};
    std::string keys;
    for (int i = 0; i < 5; ++i)
        keys += "      " + RotationKey(ticks[i], angles[i]) + (i < 4 ? ",\n" : ";\n");
    // Key type 0 means rotation, and the 5 must match the number of keys built above.
    return "  Animation {\n    { " + frame + " }\n    AnimationKey {\n      0;\n      5;\n" + keys +
           "    }\n    AnimationOptions { 1; 0; }\n  }\n";
}

std::string Walker()
{
    auto part = [](const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const Material& material) {
        MeshBuilder m;
        m.Box(lo, hi, m.AddMaterial(material));
        return m;
    };
    // Limbs hang from their joints, so that a turn of the frame swings them.
    const std::string legs =
        Frame("LegL", {-0.15f, 0.9f, 0},
              WriteMesh(part({-0.1f, -0.9f, -0.1f}, {0.1f, 0, 0.1f}, kCloth), "LegLMesh", "      "), "    ") +
        Frame("LegR", {0.15f, 0.9f, 0},
              WriteMesh(part({-0.1f, -0.9f, -0.1f}, {0.1f, 0, 0.1f}, kCloth), "LegRMesh", "      "), "    ");
    const std::string arms =
        Frame("ArmL", {-0.4f, 1.6f, 0},
              WriteMesh(part({-0.08f, -0.7f, -0.08f}, {0.08f, 0, 0.08f}, kCloth), "ArmLMesh", "      "),
              "    ") +
        Frame("ArmR", {0.4f, 1.6f, 0},
              WriteMesh(part({-0.08f, -0.7f, -0.08f}, {0.08f, 0, 0.08f}, kCloth), "ArmRMesh", "      "),
              "    ");
    // The torso mesh belongs directly to the Body frame, with the head and limbs as child frames
    // beside it. Walker and Body have no offset, so the joint offsets are heights in the model's
    // own space.
    const std::string body =
        WriteMesh(part({-0.3f, 0.9f, -0.15f}, {0.3f, 1.6f, 0.15f}, kCloth), "TorsoMesh", "    ") +
        Frame("Head", {0, 1.6f, 0},
              WriteMesh(part({-0.13f, 0.05f, -0.13f}, {0.13f, 0.35f, 0.13f}, kSkin), "HeadMesh", "      "),
              "    ") +
        legs + arms;
    const std::string frames = Frame("Walker", {0, 0, 0}, Frame("Body", {0, 0, 0}, body, "  "), "");
    const float swing = 0.5f;
    // Each leg swings with the arm of the other side: LegL and ArmR start one way, LegR and ArmL
    // the opposite way, by 0.5 radians or about 29 degrees.
    return kHeader + "AnimTicksPerSecond { 4800; }\n\n" + frames + "\nAnimationSet Walk {\n" +
           Swing("LegL", swing) + Swing("LegR", -swing) + Swing("ArmL", -swing) + Swing("ArmR", swing) +
           "}\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkmeshes FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed write below.
    std::filesystem::create_directories(folder, ec);
    const std::pair<const char*, std::string> files[] = {
        {"building.x", Building()}, {"lamp.x", Lamp()}, {"car.x", Car()}, {"walker.x", Walker()}};
    // Files are checked and written one by one, so a failure stops the run but leaves the earlier
    // files in place.
    for (const auto& [name, text] : files) {
        try {
            const CXFileData parsed = ParseXFile(text, platform::Utf8ToUtf16(name));
            // Only whether loading succeeds matters here, so the result is dropped. A CExcep from
            // either step ends the run before this file is written.
            LoadMeshFromX(parsed);
        } catch (const CExcep& e) {
            std::fprintf(stderr, "mkmeshes: %s\n", platform::Utf16ToUtf8(e.GetDescription()).c_str());
            return 1;
        }
        // These are the bytes of the very string that was just read back, not a second rendering
        // of it.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        if (!platform::WriteWholeFileAtomically(folder / name, {bytes, text.size()})) {
            std::fprintf(stderr, "mkmeshes: cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
