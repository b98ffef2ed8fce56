// A loaded city scene: the city record, the resources, the placed data objects with their custom
// data, the quad tree over the ground, the ground map, the particle and light managers and the
// animation manager. It reads the scene file (".dms") with its companion files, queues its
// visible objects for the renderer each frame, animates them and answers picks.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "engine3d/AnimationManager.h"
#include "engine3d/D3DTypes.h"
#include "engine3d/DataObject.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/GeoMap.h"
#include "engine3d/KnownObject.h"
#include "engine3d/LightManager.h"
#include "engine3d/Particles.h"
#include "engine3d/Picking.h"
#include "engine3d/QuadTree.h"
#include "engine3d/Resource.h"
#include "engine3d/SceneHost.h"

class CRenderer;

class CDMS
{
public:
    // What debug boxes the scene queues: 1 every node's outline, 2 those of the visible nodes
    // holding objects, 3 none.
    enum DebugBoxMode : int
    {
        kBoxesAllNodes = 1,
        kBoxesVisibleNodes = 2,
        kBoxesNone = 3,
    };
    // Scene files give at most this many resources and objects; more is a damaged file.
    static constexpr std::int32_t kMaxRecords = 1 << 20;

    // Makes an empty resource of a record type (1 static mesh, 14 animated mesh), or null for a
    // type the scene does not know.
    using ResourceFactory = std::function<std::unique_ptr<CResource>(std::int32_t type)>;
    using ProgressCallback = std::function<void(int percent)>;

    // The drawing side gives textures, device lights and light models. Without one the scene
    // draws on the engine's device singleton when there is one (placing the fog border of the
    // renderer singleton); without that either (tests of the data alone) the ground is
    // untextured and lights have plain models.
    explicit CDMS(CSceneHost* drawing = nullptr);
    CDMS(const CDMS&) = delete;
    CDMS& operator=(const CDMS&) = delete;
    virtual ~CDMS();

    // Reads the scene file at a game path with its terrain, particle and light files (found
    // through the folder slots and the root of files), reporting progress 0..100. The first load
    // registers the scene as engine singleton 5 (a second scene's load throws code 1). A damaged
    // file throws its file error and leaves what was read so far in the scene. A scene loaded
    // before is cleared first.
    void Load(std::u16string_view path, const CGFXFilesStruct& files, const ProgressCallback& progress = {});

    // Queues the ground, the visible static objects (from the quad tree) and the visible
    // animated objects with the renderer, which must be in queue mode.
    void Draw(CRenderer& renderer);
    void RenderNode(CRenderer& renderer, CQuadNode& node);
    // One update of the blinking and moving objects.
    void Animate() { animation_.Animate(); }
    void Reset() { animation_.Reset(); }

    // Prepends the first object under the window point to the selection: animated objects first,
    // then the quad tree (children 0..3, each node's objects newest first). Objects marked
    // no-pick are passed over unless includeNoPick is set. Nothing is added when nothing is hit.
    void Pick(CSelection& selection, POINT point, std::int32_t unused, bool includeNoPick,
              const D3DXMATRIX& projection, const D3DXMATRIX& view);
    void Pick(CSelection& selection, POINT point, std::int32_t unused, bool includeNoPick,
              const CRenderer& renderer);

    // The object list, newest first.
    void ResetObjects() { cursor_ = objects_.begin(); }
    bool NextObject(CDataObject*& object);
    std::size_t GetObjectCount() const { return objects_.size(); }

    // The first resource whose name equals the name exactly (case matters), or null.
    CResource* FindResource(std::u16string_view name) const;
    void AddResource(std::unique_ptr<CResource> resource);
    // Prepends the object; an animated one joins the animated list, any other the quad tree.
    CDataObject* AddObject(std::unique_ptr<CDataObject> object);

    // Deletes every object (light objects switch their lights off) and resource, the ground,
    // the particle systems, the tree and the lights.
    void Clear();

    // Resources are static meshes (CMesh) and animated meshes (CDynamicMesh) unless a test
    // makes its own.
    void SetResourceFactory(ResourceFactory factory) { factory_ = std::move(factory); }
    void SetDetailThreshold(float threshold) { detailThreshold_ = threshold; }
    float GetDetailThreshold() const { return detailThreshold_; }
    void SetDebugBoxMode(int mode) { debugBoxMode_ = mode; }
    int GetDebugBoxMode() const { return debugBoxMode_; }

    const CCityInfo& GetCityInfo() const { return city_; }
    const std::u16string& GetPath() const { return path_; }
    CGeoMap& GetGeoMap() { return geoMap_; }
    CParticlesManager& GetParticles() { return particles_; }
    CLightManager& GetLightManager() { return lights_; }
    CPartitionManager& GetPartition() { return partition_; }
    CAnimationManager& GetAnimationManager() { return animation_; }
    const std::list<std::unique_ptr<CResource>>& Resources() const { return resources_; }

private:
    // Hands the ground and light managers what they need: the drawing side's textures and
    // lights, and the scene itself for the objects of the lights.
    class Host : public CSceneHost
    {
    public:
        Host(CDMS& scene, CSceneHost* drawing) : scene_(scene), drawing_(drawing) {}
        // Draws on the device singleton when no drawing side was given and there is one.
        void FindDrawingSide();
        std::shared_ptr<CTexture> LoadTextureScaled(std::u16string_view path) override;
        void PlaceFogBorder(float width, float depth, float border) override;
        void SetDeviceLight(int slot, const D3DLIGHT9& light) override;
        void EnableDeviceLight(int slot, bool enable) override;
        std::unique_ptr<CResource> CreateLightModel(D3DLIGHTTYPE type) override;
        CLightBody* AddLightObject(int slot, CResource& model, const D3DXMATRIX& world,
                                   std::u16string_view name) override;

    private:
        CDMS& scene_;
        CSceneHost* drawing_;
        std::unique_ptr<CSceneHost> deviceHost_;
    };

    void ReadResources(CGFXFileLoader& loader, const CGFXFilesStruct& files,
                       const ProgressCallback& progress);
    void ReadObjects(CGFXFileLoader& loader);
    void QueueObject(CRenderer& renderer, CDataObject& object);
    CDataObject* PickNode(CQuadNode& node, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                          bool includeNoPick);

    Host host_;
    ResourceFactory factory_;
    bool registered_ = false;
    CGeoMap geoMap_;
    CParticlesManager particles_;
    CPartitionManager partition_;
    // Declared before the objects: light objects tell the manager when they go.
    CLightManager lights_;
    CAnimationManager animation_;
    std::list<std::unique_ptr<CResource>> resources_;
    std::list<std::unique_ptr<CDataObject>> objects_;
    std::list<std::unique_ptr<CDataObject>>::iterator cursor_ = objects_.end();
    int debugBoxMode_ = kBoxesNone;
    std::u16string path_;
    CCityInfo city_;
    float detailThreshold_ = 0.0f;
};
