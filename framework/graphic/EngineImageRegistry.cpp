// Game objects' pictures through the graphics engine.
#include "framework/graphic/EngineImageRegistry.h"

#include "framework/graphic/Engine.h"

namespace graphic {

int EngineImageRegistry::LoadImage(std::u16string_view path)
{
    return engine_.LoadImage(path, false);
}

std::u16string EngineImageRegistry::ImagePath(int id) const
{
    const ImageRecord* image = engine_.GetImage(id);
    return image ? image->path : std::u16string();
}

} // namespace graphic
