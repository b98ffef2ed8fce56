// Loading, drawing, animating and picking a city scene.
#include "engine3d/DMS.h"

#include <new>

#include "engine3d/DeviceSceneHost.h"
#include "engine3d/DynamicMesh.h"
#include "engine3d/Excep.h"
#include "engine3d/GFXFile.h"
#include "engine3d/LightObject.h"
#include "engine3d/Mesh.h"
#include "engine3d/MeshShape.h"
#include "engine3d/Renderer.h"
#include "engine3d/Singletons.h"

namespace {

// The smallest resource record (a type and a matrix) and the smallest object record (a type).
constexpr std::uint64_t kMinResourceBytes = 8 + 68;
constexpr std::uint64_t kMinObjectBytes = 8;

void Report(const CDMS::ProgressCallback& progress, int percent)
{
    if (progress)
        progress(percent);
}

// The default factory. ReadResources asks it only for the two mesh types and turns a null result
// into an exception.
std::unique_ptr<CResource> MakeResource(std::int32_t type)
{
    if (type == CResource::kTypeMesh)
        return std::make_unique<CMesh>();
    if (type == CResource::kTypeDynamicMesh)
        return std::make_unique<CDynamicMesh>();
    return nullptr;
}

std::u16string CompanionPath(std::u16string name, const CGFXFilesStruct& files, int slot)
{
    files.BuildPath(name, slot, true);
    return name;
}

} // namespace

// ---- the host the ground and the lights load through ----

void CDMS::Host::FindDrawingSide()
{
    // A drawing side given to the constructor wins, and the device host is made once. While there
    // is no device drawing_ stays null, so the next Load tries again.
    if (drawing_ || deviceHost_ || !HasSingleton(kSingletonD3DDevice))
        return;
    auto host = std::make_unique<CDeviceSceneHost>(*GetD3DDeviceSingleton());
    // The renderer is looked up when the border is placed, not here, so it may be registered after
    // the scene has found its device.
    host->SetFogBorderPlacer([](float width, float depth, float border) {
        if (HasSingleton(kSingletonRenderer))
            GetRendererSingleton()->PlaceFogBorder(width, depth, border);
    });
    // deviceHost_ owns the host; drawing_ only points at it, as it does at a drawing side passed
    // in.
    deviceHost_ = std::move(host);
    drawing_ = deviceHost_.get();
}

std::shared_ptr<CTexture> CDMS::Host::LoadTextureScaled(std::u16string_view path)
{
    return drawing_ ? drawing_->LoadTextureScaled(path) : nullptr;
}

void CDMS::Host::PlaceFogBorder(float width, float depth, float border)
{
    if (drawing_)
        drawing_->PlaceFogBorder(width, depth, border);
}

void CDMS::Host::SetDeviceLight(int slot, const D3DLIGHT9& light)
{
    if (drawing_)
        drawing_->SetDeviceLight(slot, light);
}

void CDMS::Host::EnableDeviceLight(int slot, bool enable)
{
    if (drawing_)
        drawing_->EnableDeviceLight(slot, enable);
}

std::unique_ptr<CResource> CDMS::Host::CreateLightModel(D3DLIGHTTYPE type)
{
    return drawing_ ? drawing_->CreateLightModel(type) : std::make_unique<CResource>();
}

// The light object goes through AddObject like any other, so the scene owns it and the returned
// pointer is good only until the objects are cleared. The cast holds because AddObject returns the
// very object it was given.
CLightBody* CDMS::Host::AddLightObject(int slot, CResource& model, const D3DXMATRIX& world,
                                       std::u16string_view name)
{
    auto object = std::make_unique<CLightObject>(&scene_.lights_, slot, &model, world);
    object->SetName(name);
    return static_cast<CLightObject*>(scene_.AddObject(std::move(object)));
}

// ---- the scene ----

CDMS::CDMS(CSceneHost* drawing) : host_(*this, drawing), factory_(MakeResource)
{
    // partition_ is declared before animation_ and so is destroyed after it, which keeps this
    // pointer good for the manager's whole life.
    animation_.SetPartition(&partition_);
}

CDMS::~CDMS()
{
    // Cleared by hand while every member is still alive, so that the order in Clear applies rather
    // than that of member destruction.
    Clear();
    // The slot is emptied only if it still holds this scene; another scene's registration is left
    // alone.
    if (registered_ && HasSingleton(kSingletonDMS) && GetDMSSingleton() == this)
        SetSingleton(kSingletonDMS, nullptr);
}

void CDMS::Load(std::u16string_view path, const CGFXFilesStruct& files, const ProgressCallback& progress)
{
    // Registration comes before Clear and sets registered_ last: if SetSingleton throws, the scene
    // keeps its contents and the next Load tries to register again.
    if (!registered_) {
        if (!HasSingleton(kSingletonDMS) || GetDMSSingleton() != this)
            SetSingleton(kSingletonDMS, this);
        registered_ = true;
    }
    host_.FindDrawingSide();
    Clear();
    Report(progress, 0);
    // Only the remembered path is cut to the limit; the file is opened with the path as given.
    path_ = path.substr(0, kMaxGfxPath);
    CGFXFileLoader loader;
    loader.OpenRead(path, gfxfile::kSceneTag);

    city_.Read(loader);
    Report(progress, 5);

    const std::int32_t depth = loader.ReadInt();
    CBoundingBox sceneBox;
    loader.ReadVector(sceneBox.min);
    loader.ReadVector(sceneBox.max);
    // The height is dropped, so the tree is built over a flat box whatever y range the file holds.
    sceneBox.min.y = 0.0f;
    sceneBox.max.y = 0.0f;
    // The tree must exist before the lights are loaded, since their objects reach
    // partition_.Insert through the host and AddObject.
    partition_.Build(sceneBox, depth);

    // The three names stand one after another in the scene file, so this order of reads is fixed;
    // the companion files are opened only after all three are read.
    const std::u16string terrain = CompanionPath(loader.ReadFileName(), files, kFolderTerrain);
    const std::u16string particles = CompanionPath(loader.ReadFileName(), files, kFolderParticles);
    const std::u16string lights = CompanionPath(loader.ReadFileName(), files, kFolderLights);
    geoMap_.Load(terrain, files, host_);
    particles_.Load(particles);
    lights_.Load(lights, host_);
    Report(progress, 10);

    // Resources come before objects, because ReadObjects looks up each object's resource by name
    // as it reads it.
    ReadResources(loader, files, progress);
    ReadObjects(loader);
    Report(progress, 100);
    loader.Close();
}

void CDMS::ReadResources(CGFXFileLoader& loader, const CGFXFilesStruct& files,
                         const ProgressCallback& progress)
{
    const std::int32_t count = loader.ReadInt();
    loader.CheckRange(count, 0, kMaxRecords);
    loader.CheckCount(count, kMinResourceBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t type = loader.ReadInt();
        std::unique_ptr<CResource> resource;
        // For any other type resource stays null, and the loop reads the next record straight
        // after the type number.
        if (type == CResource::kTypeMesh || type == CResource::kTypeDynamicMesh) {
            // The allocation failure is swallowed here so that it, a missing factory and a factory
            // returning null all end in the same CExcep below.
            try {
                resource = factory_ ? factory_(type) : nullptr;
            } catch (const std::bad_alloc&) {
            }
            if (!resource)
                throw CExcep(u"Cannot allocate the resource from file", CExcep::kMemory, u"DMS File Loading");
        }
        // A mesh whose file does not load is dropped; the scene goes on without it.
        if (resource && resource->Load(loader, files) != 0)
            AddResource(std::move(resource));
        // Runs from 10 towards 80 without reaching it: with 4 records it reports 10, 27, 45 and
        // 62. The kMaxRecords limit keeps 70 * i within an int.
        Report(progress, 10 + 70 * i / count);
    }
}

void CDMS::ReadObjects(CGFXFileLoader& loader)
{
    const std::int32_t count = loader.ReadInt();
    loader.CheckRange(count, 0, kMaxRecords);
    loader.CheckCount(count, kMinObjectBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t type = loader.ReadInt();
        // Light objects come from the light file; their entries here carry no record.
        if (type == CDataObject::kKindLight)
            continue;
        if (type != CDataObject::kKindData)
            throw CExcep(u"Cannot allocate a data object from file", CExcep::kMemory, u"DMS File Loading");
        auto object = std::make_unique<CDataObject>();
        object->Load(loader);
        // A name that matches no resource leaves a null pointer, and the object stays in the scene
        // without being drawn. The bounds are computed here because AddObject does so only for
        // objects that are not animated.
        object->SetResource(FindResource(object->GetResourceName()));
        object->UpdateBounds();
        CDataObject* added = AddObject(std::move(object));
        // Moving is separate from animated: an object with path keys joins this list as well as
        // the animated list or the tree.
        if (added->GetPath().GetKeyCount() > 0)
            animation_.AddMoving(added);
    }
}

bool CDMS::NextObject(CDataObject*& object)
{
    // Call ResetObjects first, as the cursor starts at the end. Objects added during a walk go to
    // the front of the list, behind the cursor, and are not visited.
    if (cursor_ == objects_.end()) {
        object = nullptr;
        return false;
    }
    object = (cursor_++)->get();
    return true;
}

CResource* CDMS::FindResource(std::u16string_view name) const
{
    // AddResource puts new entries in front, so of two resources with the same name the one added
    // last is found.
    for (const auto& resource : resources_)
        if (resource->GetName() == name)
            return resource.get();
    return nullptr;
}

void CDMS::AddResource(std::unique_ptr<CResource> resource)
{
    try {
        resources_.push_front(std::move(resource));
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Cannot allocate enogu memory for Resource Buffering", CExcep::kMemory, u"DMS");
    }
}

CDataObject* CDMS::AddObject(std::unique_ptr<CDataObject> object)
{
    // Taken before the move, which leaves object empty.
    CDataObject* added = object.get();
    try {
        objects_.push_front(std::move(object));
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Cannot allocate enough memory for buffering data objects", CExcep::kMemory, u"DMS");
    }
    // The animated flag must be set before the object is added; changing it later does not move
    // the object between the animated list and the tree.
    if (added->IsAnimated()) {
        animation_.AddAnimated(added);
    } else {
        // The box must be current before Insert, as the tree is given the object with its box.
        added->UpdateBounds();
        partition_.Insert(added);
    }
    return added;
}

void CDMS::Clear()
{
    // The animation lists hold plain pointers to the objects, so they are emptied before the
    // objects are deleted.
    animation_.Clear();
    // Objects go first: they point at the resources and the light models, and light objects
    // switch their lights off through the light manager.
    objects_.clear();
    // Clearing the list invalidates a cursor that stood on an object; at the end, NextObject
    // returns false until ResetObjects is called.
    cursor_ = objects_.end();
    resources_.clear();
    geoMap_.DeleteCell();
    particles_.Reset();
    partition_.Destroy();
    lights_.Clear();
}

// ---- drawing ----

void CDMS::Draw(CRenderer& renderer)
{
    if (CTerrainCell* cell = geoMap_.GetTerrainCell())
        renderer.DrawTerrain(*cell);
    if (CQuadNode* root = partition_.GetRoot())
        RenderNode(renderer, *root);
    for (CDataObject* object : animation_.GetAnimated()) {
        // An object without a resource has nothing to draw.
        if (!object->IsVisible() || !object->GetResource())
            continue;
        // Objects with the same animated resource share its one frame hierarchy, and UpdateBounds
        // poses that at this object's time and matrix. It must therefore run right before each
        // draw call, not in a loop of its own.
        object->UpdateBounds();
        renderer.DrawDynamicMesh(*object->GetResource(), object, false);
    }
}

void CDMS::RenderNode(CRenderer& renderer, CQuadNode& node)
{
    if (debugBoxMode_ == kBoxesAllNodes)
        renderer.DrawLineBox(node.GetOutline());
    // Only nodes that hold items are tested against the frustum; an empty one passes straight on
    // to its children. A node that fails the test ends its whole branch, which relies on its box
    // enclosing those of its children.
    if (!node.Items().empty()) {
        const auto& planes = renderer.GetCamera().GetFrustumPlanes();
        if (!node.GetBox().IsInFrustum(planes))
            return;
        if (debugBoxMode_ == kBoxesVisibleNodes)
            renderer.DrawLineBox(node.GetOutline());
        // The option overrides IsShown, the blink state, but not IsVisible.
        const bool showHidden = (renderer.GetOptions() & CRenderer::kOptionShowHidden) != 0;
        for (CPartitionItem* item : node.Items()) {
            auto& object = static_cast<CDataObject&>(*item);
            // The frame stamp keeps an object met in more than one node from being queued twice.
            // With the default threshold of 0 an object of the default detail 5 passes; a
            // threshold above 5 drops it.
            if ((object.IsShown() || showHidden) && object.GetDetail() >= detailThreshold_ &&
                object.IsVisible() && object.GetLastDrawnFrame() != renderer.GetFrameNumber() &&
                object.GetWorldBox().IsInFrustum(planes))
                QueueObject(renderer, object);
        }
    }
    if (!node.HasChildren())
        return;
    for (int i = 0; i < 4; ++i)
        RenderNode(renderer, *node.GetChild(i));
}

void CDMS::QueueObject(CRenderer& renderer, CDataObject& object)
{
    CResource* resource = object.GetResource();
    // Objects without a resource are never queued: there is nothing to draw them with.
    if (!resource)
        return;
    renderer.SetWorld(object.GetWorld());
    if (resource->GetType() != CResource::kTypeDynamicMesh)
        renderer.DrawMesh(*resource, &object, false);
    // Stamped even when nothing was queued, as for an animated mesh in the tree, so that it is not
    // looked at again this frame.
    object.SetLastDrawnFrame(renderer.GetFrameNumber());
}

// ---- picking ----

void CDMS::Pick(CSelection& selection, POINT point, std::int32_t unused, bool includeNoPick,
                const CRenderer& renderer)
{
    // Uses the renderer's own camera and viewport, so the ray matches the picture it draws.
    D3DXMATRIX projection;
    renderer.GetCamera().GetProjection(projection, renderer.GetViewport());
    Pick(selection, point, unused, includeNoPick, projection, renderer.GetCamera().GetViewMatrix());
}

void CDMS::Pick(CSelection& selection, POINT point, std::int32_t, bool includeNoPick,
                const D3DXMATRIX& projection, const D3DXMATRIX& view)
{
    D3DXVECTOR3 origin, direction;
    if (!ScreenToWorldRay(origin, direction, point, projection, view))
        return;
    // A hit among the animated objects ends the search; its distance is not compared with that of
    // objects in the tree.
    CDataObject* hit = animation_.Pick(origin, direction, includeNoPick);
    if (!hit && partition_.GetRoot())
        hit = PickNode(*partition_.GetRoot(), origin, direction, includeNoPick);
    if (!hit)
        return;
    hit->OnPicked(point);
    selection.Add(hit);
}

CDataObject* CDMS::PickNode(CQuadNode& node, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                            bool includeNoPick)
{
    // Decides for one item whether the ray hits it. The static_cast here and in RenderNode is
    // unchecked, so whatever is put into the tree must be a CDataObject.
    const PickTest test = [includeNoPick](CPartitionItem& item, const D3DXVECTOR3& o, const D3DXVECTOR3& d) {
        auto& object = static_cast<CDataObject&>(item);
        if (!object.IsVisible() || (object.IsNoPick() && !includeNoPick))
            return false;
        CResource* resource = object.GetResource();
        // Only static meshes are drawn from the tree, so only they can be hit in it.
        const auto* shape = resource && resource->GetType() == CResource::kTypeMesh
                                ? dynamic_cast<const CMeshShape*>(resource)
                                : nullptr;
        if (!shape)
            return false;
        // The mesh is tested with the ray the helper hands to the lambda, not with the world ray o
        // and d.
        return RayHitsPlacedObject(
            object.GetWorldBox(), object.GetWorld(), o, d,
            [shape](const D3DXVECTOR3& lo, const D3DXVECTOR3& ld) { return shape->IntersectRay(lo, ld); });
    };
    // The :: is needed to reach the free function, since the plain name would find this member. No
    // hit comes back as null and stays null through the cast.
    return static_cast<CDataObject*>(::PickNode(node, origin, direction, test));
}
