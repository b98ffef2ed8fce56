// mkscene: writes a city's scene files from its JSON source.
//
//   mkscene SOURCE.json CITY_FOLDER
//   mkscene --outputs SOURCE.json      (lists the files it would write, one a line)
//
// Writes NAME.dms, Terrain/NAME.map, NAME.par and NAME.lgt (or the file names the source gives)
// into CITY_FOLDER. A source error names the JSON path of the value at fault.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/Exception.h"
#include "tools/mkscene/SceneWriter.h"

namespace {

nlohmann::json ReadSource(const char* path)
{
    std::ifstream in(path);
    if (!in)
        throw SceneError("cannot be read");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& error) {
        throw SceneError(error.what());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool listOnly = argc == 3 && std::strcmp(argv[1], "--outputs") == 0;
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkscene SOURCE.json CITY_FOLDER | mkscene --outputs SOURCE.json\n");
        return 2;
    }
    const char* sourcePath = listOnly ? argv[2] : argv[1];
    try {
        const nlohmann::json source = ReadSource(sourcePath);
        if (listOnly) {
            for (const std::string& file : SceneOutputs(source))
                std::printf("%s\n", file.c_str());
            return 0;
        }
        WriteScene(source, argv[2]);
    } catch (const SceneError& error) {
        std::fprintf(stderr, "%s: %s\n", sourcePath, error.what());
        return 1;
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s: %s\n", sourcePath, error.Summary().c_str());
        return 1;
    }
    return 0;
}
