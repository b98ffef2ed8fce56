// The base of every drawable asset of a scene: loaded once, placed many times by data objects,
// and handed per frame the batch of objects to draw with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine3d/Math3D.h"

class CDataObject;
class CGFXFileLoader;
class CGFXFileWriter;
class CGFXFilesStruct;

class CResource
{
public:
    // What a resource is, as scene files and the renderer name it.
    enum Type : std::int32_t
    {
        kTypeOther = 0,
        kTypeMesh = 1, // static mesh, and the visible model of a light
        kTypeLightManager = 8,
        kTypeDynamicMesh = 14, // animated frame hierarchy
    };
    // Render buckets the renderer files resources in.
    enum Bucket : std::int32_t
    {
        kBucketTerrain = 0,
        kBucketLineBoxes = 2,
        kBucketMeshes = 3,
        kBucketDynamicMeshes = 4,
    };
    static constexpr std::size_t kBatchStep = 50;
    // The frame stamp of a resource no frame has submitted yet.
    static constexpr std::int32_t kNoFrame = 365;

    CResource();
    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;
    virtual ~CResource() = default;

    // Reads the resource's record; the base reads an 'M' field into the world matrix. Returns 0
    // when the resource cannot be used (the loader then drops it).
    virtual int Load(CGFXFileLoader& loader, const CGFXFilesStruct& files);
    // Writes the record Load reads; the base writes the world matrix.
    virtual void Save(CGFXFileWriter& writer, const CGFXFilesStruct& files) const;
    virtual void SetName(std::u16string_view name) { name_ = name; }
    virtual const std::u16string& GetName() const { return name_; }
    virtual void SetLOD(int) {}
    virtual std::int32_t GetKind() const { return kind_; }
    virtual const std::u16string& GetPath() const { return path_; }
    // The resource's device object, or what stands for it; null for the base.
    virtual void* GetD3DObject() { return nullptr; }
    // world = world x m.
    virtual void Transform(const D3DXMATRIX& m);
    virtual void AddOffset(float x, float y, float z, float w);
    virtual const D3DXMATRIX& GetMatrix() const { return world_; }
    virtual const std::array<float, 4>& GetOffset() const { return offset_; }
    virtual void ResetMatrix();
    virtual void ResetOffset() { offset_ = {}; }
    virtual void SetUserValue(std::int32_t value) { userValue_ = value; }
    virtual std::int32_t GetUserValue() const { return userValue_; }
    virtual std::int32_t GetType() const { return type_; }
    virtual std::int32_t GetCategory() const { return bucket_; }

    // The per-frame batch of objects drawn with this resource.
    void AddToBatch(CDataObject* item);
    void ClearBatch() { batch_.clear(); }
    const std::vector<CDataObject*>& GetBatch() const { return batch_; }
    std::int32_t GetFrameStamp() const { return frameStamp_; }
    void SetFrameStamp(std::int32_t frame) { frameStamp_ = frame; }
    std::int32_t GetBucketPosition() const { return bucketPosition_; }
    void SetBucketPosition(std::int32_t position) { bucketPosition_ = position; }

protected:
    void SetPath(std::u16string_view path);
    void SetTypeAndBucket(std::int32_t type, std::int32_t bucket)
    {
        type_ = type;
        bucket_ = bucket;
    }

private:
    std::int32_t kind_ = 0;
    std::u16string path_;
    std::u16string name_;
    D3DXMATRIX world_;
    std::array<float, 4> offset_{};
    std::int32_t userValue_ = 0;
    std::int32_t type_ = kTypeOther;
    std::int32_t bucket_ = kBucketTerrain;
    std::vector<CDataObject*> batch_;
    std::int32_t frameStamp_ = kNoFrame;
    std::int32_t bucketPosition_ = -1;
};
