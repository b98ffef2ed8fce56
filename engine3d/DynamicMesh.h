// An animated mesh resource: the frame hierarchy of an ".x" file, posed per object and drawn by
// the renderer as last posed.
#pragma once

#include <string>

#include "engine3d/FrameHierarchy.h"
#include "engine3d/MeshShape.h"
#include "engine3d/Resource.h"

class CDynamicMesh : public CResource, public CHierarchyShape
{
public:
    CDynamicMesh();

    // The scene record: 'M' world matrix and 'l' file (folder slot 2 under the root); the
    // hierarchy loads with its textures on the D3D device singleton. A missing or malformed file
    // throws CFileExcep, a missing texture CExcep code 5. Returns 1.
    int Load(CGFXFileLoader& loader, const CGFXFilesStruct& files) override;
    void Save(CGFXFileWriter& writer, const CGFXFilesStruct& files) const override;

    // Not a device object: the hierarchy (CFrameHierarchy).
    void* GetD3DObject() override { return &hierarchy_; }
    CFrameHierarchy& GetHierarchy() { return hierarchy_; }
    void DrawHierarchy(platform::gfx::Device& device) override { hierarchy_.Draw(device); }

private:
    CFrameHierarchy hierarchy_;
    std::u16string fileText_;
};
