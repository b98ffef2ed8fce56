// The installed image registry.
#include "world/ImageRegistry.h"

namespace {
ImageRegistry* gRegistry = nullptr;
}

ImageRegistry* ImageRegistry::Installed()
{
    return gRegistry;
}

// A registry must uninstall itself before it dies, or this pointer dangles.
void ImageRegistry::Install(ImageRegistry* registry)
{
    gRegistry = registry;
}
