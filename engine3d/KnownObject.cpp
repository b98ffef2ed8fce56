// The city record of a scene file.
#include "engine3d/KnownObject.h"

#include "engine3d/GFXFile.h"

void CCityInfo::Read(CGFXFileLoader& loader)
{
    std::u16string name = loader.ReadText();
    std::u16string second = loader.ReadText();
    name_ = std::move(name);
    secondText_ = std::move(second);
}
