// The renderer: queueing and the frame.
#include "engine3d/Renderer.h"

#include "engine3d/DataObject.h"
#include "engine3d/GeoMap.h"
#include "engine3d/Resource.h"

CRenderer::CRenderer()
{
    D3DXMatrixIdentity(&world_);
}

CRenderer::~CRenderer() = default;

void CRenderer::SetWorld(const D3DXMATRIX& world)
{
    world_ = world;
}

void CRenderer::DrawMesh(CResource& mesh, CDataObject* object, bool shadow)
{
    if (queueMode_) {
        if (object)
            object->SetPass(object->IsPass0()   ? CDataObject::kPassDecal
                            : object->IsPass3() ? CDataObject::kPassLast
                                                : CDataObject::kPassNormal);
        queue_.Submit(&mesh, object, frame_);
        return;
    }
}

void CRenderer::DrawDynamicMesh(CResource& mesh, CDataObject* object, bool shadow)
{
    if (queueMode_) {
        if (object)
            object->SetPass(CDataObject::kPassAnimated);
        queue_.Submit(&mesh, object, frame_);
        return;
    }
}

void CRenderer::DrawTerrain(CTerrainCell& cell)
{
    if (queueMode_) {
        queue_.Submit(&cell, nullptr, frame_);
        return;
    }
}

void CRenderer::DrawLineBox(const CBoundingBox& box)
{
    if (queueMode_)
        boxes_.push_back(box);
}
