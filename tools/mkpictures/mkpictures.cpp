// mkpictures: draws the sample game's pictures with Cairo and writes them as PNG files under the
// game paths they are loaded by (".pic" files are PNG inside).
//
//   mkpictures OUTDIR [NAME...]     (no NAME: every picture; --list prints the names)
//
// A dark city-night palette: deep blue-black grounds, warm window lights, brass and amber accents.
// Each group of pictures lives in a file of its own and adds its recipes below.
#include "DdsFile.h"
#include "PictureKit.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace pictures;

namespace {

const std::vector<PictureRecipe>& Recipes()
{
    static const std::vector<PictureRecipe> recipes = [] {
        std::vector<PictureRecipe> listed;
        AddBasicPictures(listed);
        AddCardTablePictures(listed);
        AddGameFramePictures(listed);
        AddNewspaperPictures(listed);
        AddTutorialPictures(listed);
        AddLedgerPagePictures(listed);
        AddWorldPictures(listed);
        AddFrontEndPictures(listed);
        AddDirectoryPictures(listed);
        AddGangWarPictures(listed);
        AddCityMapPictures(listed);
        AddCityPictures(listed);
        AddTalkPictures(listed);
        return listed;
    }();
    return recipes;
}

bool Draw(const PictureRecipe& recipe, const std::filesystem::path& out)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, recipe.width, recipe.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    recipe.draw(cr, recipe.width, recipe.height);
    cairo_destroy(cr);
    const std::filesystem::path path = out / recipe.path;
    std::filesystem::create_directories(path.parent_path());
    const bool ok = path.extension() == ".dds"
                        ? WriteDds(surface, path)
                        : cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "mkpictures: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto& recipe : Recipes())
            std::printf("%s\n", recipe.path);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkpictures OUTDIR [NAME...] | --list\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    int failures = 0;
    int drawn = 0;
    for (const auto& recipe : Recipes()) {
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], recipe.path) == 0;
        if (!wanted)
            continue;
        ++drawn;
        if (!Draw(recipe, out))
            ++failures;
    }
    if (drawn == 0 && argc > 2) {
        std::fprintf(stderr, "mkpictures: no such picture\n");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
