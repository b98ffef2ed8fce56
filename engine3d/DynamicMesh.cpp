// The animated mesh resource.
#include "engine3d/DynamicMesh.h"

#include "engine3d/DeviceSceneHost.h"
#include "engine3d/GFXFile.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/Singletons.h"

// Loads an animated mesh from its scene record and writes the record back. Load and Save both
// handle the CResource part first and the file name second, and that order must stay the same in
// both.
CDynamicMesh::CDynamicMesh()
{
    SetTypeAndBucket(kTypeDynamicMesh, kBucketDynamicMeshes);
}

int CDynamicMesh::Load(CGFXFileLoader& loader, const CGFXFilesStruct& files)
{
    CResource::Load(loader, files);
    fileText_ = loader.ReadFileName();
    std::u16string path = GetFileName(fileText_);
    files.BuildPath(path, 2, true);
    CDeviceSceneHost textures(*GetD3DDeviceSingleton());
    hierarchy_.Load(path, &textures);
    SetPath(path);
    const std::u16string name = GetFileName(fileText_);
    // Drops the last four characters; the length test keeps size() - 4 from wrapping around on
    // shorter names, which become empty.
    SetName(name.size() >= 4 ? name.substr(0, name.size() - 4) : std::u16string());
    return 1;
}

void CDynamicMesh::Save(CGFXFileWriter& writer, const CGFXFilesStruct& files) const
{
    CResource::Save(writer, files);
    writer.WriteFileName(fileText_);
}
