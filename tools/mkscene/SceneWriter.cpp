// The city-scene writer: JSON in, tagged binary files out.
#include "tools/mkscene/SceneWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <set>

#include "engine3d/D3DTypes.h"
#include "engine3d/GFXFile.h"
#include "engine3d/GFXFiles.h"
#include "platform/Text.h"
#include "tools/mkscene/PathKeys.h"

using nlohmann::json;

namespace {

// Fetches a required member as a reference into the given JSON, so the result lives only as long
// as that object. A value that is not an object is reported the same way as an absent key, for
// example "city.name is missing".
const json& Member(const json& object, const std::string& key, const std::string& where)
{
    if (!object.is_object() || !object.contains(key))
        throw SceneError(where + "." + key + " is missing");
    return object.at(key);
}

int Int(const json& value, const std::string& where, int lo = INT32_MIN, int hi = INT32_MAX)
{
    // A JSON 3.0 is parsed as a floating-point number and is refused here, even though its value
    // is whole.
    if (!value.is_number_integer())
        throw SceneError(where + " must be an integer");
    const auto n = value.get<long long>();
    // The range is checked on the wide type before the cast, so 3000000000 raises an error instead
    // of wrapping to a negative int.
    if (n < lo || n > hi)
        throw SceneError(where + " must lie in " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int>(n);
}

float Float(const json& value, const std::string& where)
{
    // Whole numbers pass as well, so a source may write 5 where 5.0 is meant.
    if (!value.is_number())
        throw SceneError(where + " must be a number");
    return value.get<float>();
}

std::vector<float> Floats(const json& value, std::size_t count, const std::string& where)
{
    // The count must match exactly: a missing or an extra number is an error. Once the length is
    // right, a bad element is reported with its own index, such as "city.min[1]".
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
    // Only an absent colour takes the fallback. One that is present must give all four numbers in
    // the order r, g, b, a, because no channel is filled in on its own.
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
    // These names are joined to the output folders and also stored in the scene, so both kinds of
    // slash are refused on every platform. The two dot names contain no slash but denote folders,
    // so they need tests of their own.
    if (name.empty() || name.find_first_of("\\/") != std::string::npos || name == "." || name == "..")
        throw SceneError(where + " must be a plain file name");
    return name;
}

// Entries with "repeat": {"count": n, "step": [dx, dy, dz]} stand for n copies named name_1 ..
// name_n, each moved by one more step; `place` names the member that holds the position.
json Expand(const json& list, const std::string& where, const char* place)
{
    if (!list.is_array())
        throw SceneError(where + " must be a list");
    json out = json::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        // Entries without "repeat" pass through untouched, even ones that are not objects, so it
        // is left to the caller to reject those. Copies take the place of their source entry,
        // which keeps the list in source order.
        if (!list[i].is_object() || !list[i].contains("repeat")) {
            out.push_back(list[i]);
            continue;
        }
        const json& repeat = list[i].at("repeat");
        const int count = Int(Member(repeat, "count", at + ".repeat"), at + ".repeat.count", 1, 1000);
        const D3DXVECTOR3 step = Vector(Member(repeat, "step", at + ".repeat"), at + ".repeat.step");
        const std::string name = Text(Member(list[i], "name", at), at + ".name");
        std::vector<float> origin;
        const json& position = Member(list[i], place, at);
        // Two numbers mean x and z on the ground. They are widened to three here because the step
        // has a y part, so a copy's position is a triple whatever form the source used.
        if (position.is_array() && position.size() == 2) {
            const std::vector<float> xz = Floats(position, 2, at + "." + place);
            origin = {xz[0], 0.0f, xz[1]};
        } else {
            origin = Floats(position, 3, at + "." + place);
        }
        for (int k = 0; k < count; ++k) {
            json copy = list[i];
            copy.erase("repeat");
            // Copies count from 1 while the offset counts from 0, so the first copy stands at the
            // original place. With name "lamp", at [5, 2], count 3 and step [10, 0, 0], lamp_1 is
            // at [5, 0, 2], lamp_2 at [15, 0, 2] and lamp_3 at [25, 0, 2]. All other members are
            // copied unchanged.
            copy["name"] = name + "_" + std::to_string(k + 1);
            // Each offset is a multiple of the step, not a running sum, so rounding errors do not
            // build up along a long row.
            const float f = static_cast<float>(k);
            copy[place] = {origin[0] + f * step.x, origin[1] + f * step.y, origin[2] + f * step.z};
            out.push_back(copy);
        }
    }
    return out;
}

// JSON strings are UTF-8, while the text calls of the writer are given UTF-16, so names and texts
// go through here on their way into a file.
std::u16string Wide(const std::string& utf8)
{
    return platform::Utf8ToUtf16(utf8);
}

void Save(const CGFXFileWriter& writer, const std::filesystem::path& path)
{
    std::error_code ec;
    // The error code is not looked at: an existing folder is no error, and a folder that could not
    // be made shows up as the failed save below.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!writer.Save(path))
        throw SceneError("cannot write " + path.string());
}

void WriteTerrain(const json& terrain, const std::filesystem::path& path)
{
    // With both sides limited to 4096 there are at most 16,777,216 cells, so the product in the
    // loop below stays well within an int.
    const int width = Int(Member(terrain, "width", "terrain"), "terrain.width", 1, 4096);
    const int height = Int(Member(terrain, "height", "terrain"), "terrain.height", 1, 4096);
    const std::string texture =
        terrain.contains("texture") ? FileName(terrain.at("texture"), "terrain.texture") : "";
    CGFXFileWriter writer(gfxfile::kTerrainTag);
    writer.WriteInt(width);
    writer.WriteInt(height);
    // Every cell names the ground texture; the engine takes the first and draws one quad.
    for (int i = 0; i < width * height; ++i) {
        // A cell has two forms, told apart by its first integer: 1 is followed by two more
        // integers, 0 by the texture name. A reader has to branch on it, as the two differ in
        // length.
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
    // The count comes before the systems, so it must equal the number of records the loop writes.
    // With no systems the file is just its tag and a 0.
    writer.WriteInt(static_cast<std::int32_t>(systems.size()));
    for (std::size_t i = 0; i < systems.size(); ++i) {
        const std::string where = "particles.systems[" + std::to_string(i) + "]";
        writer.WriteFileName(Wide(Text(Member(systems[i], "name", where), where + ".name")));
        // The column count sets the size of the block and is not written as a field of its own
        // here. A cell is five 32-bit words, or 20 bytes, so 3 columns give 150 cells and 3000
        // bytes.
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

// Builds the Direct3D structure that WriteLights stores as raw bytes. Type and position are
// required for every kind of light, so even a directional one must give a position; other members
// may be left out.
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
    // The match is exact and case-sensitive, so "Point" ends here too.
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
        // The constant, linear and quadratic terms of Direct3D's falloff, 1 / (a0 + a1*d +
        // a2*d*d). With [1, 0, 0.5], a light at distance 2 keeps 1 / (1 + 0 + 2), a third of its
        // strength.
        const std::vector<float> a = Floats(light.at("attenuation"), 3, where + ".attenuation");
        record.Attenuation0 = a[0];
        record.Attenuation1 = a[1];
        record.Attenuation2 = a[2];
    } else {
        record.Attenuation0 = 1.0f;
    }
    // Theta is the inner and phi the outer cone angle of a spot light. Both are stored as given,
    // in radians as Direct3D takes them, unlike an object's "turn", which is in degrees.
    record.Theta = light.contains("theta") ? Float(light.at("theta"), where + ".theta") : 0.5f;
    record.Phi = light.contains("phi") ? Float(light.at("phi"), where + ".phi") : 1.0f;
    return record;
}

void WriteLights(const json& lights, const std::filesystem::path& path)
{
    // Repeats are expanded first, so the default table size, the stored count and the indices in
    // later error messages all refer to single lights, copies included.
    const json list = Expand(lights.value("lights", json::array()), "lights.lights", "position");
    const int tableSize = lights.contains("tableSize")
                              ? Int(lights.at("tableSize"), "lights.tableSize", 0, 4096)
                              : static_cast<int>(list.size());
    // The table may be larger than the list but not smaller. With tableSize 8 and three lights the
    // file holds 8, then 3, then three records; nothing is written for the unused places.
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
        // The record is stored as its memory image, so the file depends on the size, member order
        // and byte order of D3DLIGHT9. Changing that structure changes the file format.
        std::uint8_t bytes[sizeof record];
        std::memcpy(bytes, &record, sizeof bytes);
        writer.WriteBytes(bytes);
    }
    Save(writer, path);
}

// A name the engine keeps as one token: plain, no folder, no separator of custom data.
std::string PlainName(const json& value, const std::string& where)
{
    const std::string name = Text(value, where);
    // Stricter than FileName: a colon, an equals sign, a tab or a line break is refused as well,
    // since those characters separate keys and values in custom data.
    if (name.empty() || name.find_first_of("\\/:=\t\n\r") != std::string::npos || name == "." || name == "..")
        throw SceneError(where + " must be a plain name");
    return name;
}

// Mesh records: each model is a text .x file in the resource folder, named NAME.res, which the
// engine names NAME again.
std::set<std::string> WriteResources(CGFXFileWriter& scene, const json& list)
{
    if (!list.is_array())
        throw SceneError("resources must be a list");
    // Collects the bare names, without ".res". WriteObjects uses the set to check that each object
    // refers to a mesh recorded here.
    std::set<std::string> names;
    scene.WriteInt(static_cast<std::int32_t>(list.size()));
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "resources[" + std::to_string(i) + "]";
        const std::string name = PlainName(Member(list[i], "name", where), where + ".name");
        // insert reports false when the name is already in the set, so one lookup both records the
        // name and finds the duplicate.
        if (!names.insert(name).second)
            throw SceneError(where + ".name " + name + " is given twice");
        const bool animated = list[i].value("animated", false);
        // This number goes with the length of the record: an animated one (14) ends after the file
        // name, while a static one (1) goes on with two integers and a material. The early
        // continue below must stay in step with it.
        scene.WriteInt(animated ? 14 : 1);
        scene.WriteMatrix(identity);
        scene.WriteFileName(Wide(name + ".res"));
        if (animated)
            continue;
        scene.WriteInt(0);
        scene.WriteInt(0);
        // The record material, white: the map draws its meshes unlit from their textures.
        D3DMATERIAL9 material{};
        material.Diffuse = {1, 1, 1, 1};
        material.Ambient = {1, 1, 1, 1};
        material.Specular = {0, 0, 0, 1};
        material.Emissive = {0, 0, 0, 1};
        material.Power = 1.0f;
        // Like the lights, the material is stored as its memory image, so the layout of
        // D3DMATERIAL9 is part of the file format.
        std::uint8_t bytes[sizeof material];
        std::memcpy(bytes, &material, sizeof bytes);
        scene.WriteBytes(bytes);
    }
    return names;
}

// The custom data of an object: one "Key=Value" line per member, in the source's order.
std::string CustomDataText(const json& data, const std::string& where)
{
    if (!data.is_object())
        throw SceneError(where + " must be an object of texts");
    std::string text;
    // nlohmann::json keeps object members sorted by key, so {"Type": "shop", "Name": "Bar"} gives
    // "Name=Bar" and then "Type=shop". An empty object gives an empty text, which WriteObjects
    // treats like no data at all.
    for (const auto& [key, value] : data.items()) {
        const std::string v = Text(value, where + "." + key);
        // Keys and values are written without escaping, so a separator inside either would split
        // the line in the wrong place. A value such as "12:30" is therefore refused, and so is an
        // empty one. Numbers have to be given as texts.
        if (key.empty() || key.find_first_of(":=\t\n\r") != std::string::npos || v.empty() ||
            v.find_first_of(":=\t\n\r") != std::string::npos)
            throw SceneError(where + "." + key + " must be a key and a value without separators");
        text += key + "=" + v + "\n";
    }
    return text;
}

D3DXMATRIX Placement(const json& object, const std::string& where)
{
    const json& at = Member(object, "at", where);
    D3DXVECTOR3 position;
    // Two numbers are x and z with the object standing at height 0; three give the height as well.
    if (at.is_array() && at.size() == 2) {
        const std::vector<float> xz = Floats(at, 2, where + ".at");
        position = D3DXVECTOR3(xz[0], 0, xz[1]);
    } else {
        position = Vector(at, where + ".at");
    }
    const float turn = object.contains("turn") ? Float(object.at("turn"), where + ".turn") : 0.0f;
    D3DXMATRIX rotation, translation, world;
    // "turn" is in degrees about the vertical axis. A turn of 90 points the model's +z along +x,
    // the same sense as Heading gives to path keys.
    D3DXMatrixRotationY(&rotation, turn * static_cast<float>(M_PI) / 180.0f);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    // D3DX matrices apply from left to right, so the object turns about its own origin and is then
    // moved. In the other order an object at [10, 0] with turn 90 would swing round the world's
    // origin and end up at x 0, z -10.
    D3DXMatrixMultiply(&world, &rotation, &translation);
    return world;
}

void WritePath(CGFXFileWriter& scene, const json& path, const std::string& where)
{
    const json& loop = Member(path, "loop", where);
    if (!loop.is_array())
        throw SceneError(where + ".loop must be a list of corners");
    std::vector<D3DXVECTOR2> corners;
    // Each corner is an (x, z) pair; the whole path shares one height, taken from "y". The number
    // of corners is checked in LoopKeys, not here.
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const std::vector<float> xz = Floats(loop[i], 2, where + ".loop[" + std::to_string(i) + "]");
        corners.emplace_back(xz[0], xz[1]);
    }
    const float y = path.contains("y") ? Float(path.at("y"), where + ".y") : 0.0f;
    std::vector<PathKey> keys;
    // LoopKeys knows nothing of the JSON, so its complaint is thrown again with the path of the
    // source value in front. A SceneError from Member or Float is a runtime_error, not an
    // invalid_argument, and passes through unchanged.
    try {
        keys = LoopKeys(corners, y, Float(Member(path, "corner", where), where + ".corner"));
    } catch (const std::invalid_argument& e) {
        throw SceneError(where + ": " + e.what());
    }
    // A loop of n corners yields 2n + 1 keys, the last at the position of the first. A square with
    // sides of 10 and a corner radius of 2 gives 9 keys: length 0 first, then straight runs of 6
    // alternating with curves of about 3.14.
    scene.WriteInt(static_cast<std::int32_t>(keys.size()));
    for (const PathKey& key : keys) {
        scene.WriteFloat(key.rotation.x);
        scene.WriteFloat(key.rotation.y);
        scene.WriteFloat(key.rotation.z);
        scene.WriteFloat(key.rotation.w);
        scene.WriteVector(key.position);
        scene.WriteVector(key.tangent);
        scene.WriteFloat(key.segmentLength);
        scene.WriteInt(key.linear ? 1 : 0);
    }
    // These three values close every path block. They take up room even though they are zero, and
    // the next object's record starts right after them.
    scene.WriteInt(0);
    scene.WriteFloat(0.0f);
    scene.WriteFloat(0.0f);
}

bool Flag(const json& object, const char* key, bool fallback, const std::string& where)
{
    if (!object.contains(key))
        return fallback;
    // Only JSON true and false are accepted. A 1 or the text "true" is an error and does not fall
    // back to the default.
    if (!object.at(key).is_boolean())
        throw SceneError(where + "." + key + " must be true or false");
    return object.at(key).get<bool>();
}

// The placed objects. An object with custom data can be picked and is highlighted; every other
// one is scenery that clicks pass through.
void WriteObjects(CGFXFileWriter& scene, const json& source, const std::set<std::string>& resources)
{
    static const char* kKeys[] = {"name",   "id",       "data", "resource", "at",
                                  "turn",   "repeat",   "pass", "shadow",   "firstPassShadow",
                                  "detail", "animated", "on",   "off",      "shown",
                                  "path",   "pickable"};
    // Expanding first means that the stored count, the duplicate check and the numbering all see
    // the copies. Indices in the messages below are positions in the expanded list, which can
    // differ from those in the source.
    const json list = Expand(source, "objects", "at");
    scene.WriteInt(static_cast<std::int32_t>(list.size()));
    std::set<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& object = list[i];
        const std::string where = "objects[" + std::to_string(i) + "]";
        if (!object.is_object())
            throw SceneError(where + " must be an object");
        for (const auto& item : object.items()) {
            const std::string& key = item.key(); // a plain name: clang 14 cannot capture a binding
            // Unknown members are refused because most members are optional: a misspelt "shadow"
            // would otherwise just take its default without a word.
            if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }) ==
                std::end(kKeys))
                throw SceneError(where + "." + key + " is not a part of a scene object");
        }
        const std::string name = PlainName(Member(object, "name", where), where + ".name");
        // Generated names are checked too, so an object named "lamp_2" by hand clashes with the
        // second copy of a repeated "lamp".
        if (!names.insert(name).second)
            throw SceneError(where + ".name " + name + " is given twice");
        const std::string resource = Text(Member(object, "resource", where), where + ".resource");
        if (!resources.count(resource))
            throw SceneError(where + ".resource " + resource + " is not among the resources");
        const std::string data =
            object.contains("data") ? CustomDataText(object.at("data"), where + ".data") : std::string();
        // The pass is not stored as a number but as two separate flags further down: 0 sets the
        // first, 3 sets the second, and the default 1 leaves both at 0.
        const int pass = object.contains("pass") ? Int(object.at("pass"), where + ".pass", 0, 3) : 1;
        if (pass == 2)
            throw SceneError(where + ".pass must be 0, 1 or 3 (animated models draw in pass 2)");
        // Custom data only sets the default. An explicit "pickable" overrides it either way, and
        // the no-pick and highlight fields are both derived from this one value, so they are
        // always opposites.
        const bool pickable = Flag(object, "pickable", !data.empty(), where);
        const bool animated = Flag(object, "animated", false, where);
        const bool hasPath = object.contains("path");

        scene.WriteInt(1);
        scene.WriteText(Wide(name));
        // Without an "id" the object gets its place in the expanded list, counted from 1. Adding
        // an entry or lengthening a repeat therefore renumbers the objects after it that have no
        // id of their own.
        scene.WriteInt(object.contains("id") ? Int(object.at("id"), where + ".id") : static_cast<int>(i) + 1);
        scene.WriteText(Wide(data));
        scene.WriteMatrix(Placement(object, where));
        // The box is made again from the model when the scene loads.
        scene.WriteVector(D3DXVECTOR3(0, 0, 0));
        scene.WriteVector(D3DXVECTOR3(0, 0, 0));
        scene.WriteText(Wide(resource));
        scene.WriteInt(0);
        scene.WriteInt(pickable ? 0 : 1); // no-pick
        scene.WriteInt(pickable ? 1 : 0); // highlight
        scene.WriteInt(Flag(object, "shadow", false, where) ? 1 : 0);
        scene.WriteInt(Flag(object, "firstPassShadow", false, where) ? 1 : 0);
        scene.WriteInt(pass == 0 ? 1 : 0);
        scene.WriteFloat(object.contains("detail") ? Float(object.at("detail"), where + ".detail") : 5.0f);
        scene.WriteInt(pass == 3 ? 1 : 0);
        scene.WriteInt(animated ? 1 : 0);
        // Announces whether a path block follows the fixed fields. It must agree with the
        // condition on WritePath at the end of the loop, or a reader would lose its place in the
        // file.
        scene.WriteInt(hasPath ? 1 : 0);
        scene.WriteFloat(0.0f); // animation time
        scene.WriteFloat(object.contains("on") ? Float(object.at("on"), where + ".on") : -1.0f);
        scene.WriteInt(Flag(object, "shown", true, where) ? 1 : 0);
        scene.WriteFloat(object.contains("off") ? Float(object.at("off"), where + ".off") : 0.0f);
        scene.WriteFloat(0.0f); // off time
        if (hasPath)
            WritePath(scene, object.at("path"), where + ".path");
    }
}

// Bare file names without folders. FileNames fills them by position, so the order of the members
// matters.
struct Names
{
    std::string scene, terrain, particles, lights;
};

// Both SceneOutputs and WriteScene take their names from here, so the list of outputs and the
// files written agree.
Names FileNames(const json& source)
{
    const std::string name = Text(Member(source, "name", "city"), "city.name");
    if (name.empty() || name.find_first_of("\\/") != std::string::npos || name == "." || name == "..")
        throw SceneError("city.name must be a plain name");
    // A part's own "file" wins; otherwise the city's name gets the part's extension. A city
    // "Harbour" whose terrain gives no file name uses "Harbour.map".
    auto file = [&](const char* part, const char* extension) {
        const json& object = source.value(part, json::object());
        return object.contains("file") ? FileName(object.at("file"), std::string(part) + ".file")
                                       : name + extension;
    };
    return {name + ".dms", file("terrain", ".map"), file("particles", ".par"), file("lights", ".lgt")};
}

} // namespace

// Looks only at the names and writes nothing, so it can succeed on a source that WriteScene goes
// on to reject. The "Terrain/" prefix has to match the folder used there.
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
    for (const auto& item : source.items()) {
        const std::string& key = item.key();
        static const char* kKeys[] = {"name",    "info",      "treeDepth", "min",       "max",
                                      "terrain", "particles", "lights",    "resources", "objects"};
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }) ==
            std::end(kKeys))
            throw SceneError("city." + key + " is not a part of a city scene");
    }
    const Names names = FileNames(source);
    // The depth and both bounds are read before the first file is saved, so a mistake in them, or
    // in a name, stops the run with nothing written.
    const int depth = source.contains("treeDepth") ? Int(source.at("treeDepth"), "city.treeDepth", 0, 8) : 3;
    const D3DXVECTOR3 lo = Vector(Member(source, "min", "city"), "city.min");
    const D3DXVECTOR3 hi = Vector(Member(source, "max", "city"), "city.max");

    // The terrain is required. Particles and lights may be left out, but their files are still
    // written with zero counts, because the scene names them in any case. All three are saved
    // before the resources and objects are read, so an error in those comes after these files have
    // been replaced.
    WriteTerrain(Member(source, "terrain", "city"), cityFolder / "Terrain" / names.terrain);
    WriteParticles(source.value("particles", json::object()), cityFolder / names.particles);
    WriteLights(source.value("lights", json::object()), cityFolder / names.lights);

    CGFXFileWriter scene(gfxfile::kSceneTag);
    scene.WriteText(Wide(Text(Member(source, "name", "city"), "city.name")));
    scene.WriteText(Wide(source.contains("info") ? Text(source.at("info"), "city.info") : std::string()));
    scene.WriteInt(depth);
    scene.WriteVector(lo);
    scene.WriteVector(hi);
    // Only the plain name is stored, without "Terrain/", although the map is saved in that folder.
    scene.WriteFileName(Wide(names.terrain));
    scene.WriteFileName(Wide(names.particles));
    scene.WriteFileName(Wide(names.lights));
    // Mesh records must come before the objects, both for their order in the file and because
    // WriteObjects needs the finished set of names.
    const std::set<std::string> resources = WriteResources(scene, source.value("resources", json::array()));
    WriteObjects(scene, source.value("objects", json::array()), resources);
    // The scene is saved last, once the files it refers to are in place and every object has
    // passed its checks.
    Save(scene, cityFolder / names.scene);
}
