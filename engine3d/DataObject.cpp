// Scene data objects: their record and their bounds.
#include "engine3d/DataObject.h"

#include "engine3d/FrameHierarchy.h"
#include "engine3d/GFXFile.h"
#include "engine3d/MeshShape.h"
#include "engine3d/Resource.h"

CDataObject::CDataObject() : CDataObject(kKindData) {}

// The identity matrix gives an object that was never loaded a usable place at the origin.
CDataObject::CDataObject(std::int32_t kind) : kind_(kind)
{
    D3DXMatrixIdentity(&world_);
}

CDataObject::~CDataObject() = default;

// The second argument has no effect here. The object is not inserted into the quad tree anew, so
// its nodes stay as they were.
void CDataObject::SetMatrix(const D3DXMATRIX& matrix, bool)
{
    world_ = matrix;
    UpdateBounds();
}

void CDataObject::Load(CGFXFileLoader& loader)
{
    std::u16string name = loader.ReadText();
    const std::int32_t id = loader.ReadInt();
    std::u16string custom = loader.ReadText();
    SetName(name);
    SetId(id);
    // Parse throws on a key without a value; the name and id are then set, but the matrix and all
    // that follows are unread.
    GetCustomData().Parse(std::u16string_view(custom));

    loader.ReadMatrix(world_);
    // The stored box is replaced by the resource's box under the matrix once the resource is known.
    loader.ReadVector(worldBox_.min);
    loader.ReadVector(worldBox_.max);
    resourceName_ = loader.ReadText();

    // These reads follow the file's order, which differs from that of the members, so they must
    // not be rearranged.
    unusedWord_ = loader.ReadInt();
    noPick_ = loader.ReadInt();
    highlight_ = loader.ReadInt();
    shadowCaster_ = loader.ReadInt();
    firstPassShadow_ = loader.ReadInt();
    pass0_ = loader.ReadInt();
    detail_ = loader.ReadFloat();
    pass3_ = loader.ReadInt();
    animated_ = loader.ReadInt();
    pathFlag_ = loader.ReadInt();
    animationTime_ = loader.ReadFloat();
    onDuration_ = loader.ReadFloat();
    shown_ = loader.ReadInt();
    offDuration_ = loader.ReadFloat();
    offTime_ = loader.ReadFloat();
    // The path is in the record only when the flag is set; reading it otherwise would consume
    // bytes of the next record.
    if (pathFlag_)
        path_.Load(loader);
}

void CDataObject::UpdateBounds()
{
    worldBox_ = CBoundingBox();
    if (resource_) {
        if (resource_->GetType() == CResource::kTypeMesh) {
            // The box is moved by the same matrix the object is drawn and picked with.
            if (const auto* shape = dynamic_cast<const CMeshShape*>(resource_)) {
                // Starts from the local box each time, so repeated calls do not pile up
                // transforms.
                shape->GetLocalBox(worldBox_.min, worldBox_.max);
                worldBox_.TransformBy(world_);
            }
        } else if (resource_->GetType() == CResource::kTypeDynamicMesh) {
            if (auto* hierarchy = static_cast<CFrameHierarchy*>(resource_->GetD3DObject())) {
                // Poses the resource's shared hierarchy, so the bounds must be read before another
                // object poses it.
                hierarchy->SetTime(animationTime_, world_);
                worldBox_.min = hierarchy->GetBoundsMin();
                worldBox_.max = hierarchy->GetBoundsMax();
            }
        }
    }
    debugBox_ = worldBox_;
}
