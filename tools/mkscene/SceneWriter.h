// Turns a city's JSON source into its tagged scene files: the scene (".dms") with its mesh records
// and placed objects (their custom data, flags, blinking and motion paths), the terrain map, the
// particle file and the light file, laid out in the city folder as the engine finds them. Objects
// and lights may stand for a row of copies ("repeat").
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A source error, with the JSON path of the value at fault ("lights.lights[1].type").
class SceneError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The files a source makes, relative to the city folder, with '/' separators.
std::vector<std::string> SceneOutputs(const nlohmann::json& source);

// Writes every file of the city into cityFolder ("GameData/Cities/Korv1" under the data root).
void WriteScene(const nlohmann::json& source, const std::filesystem::path& cityFolder);
