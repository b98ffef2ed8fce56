// The models of the sample city: each a text .x file in the city's resource folder, named with the
// four-character extension the scene's mesh records use (".res"), whose textures lie beside it.
#pragma once

#include <string>
#include <vector>

struct ModelFile
{
    std::string fileName; // "house_brick.res"
    std::string text;     // the .x text
    bool animated;        // a frame hierarchy the scene loads as an animated mesh
};

std::vector<ModelFile> CityModels();
