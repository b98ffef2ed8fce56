// The scene object that shows a light: the light's model, placed at the light and turned along
// its direction. Moving the object moves the light; deleting it switches the light off.
#pragma once

#include "engine3d/DataObject.h"
#include "engine3d/SceneHost.h"

class CLightManager;

class CLightObject : public CDataObject, public CLightBody
{
public:
    static constexpr float kDetail = 9.0f;

    // An object for the light in `slot` of the manager, showing the model at `world`.
    CLightObject(CLightManager* manager, int slot, CResource* model, const D3DXMATRIX& world);
    ~CLightObject() override;

    // With apply set: the matrix becomes the object's, and the light is moved to its origin and
    // turned along its +z axis. Without it nothing changes.
    void SetMatrix(const D3DXMATRIX& matrix, bool apply = true) override;
    // The light manager placed the model anew; the light itself stays.
    void PlaceModel(const D3DXMATRIX& world) override;

    int GetSlot() const { return slot_; }

private:
    CLightManager* manager_;
    int slot_;
};
