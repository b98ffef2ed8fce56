// The sample city's models. Sizes: a storey is 0.5 units, a window bay 0.5 units wide, a person
// 0.4 units tall, a street 2.4 units wide. Every model stands on y = 0 around its origin, its front
// facing +z (towards the city map's camera), and every face carries a texture: the map draws
// meshes unlit, so the textures hold the night (dark walls, lit windows, neon).
#include "CityMeshes.h"

#include <cmath>

#include "MeshBuilder.h"
#include "engine3d/Math3D.h"

namespace {

using xtext::Frame;
using xtext::Translation;

const D3DXMATRIX kIdentity = Translation(0, 0, 0);

// Wall textures hold four window bays by four storeys: 2 x 2 units.
constexpr float kWallTile = 2.0f;

// The texture part of a wall face w wide and h high whose bottom is at the ground; offset moves
// the bays so that neighbouring faces do not repeat each other.
UvRect Wall(float w, float h, float offset = 0.0f)
{
    return {offset, 1.0f - h / kWallTile, offset + w / kWallTile, 1.0f};
}

// A wall section between heights y0 and y1 (measured from the ground), as its texture shows it.
UvRect WallBand(float w, float y0, float y1, float offset = 0.0f)
{
    return {offset, 1.0f - y1 / kWallTile, offset + w / kWallTile, 1.0f - y0 / kWallTile};
}

UvRect Tiled(float w, float d, float tile)
{
    return {0, 0, w / tile, d / tile};
}

struct Shopfront
{
    const char* texture; // the ground storey of the front
    float height;
    const char* sign; // the board above it, or null
    float signWidth, signHeight;
};

struct Building
{
    float width, depth, height;
    const char* wall;
    const Shopfront* shop = nullptr;
    int roofExtra = 0; // 0 none, 1 an air conditioner, 2 a water tank, 3 a chimney
};

std::string BuildingModel(const std::string& name, const Building& b)
{
    MeshBuilder m;
    const int wall = m.AddTexture(b.wall), roof = m.AddTexture("roof.png"), props = m.AddTexture("props.png");
    const float x0 = -b.width / 2, x1 = b.width / 2, z0 = -b.depth / 2, z1 = b.depth / 2, h = b.height;
    const float top = h + 0.045f; // where things stand on the roof

    // The front: a shop storey with its board, or wall all the way up.
    if (b.shop) {
        const int shop = m.AddTexture(b.shop->texture);
        const float sh = b.shop->height;
        m.Quad({x0, 0, z1}, {b.width, 0, 0}, {0, sh, 0}, shop);
        m.Quad({x0, sh, z1}, {b.width, 0, 0}, {0, h - sh, 0}, wall, WallBand(b.width, sh, h));
        if (b.shop->sign) {
            const int sign = m.AddTexture(b.shop->sign);
            const float sw = b.shop->signWidth, sgh = b.shop->signHeight;
            m.Box({-sw / 2, sh + 0.02f, z1}, {sw / 2, sh + 0.02f + sgh, z1 + 0.05f},
                  MeshBuilder::BoxFaces{
                      sign, {}, {0, 0, 0.02f, 0.02f}, {0, 0, 0.02f, 1}, {0.98f, 0, 1, 1}, {0, 0, 1, 0.04f}});
        }
    } else {
        m.Quad({x0, 0, z1}, {b.width, 0, 0}, {0, h, 0}, wall, Wall(b.width, h));
    }
    m.Quad({x1, 0, z0}, {-b.width, 0, 0}, {0, h, 0}, wall, Wall(b.width, h, 0.5f));
    m.Quad({x0, 0, z0}, {0, 0, b.depth}, {0, h, 0}, wall, Wall(b.depth, h, 0.25f));
    m.Quad({x1, 0, z1}, {0, 0, -b.depth}, {0, h, 0}, wall, Wall(b.depth, h, 0.75f));
    // A dark cornice round the roof's edge, the roof just above its top.
    const UvRect trim{0.5f, 0.5f, 0.75f, 0.75f};
    m.Box({x0 - 0.04f, h - 0.06f, z0 - 0.04f}, {x1 + 0.04f, h + 0.04f, z1 + 0.04f}, props, trim);
    m.Floor(x0, z0, x1, z1, h + 0.045f, roof, Tiled(b.width, b.depth, 2.0f));

    switch (b.roofExtra) {
    case 1:
        m.Box({x0 + 0.2f, top, z0 + 0.2f}, {x0 + 0.55f, top + 0.18f, z0 + 0.45f}, props,
              {0, 0.5f, 0.25f, 0.75f});
        break;
    case 2:
        m.Box({x1 - 0.6f, top, z0 + 0.15f}, {x1 - 0.2f, top + 0.3f, z0 + 0.55f}, props,
              {0.25f, 0.5f, 0.5f, 0.75f});
        break;
    case 3:
        m.Box({x1 - 0.45f, top, z0 + 0.2f}, {x1 - 0.25f, top + 0.3f, z0 + 0.4f}, wall, Wall(0.2f, 0.3f));
        break;
    default:
        break;
    }
    return xtext::kHeader + Frame(name, kIdentity, m.Write(name + "Mesh", "  "), "");
}

// A flat decal lying just below the ground plane: drawn over the ground (which writes no depth) and
// under the shadows laid on the ground afterwards.
std::string DecalModel(const std::string& name, const char* texture, float w, float d, float depth,
                       const UvRect& uv)
{
    MeshBuilder m;
    m.Floor(-w / 2, -d / 2, w / 2, d / 2, -depth, m.AddTexture(texture), uv);
    return xtext::kHeader + Frame(name, kIdentity, m.Write(name + "Mesh", "  "), "");
}

std::string LampModel()
{
    MeshBuilder m;
    const int props = m.AddTexture("props.png");
    // A post with a base; the scene's point light puts its glowing globe on top.
    m.Box({-0.05f, 0, -0.05f}, {0.05f, 0.08f, 0.05f}, props, {0.5f, 0.75f, 0.75f, 1});
    m.Box({-0.025f, 0.08f, -0.025f}, {0.025f, 1.05f, 0.025f}, props, {0.5f, 0.75f, 0.75f, 1});
    return xtext::kHeader + Frame("Lamp", kIdentity, m.Write("LampMesh", "  "), "");
}

std::string TreeModel()
{
    MeshBuilder m;
    const int props = m.AddTexture("props.png"), leaves = m.AddTexture("tree.png");
    m.Box({-0.04f, 0, -0.04f}, {0.04f, 0.55f, 0.04f}, props, {0.75f, 0.5f, 1, 0.75f});
    // Two crossed sheets of leaves and a canopy seen from above, all cut out by the texture's alpha.
    const float r = 0.45f;
    m.TwoSidedQuad({-r, 0.3f, 0}, {2 * r, 0, 0}, {0, 0.85f, 0}, leaves);
    m.TwoSidedQuad({0, 0.3f, r}, {0, 0, -2 * r}, {0, 0.85f, 0}, leaves);
    m.Quad({-r, 0.8f, r}, {2 * r, 0, 0}, {0, 0, -2 * r}, leaves);
    return xtext::kHeader + Frame("Tree", kIdentity, m.Write("TreeMesh", "  "), "");
}

std::string BenchModel()
{
    MeshBuilder m;
    const int props = m.AddTexture("props.png");
    const UvRect wood{0, 0, 0.25f, 0.25f}, iron{0.5f, 0.75f, 0.75f, 1};
    m.Box({-0.3f, 0.1f, -0.06f}, {0.3f, 0.13f, 0.06f}, props, wood);
    m.Box({-0.3f, 0.13f, -0.07f}, {0.3f, 0.26f, -0.05f}, props, wood);
    for (float x : {-0.27f, 0.24f})
        m.Box({x, 0, -0.06f}, {x + 0.03f, 0.1f, 0.06f}, props, iron);
    return xtext::kHeader + Frame("Bench", kIdentity, m.Write("BenchMesh", "  "), "");
}

std::string CratesModel()
{
    MeshBuilder m;
    const int props = m.AddTexture("props.png");
    const UvRect crate{0.25f, 0, 0.5f, 0.25f}, barrel{0.5f, 0, 0.75f, 0.25f};
    m.Box({-0.35f, 0, -0.2f}, {-0.05f, 0.3f, 0.1f}, props, crate);
    m.Box({-0.02f, 0, -0.25f}, {0.28f, 0.3f, 0.05f}, props, crate);
    m.Box({-0.2f, 0.3f, -0.18f}, {0.1f, 0.6f, 0.12f}, props, crate);
    m.Box({0.3f, 0, 0.05f}, {0.5f, 0.28f, 0.25f}, props, barrel);
    return xtext::kHeader + Frame("Crates", kIdentity, m.Write("CratesMesh", "  "), "");
}

// A car, front towards +z: its texture holds the body's side, bonnet and roof above, glass, headlights
// and tail lights below.
std::string CarModel(const std::string& name, const char* texture)
{
    MeshBuilder m;
    const int paint = m.AddTexture(texture);
    const UvRect side{0, 0, 0.5f, 0.5f}, bonnet{0.5f, 0, 0.75f, 0.5f}, roof{0.75f, 0, 1, 0.5f},
        glass{0, 0.5f, 0.5f, 1}, front{0.5f, 0.5f, 0.75f, 1}, rear{0.75f, 0.5f, 1, 1},
        tyre{0.5f, 0.5f, 0.52f, 0.52f};
    m.Box({-0.2f, 0.06f, -0.45f}, {0.2f, 0.2f, 0.45f},
          MeshBuilder::BoxFaces{paint, front, rear, side, side, bonnet});
    m.Box({-0.17f, 0.2f, -0.22f}, {0.17f, 0.32f, 0.18f},
          MeshBuilder::BoxFaces{paint, glass, glass, glass, glass, roof});
    for (float x : {-0.21f, 0.17f})
        for (float z : {-0.33f, 0.22f})
            m.Box({x, 0, z}, {x + 0.04f, 0.1f, z + 0.12f}, paint, tyre);
    return xtext::kHeader + Frame(name, kIdentity, m.Write(name + "Mesh", "  "), "");
}

// The people texture holds eight figures side by side, 1/8 wide each: hair and face in the top
// quarter, clothes below.
UvRect Head(int column, bool face)
{
    const float u0 = static_cast<float>(column) / 8.0f;
    return face ? UvRect{u0, 0, u0 + 0.125f, 0.25f} : UvRect{u0, 0, u0 + 0.125f, 0.06f};
}

UvRect Clothes(int column, float v0, float v1)
{
    const float u0 = static_cast<float>(column) / 8.0f;
    return {u0, v0, u0 + 0.125f, v1};
}

void Person(MeshBuilder& m, int material, int column, float x, float z)
{
    const UvRect body = Clothes(column, 0.25f, 1.0f), hair = Head(column, false);
    m.Box({x - 0.08f, 0, z - 0.05f}, {x + 0.08f, 0.31f, z + 0.05f}, material, body);
    m.Box({x - 0.045f, 0.31f, z - 0.045f}, {x + 0.045f, 0.4f, z + 0.045f},
          MeshBuilder::BoxFaces{material, Head(column, true), hair, hair, hair, hair});
}

std::string FigureModel(const std::string& name, int column)
{
    MeshBuilder m;
    Person(m, m.AddTexture("people.png"), column, 0, 0);
    return xtext::kHeader + Frame(name, kIdentity, m.Write(name + "Mesh", "  "), "");
}

// A knot of dock workers standing together: one object for a whole group of citizens.
std::string CrowdModel()
{
    MeshBuilder m;
    const int people = m.AddTexture("people.png");
    Person(m, people, 1, -0.18f, 0.02f);
    Person(m, people, 4, 0.05f, -0.12f);
    Person(m, people, 3, 0.2f, 0.08f);
    return xtext::kHeader + Frame("Crowd", kIdentity, m.Write("CrowdMesh", "  "), "");
}

// The rotation key of a turn about x, as .x files write it: (w, x, y, z) of the conjugate of the
// frame's rotation.
std::string RotationKey(int tick, float angle)
{
    const D3DXVECTOR3 axis(1, 0, 0);
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    using xtext::Number;
    return std::to_string(tick) + ";4;" + Number(q.w) + "," + Number(-q.x) + "," + Number(-q.y) + "," +
           Number(-q.z) + ";;";
}

std::string Swing(const std::string& frame, float angle)
{
    const int ticks[] = {0, 1200, 2400, 3600, 4800};
    const float angles[] = {0, angle, 0, -angle, 0};
    std::string keys;
    for (int i = 0; i < 5; ++i)
        keys += "      " + RotationKey(ticks[i], angles[i]) + (i < 4 ? ",\n" : ";\n");
    return "  Animation {\n    { " + frame + " }\n    AnimationKey {\n      0;\n      5;\n" + keys +
           "    }\n    AnimationOptions { 1; 0; }\n  }\n";
}

// A walking figure: legs and arms hang from their joints in frames of their own, so that the
// animation's turns swing them.
std::string WalkerModel()
{
    const int column = 1;
    auto limb = [&](const std::string& name, float x, float y, float w, float len, float v0, float v1) {
        MeshBuilder m;
        m.Box({-w, -len, -w}, {w, 0, w}, m.AddTexture("people.png"), Clothes(column, v0, v1));
        return Frame(name, Translation(x, y, 0), m.Write(name + "Mesh", "      "), "    ");
    };
    MeshBuilder torso;
    const int people = torso.AddTexture("people.png");
    torso.Box({-0.08f, 0.17f, -0.05f}, {0.08f, 0.31f, 0.05f}, people, Clothes(column, 0.25f, 0.6f));
    MeshBuilder head;
    const UvRect hair = Head(column, false);
    head.Box(
        {-0.045f, 0, -0.045f}, {0.045f, 0.09f, 0.045f},
        MeshBuilder::BoxFaces{head.AddTexture("people.png"), Head(column, true), hair, hair, hair, hair});
    const std::string body =
        torso.Write("TorsoMesh", "    ") +
        Frame("Head", Translation(0, 0.31f, 0), head.Write("HeadMesh", "      "), "    ") +
        limb("LegL", -0.04f, 0.17f, 0.035f, 0.17f, 0.6f, 1.0f) +
        limb("LegR", 0.04f, 0.17f, 0.035f, 0.17f, 0.6f, 1.0f) +
        limb("ArmL", -0.1f, 0.3f, 0.022f, 0.13f, 0.25f, 0.5f) +
        limb("ArmR", 0.1f, 0.3f, 0.022f, 0.13f, 0.25f, 0.5f);
    const std::string frames = Frame("Walker", kIdentity, Frame("Body", kIdentity, body, "  "), "");
    const float swing = 0.55f;
    return xtext::kHeader + "AnimTicksPerSecond { 4800; }\n\n" + frames + "\nAnimationSet Walk {\n" +
           Swing("LegL", swing) + Swing("LegR", -swing) + Swing("ArmL", -swing) + Swing("ArmR", swing) +
           "}\n";
}

// The casino's rooftop sign, a hierarchy of one frame so that the scene can switch it on and off.
std::string NeonSignModel()
{
    MeshBuilder m;
    const int neon = m.AddTexture("neon_casino.png");
    m.Box({-1.0f, 0, -0.03f}, {1.0f, 0.5f, 0.03f},
          MeshBuilder::BoxFaces{
              neon, {}, {0, 0.9f, 0.05f, 1}, {0, 0.9f, 0.05f, 1}, {0, 0.9f, 0.05f, 1}, {0, 0.9f, 0.05f, 1}});
    MeshBuilder posts;
    const int props = posts.AddTexture("props.png");
    for (float x : {-0.8f, 0.75f})
        posts.Box({x, -0.25f, -0.02f}, {x + 0.05f, 0, 0.03f}, props, {0.5f, 0.75f, 0.75f, 1});
    return xtext::kHeader +
           Frame("NeonSign", kIdentity,
                 Frame("Board", Translation(0, 0.25f, 0),
                       m.Write("BoardMesh", "    ") + posts.Write("PostsMesh", "    "), "  "),
                 "");
}

// The haze of light round the casino's sign: drawn last, over everything behind it.
std::string GlowModel()
{
    MeshBuilder m;
    m.TwoSidedQuad({-1.5f, 0, 0}, {3.0f, 0, 0}, {0, 0.9f, 0}, m.AddTexture("glow.png"));
    return xtext::kHeader + Frame("Glow", kIdentity, m.Write("GlowMesh", "  "), "");
}

const Shopfront kBakery{"front_bakery.png", 0.6f, "sign_bakery.png", 1.6f, 0.25f};
const Shopfront kBar{"front_bar.png", 0.6f, "sign_bar.png", 1.5f, 0.28f};
const Shopfront kCasino{"front_casino.png", 0.8f, "sign_casino.png", 3.0f, 0.45f};
const Shopfront kHome{"front_home.png", 0.6f, nullptr, 0, 0};
const Shopfront kWarehouse{"front_warehouse.png", 1.0f, nullptr, 0, 0};

} // namespace

std::vector<ModelFile> CityModels()
{
    std::vector<ModelFile> models;
    auto add = [&](const std::string& name, std::string text, bool animated = false) {
        models.push_back({name + ".res", std::move(text), animated});
    };
    add("house_brick", BuildingModel("HouseBrick", {2.0f, 1.5f, 1.5f, "wall_brick.png", nullptr, 3}));
    add("house_stucco", BuildingModel("HouseStucco", {1.5f, 1.5f, 1.0f, "wall_stucco.png", nullptr, 3}));
    add("flats", BuildingModel("Flats", {3.0f, 2.0f, 2.0f, "wall_concrete.png", nullptr, 1}));
    add("tower", BuildingModel("Tower", {2.0f, 2.0f, 2.5f, "wall_concrete.png", nullptr, 2}));
    add("bakery", BuildingModel("Bakery", {2.0f, 1.5f, 1.1f, "wall_brick.png", &kBakery, 3}));
    add("bar", BuildingModel("Bar", {2.0f, 1.5f, 1.1f, "wall_stucco.png", &kBar, 1}));
    add("casino", BuildingModel("Casino", {4.0f, 2.5f, 1.3f, "wall_casino.png", &kCasino, 1}));
    add("home", BuildingModel("Home", {2.0f, 1.5f, 1.6f, "wall_brick.png", &kHome, 3}));
    add("warehouse", BuildingModel("Warehouse", {4.0f, 2.5f, 1.2f, "wall_metal.png", &kWarehouse, 0}));

    add("paving", DecalModel("Paving", "paving.png", 9.6f, 9.6f, 0.004f, Tiled(9.6f, 9.6f, 1.2f)));
    add("crossing", DecalModel("Crossing", "crossing.png", 1.0f, 2.4f, 0.002f, {0, 0, 1, 1}));
    add("lanes", DecalModel("Lanes", "lanes.png", 9.6f, 0.1f, 0.002f, {0, 0, 8, 1}));
    add("lightpool", DecalModel("LightPool", "lightpool.png", 1.5f, 1.5f, 0.001f, {0, 0, 1, 1}));
    add("glow_pink", DecalModel("PinkGlow", "pool_pink.png", 4.4f, 1.8f, 0.0025f, {0, 0, 1, 1}));
    add("glow_cyan", DecalModel("CyanGlow", "pool_cyan.png", 2.2f, 1.0f, 0.0025f, {0, 0, 1, 1}));
    add("water", DecalModel("Water", "water.png", 44.0f, 4.0f, 0.004f, Tiled(44.0f, 4.0f, 2.0f)));

    add("lamp", LampModel());
    add("tree", TreeModel());
    add("bench", BenchModel());
    add("crates", CratesModel());
    add("car_taxi", CarModel("Taxi", "car_taxi.png"));
    add("car_red", CarModel("RedCar", "car_red.png"));
    add("car_blue", CarModel("BlueCar", "car_blue.png"));

    const std::pair<const char*, int> figures[] = {
        {"figure_police", 0}, {"figure_worker", 1}, {"figure_gang", 2},  {"figure_red", 3},
        {"figure_green", 4},  {"figure_boss", 5},   {"figure_baker", 6}, {"figure_advisor", 7}};
    for (const auto& [name, column] : figures)
        add(name, FigureModel(name, column));
    add("crowd", CrowdModel());

    add("walker", WalkerModel(), true);
    add("neon_casino", NeonSignModel(), true);
    add("glow", GlowModel());
    return models;
}
