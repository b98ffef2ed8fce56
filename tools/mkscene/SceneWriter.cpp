// The city-scene writer: JSON in, tagged binary files out.
#include "SceneWriter.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine3d/D3DTypes.h"
#include "engine3d/GFXFile.h"
#include "engine3d/GFXFiles.h"
#include "platform/Text.h"

using nlohmann::json;

namespace {

const json& Member(const json& object, const std::string& key, const std::string& where)
{
    if (!object.is_object() || !object.contains(key))
        throw SceneError(where + "." + key + " is missing");
    return object.at(key);
}

int Int(const json& value, const std::string& where, int lo = INT32_MIN, int hi = INT32_MAX)
{
    if (!value.is_number_integer())
        throw SceneError(where + " must be an integer");
    const auto n = value.get<long long>();
    if (n < lo || n > hi)
        throw SceneError(where + " must lie in " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int>(n);
}

float Float(const json& value, const std::string& where)
{
    if (!value.is_number())
        throw SceneError(where + " must be a number");
    return value.get<float>();
}

std::vector<float> Floats(const json& value, std::size_t count, const std::string& where)
{
    if (!value.is_array() || value.size() != count)
        throw SceneError(where + " must be a list of " + std::to_string(count) + " numbers");
    std::vector<float> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(Float(value[i], where + "[" + std::to_string(i) + "]"));
    return out;
}

D3DXVECTOR3 Vector(const json& value, const std::string& where)
{
    const std::vector<float> f = Floats(value, 3, where);
    return D3DXVECTOR3(f[0], f[1], f[2]);
}

D3DCOLORVALUE Colour(const json& object, const std::string& key, const std::string& where,
                     D3DCOLORVALUE fallback)
{
    if (!object.contains(key))
        return fallback;
    const std::vector<float> f = Floats(object.at(key), 4, where + "." + key);
    return D3DCOLORVALUE{f[0], f[1], f[2], f[3]};
}

std::string Text(const json& value, const std::string& where)
{
    if (!value.is_string())
        throw SceneError(where + " must be a text");
    return value.get<std::string>();
}

// A file name as the engine stores it: one name, no folder (the folders come from the scene's
// asset slots).
std::string FileName(const json& value, const std::string& where)
{
    const std::string name = Text(value, where);
    if (name.empty() || name.find_first_of("\\/") != std::string::npos || name == "." || name == "..")
        throw SceneError(where + " must be a plain file name");
    return name;
}

std::u16string Wide(const std::string& utf8)
{
    return platform::Utf8ToUtf16(utf8);
}

void Save(const CGFXFileWriter& writer, const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!writer.Save(path))
        throw SceneError("cannot write " + path.string());
}

void WriteTerrain(const json& terrain, const std::filesystem::path& path)
{
    const int width = Int(Member(terrain, "width", "terrain"), "terrain.width", 1, 4096);
    const int height = Int(Member(terrain, "height", "terrain"), "terrain.height", 1, 4096);
    const std::string texture =
        terrain.contains("texture") ? FileName(terrain.at("texture"), "terrain.texture") : "";
    CGFXFileWriter writer(gfxfile::kTerrainTag);
    writer.WriteInt(width);
    writer.WriteInt(height);
    // Every cell names the ground texture; the engine takes the first and draws one quad.
    for (int i = 0; i < width * height; ++i) {
        if (texture.empty()) {
            writer.WriteInt(1);
            writer.WriteInt(0);
            writer.WriteInt(0);
        } else {
            writer.WriteInt(0);
            writer.WriteText(Wide(texture));
        }
    }
    Save(writer, path);
}

void WriteParticles(const json& particles, const std::filesystem::path& path)
{
    const json& systems = particles.value("systems", json::array());
    if (!systems.is_array())
        throw SceneError("particles.systems must be a list");
    CGFXFileWriter writer(gfxfile::kParticleTag);
    writer.WriteInt(static_cast<std::int32_t>(systems.size()));
    for (std::size_t i = 0; i < systems.size(); ++i) {
        const std::string where = "particles.systems[" + std::to_string(i) + "]";
        writer.WriteFileName(Wide(Text(Member(systems[i], "name", where), where + ".name")));
        const int columns = Int(Member(systems[i], "columns", where), where + ".columns", 1, 1000);
        // Cleared cells (0, 0, 0, -1, 0), 50 to a column.
        std::vector<std::uint8_t> block;
        for (int cell = 0; cell < columns * 50; ++cell) {
            const std::int32_t words[5] = {0, 0, 0, -1, 0};
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(words);
            block.insert(block.end(), bytes, bytes + sizeof words);
        }
        writer.WriteBytes(block);
    }
    Save(writer, path);
}

D3DLIGHT9 LightRecord(const json& light, const std::string& where)
{
    static const std::pair<const char*, D3DLIGHTTYPE> kTypes[] = {
        {"point", D3DLIGHT_POINT}, {"spot", D3DLIGHT_SPOT}, {"directional", D3DLIGHT_DIRECTIONAL}};
    const std::string type = Text(Member(light, "type", where), where + ".type");
    D3DLIGHT9 record;
    bool known = false;
    for (const auto& [name, value] : kTypes)
        if (type == name) {
            record.Type = value;
            known = true;
        }
    if (!known)
        throw SceneError(where + ".type must be point, spot or directional");
    record.Diffuse = Colour(light, "diffuse", where, {1, 1, 1, 1});
    record.Specular = Colour(light, "specular", where, {0, 0, 0, 0});
    record.Ambient = Colour(light, "ambient", where, {0, 0, 0, 0});
    record.Position = Vector(Member(light, "position", where), where + ".position");
    record.Direction = light.contains("direction") ? Vector(light.at("direction"), where + ".direction")
                                                   : D3DXVECTOR3(0, -1, 0);
    record.Range = light.contains("range") ? Float(light.at("range"), where + ".range") : 10.0f;
    record.Falloff = light.contains("falloff") ? Float(light.at("falloff"), where + ".falloff") : 1.0f;
    if (light.contains("attenuation")) {
        const std::vector<float> a = Floats(light.at("attenuation"), 3, where + ".attenuation");
        record.Attenuation0 = a[0];
        record.Attenuation1 = a[1];
        record.Attenuation2 = a[2];
    } else {
        record.Attenuation0 = 1.0f;
    }
    record.Theta = light.contains("theta") ? Float(light.at("theta"), where + ".theta") : 0.5f;
    record.Phi = light.contains("phi") ? Float(light.at("phi"), where + ".phi") : 1.0f;
    return record;
}

void WriteLights(const json& lights, const std::filesystem::path& path)
{
    const json& list = lights.value("lights", json::array());
    if (!list.is_array())
        throw SceneError("lights.lights must be a list");
    const int tableSize = lights.contains("tableSize")
                              ? Int(lights.at("tableSize"), "lights.tableSize", 0, 4096)
                              : static_cast<int>(list.size());
    if (static_cast<std::size_t>(tableSize) < list.size())
        throw SceneError("lights.tableSize must hold every light");
    CGFXFileWriter writer(gfxfile::kLightTag);
    writer.WriteInt(tableSize);
    writer.WriteInt(static_cast<std::int32_t>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "lights.lights[" + std::to_string(i) + "]";
        writer.WriteInt(list[i].contains("enabled") ? Int(list[i].at("enabled"), where + ".enabled", 0, 1)
                                                    : 1);
        writer.WriteText(Wide(Text(Member(list[i], "name", where), where + ".name")));
        const D3DLIGHT9 record = LightRecord(list[i], where);
        std::uint8_t bytes[sizeof record];
        std::memcpy(bytes, &record, sizeof bytes);
        writer.WriteBytes(bytes);
    }
    Save(writer, path);
}

struct Names
{
    std::string scene, terrain, particles, lights;
};

Names FileNames(const json& source)
{
    const std::string name = Text(Member(source, "name", "city"), "city.name");
    if (name.empty() || name.find_first_of("\\/") != std::string::npos || name == "." || name == "..")
        throw SceneError("city.name must be a plain name");
    auto file = [&](const char* part, const char* extension) {
        const json& object = source.value(part, json::object());
        return object.contains("file") ? FileName(object.at("file"), std::string(part) + ".file")
                                       : name + extension;
    };
    return {name + ".dms", file("terrain", ".map"), file("particles", ".par"), file("lights", ".lgt")};
}

} // namespace

std::vector<std::string> SceneOutputs(const json& source)
{
    const Names names = FileNames(source);
    // The terrain map lies in "Terrain" (folder slot 16); particles and lights in the city folder.
    return {names.scene, "Terrain/" + names.terrain, names.particles, names.lights};
}

void WriteScene(const json& source, const std::filesystem::path& cityFolder)
{
    if (!source.is_object())
        throw SceneError("city must be an object");
    for (const auto& [key, value] : source.items()) {
        static const char* kKeys[] = {"name", "info",    "treeDepth", "min",
                                      "max",  "terrain", "particles", "lights"};
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }) ==
            std::end(kKeys))
            throw SceneError("city." + key + " is not a part of a city scene");
    }
    const Names names = FileNames(source);
    const int depth = source.contains("treeDepth") ? Int(source.at("treeDepth"), "city.treeDepth", 0, 8) : 3;
    const D3DXVECTOR3 lo = Vector(Member(source, "min", "city"), "city.min");
    const D3DXVECTOR3 hi = Vector(Member(source, "max", "city"), "city.max");

    WriteTerrain(Member(source, "terrain", "city"), cityFolder / "Terrain" / names.terrain);
    WriteParticles(source.value("particles", json::object()), cityFolder / names.particles);
    WriteLights(source.value("lights", json::object()), cityFolder / names.lights);

    CGFXFileWriter scene(gfxfile::kSceneTag);
    scene.WriteText(Wide(Text(Member(source, "name", "city"), "city.name")));
    scene.WriteText(Wide(source.contains("info") ? Text(source.at("info"), "city.info") : std::string()));
    scene.WriteInt(depth);
    scene.WriteVector(lo);
    scene.WriteVector(hi);
    scene.WriteFileName(Wide(names.terrain));
    scene.WriteFileName(Wide(names.particles));
    scene.WriteFileName(Wide(names.lights));
    // Meshes and placed objects come with the mesh files; until then the city has none.
    scene.WriteInt(0);
    scene.WriteInt(0);
    Save(scene, cityFolder / names.scene);
}
