// Pictures of game objects by path and identifier. The 2D graphics engine implements it and
// installs itself while it lives; tests install a fake.
#pragma once

#include <string>
#include <string_view>

class ImageRegistry
{
public:
    virtual ~ImageRegistry() = default;

    // The identifier of the picture at the path, loading it on first use; the same path gives the
    // same identifier. Throws Exception when the picture cannot be read.
    virtual int LoadImage(std::u16string_view path) = 0;
    // The path under which an identifier was loaded; empty for an unknown identifier.
    virtual std::u16string ImagePath(int id) const = 0;

    // The installed registry, none before the graphics engine exists (pictures then stay -1).
    static ImageRegistry* Installed();
    // Installs a registry (none uninstalls). The caller keeps ownership.
    static void Install(ImageRegistry* registry);
};
