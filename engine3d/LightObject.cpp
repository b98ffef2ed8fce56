// Light objects.
#include "engine3d/LightObject.h"

#include "engine3d/LightManager.h"

// Ties a scene object to one light slot: SetMatrix passes moves on to the manager and the
// destructor frees the slot, so a non-null manager must outlive the object.
CLightObject::CLightObject(CLightManager* manager, int slot, CResource* model, const D3DXMATRIX& world)
    : CDataObject(kKindLight), manager_(manager), slot_(slot)
{
    SetResource(model);
    SetHighlight(true);
    SetShadowCaster(true);
    SetDetail(kDetail);
    PlaceModel(world);
}

CLightObject::~CLightObject()
{
    if (manager_ && slot_ >= 0)
        manager_->ReleaseSlot(slot_);
}

void CLightObject::SetMatrix(const D3DXMATRIX& matrix, bool apply)
{
    if (!apply)
        return;
    // PlaceModel does not report back to the manager, so SetLight can call it without a loop.
    PlaceModel(matrix);
    if (manager_ && slot_ >= 0)
        manager_->MoveLight(slot_, matrix);
}

void CLightObject::PlaceModel(const D3DXMATRIX& world)
{
    SetWorldOnly(world);
    UpdateBounds();
}
