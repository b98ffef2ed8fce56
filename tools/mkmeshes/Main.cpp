// mkmeshes: writes the sample city's models as text .x files and reads each back through the
// engine's own reader first, so that a file the game cannot load is never installed.
//
//   mkmeshes FOLDER      (writes every model into FOLDER, the city's "Res" folder)
//   mkmeshes --list      (prints the file names, one a line)
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "CityMeshes.h"
#include "engine3d/Excep.h"
#include "engine3d/FrameHierarchy.h"
#include "engine3d/XFile.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// Loads the text as the scene would: an animated model as a frame hierarchy, any other as one mesh.
void CheckLoads(const ModelFile& model)
{
    const std::u16string name = platform::Utf8ToUtf16(model.fileName);
    const CXFileData parsed = ParseXFile(model.text, name);
    if (model.animated) {
        CFrameHierarchy hierarchy;
        hierarchy.Load(parsed, name, nullptr);
    } else {
        LoadMeshFromX(parsed, name);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkmeshes FOLDER | mkmeshes --list\n");
        return 2;
    }
    const std::vector<ModelFile> models = CityModels();
    if (std::strcmp(argv[1], "--list") == 0) {
        for (const ModelFile& model : models)
            std::printf("%s\n", model.fileName.c_str());
        return 0;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const ModelFile& model : models) {
        try {
            CheckLoads(model);
        } catch (const CExcep& e) {
            std::fprintf(stderr, "mkmeshes: %s: %s\n", model.fileName.c_str(),
                         platform::Utf16ToUtf8(e.GetDescription()).c_str());
            return 1;
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(model.text.data());
        if (!platform::WriteWholeFileAtomically(folder / model.fileName, {bytes, model.text.size()})) {
            std::fprintf(stderr, "mkmeshes: cannot write %s\n", (folder / model.fileName).c_str());
            return 1;
        }
    }
    return 0;
}
