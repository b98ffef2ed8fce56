// The resource base.
#include "engine3d/Resource.h"

#include <new>

#include "engine3d/Excep.h"
#include "engine3d/GFXFile.h"
#include "engine3d/GFXFiles.h"

// Holds what drawable assets share: a world matrix that is loaded, saved and multiplied in place,
// an offset that adds up, and the batch of objects to draw. The constructor sets the identity
// matrix and reserves the first 50 batch entries. A failed batch allocation, here or in
// AddToBatch, surfaces as CExcep.
CResource::CResource()
{
    D3DXMatrixIdentity(&world_);
    try {
        batch_.reserve(kBatchStep);
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Cannot allocate batch buffer for a given Resource type", CExcep::kMemory,
                     u"CResource");
    }
}

int CResource::Load(CGFXFileLoader& loader, const CGFXFilesStruct&)
{
    loader.ReadMatrix(world_);
    return 1;
}

void CResource::Save(CGFXFileWriter& writer, const CGFXFilesStruct&) const
{
    writer.WriteMatrix(world_);
}

void CResource::Transform(const D3DXMATRIX& m)
{
    D3DXMatrixMultiply(&world_, &world_, &m);
}

void CResource::AddOffset(float x, float y, float z, float w)
{
    offset_[0] += x;
    offset_[1] += y;
    offset_[2] += z;
    offset_[3] += w;
}

void CResource::ResetMatrix()
{
    D3DXMatrixIdentity(&world_);
}

void CResource::AddToBatch(CDataObject* item)
{
    try {
        // A full batch grows by 50 entries, 50 to 100 to 150, not by push_back's own growth.
        if (batch_.size() == batch_.capacity())
            batch_.reserve(batch_.capacity() + kBatchStep);
        batch_.push_back(item);
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Cannot resize batch buffer for a given Resource type", CExcep::kMemory, u"CResource");
    }
}

void CResource::SetPath(std::u16string_view path)
{
    path_ = path.substr(0, kMaxGfxPath);
}
