// The render queue: while a scene queues itself, each resource is filed once per frame in the
// bucket of its kind with the batch of objects to draw with it; Build then lays the buckets out
// as one flat list of commands, bucket 0 first, in the order they were filed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CDataObject;
class CResource;

// One command: draw the resource, for the object (null for a resource drawn on its own).
class CRenderObject
{
public:
    CRenderObject() = default;
    virtual ~CRenderObject() = default;

    void Set(CResource* resource, CDataObject* item)
    {
        resource_ = resource;
        item_ = item;
    }
    CResource* GetResource() const { return resource_; }
    CDataObject* GetItem() const { return item_; }

private:
    CResource* resource_ = nullptr;
    CDataObject* item_ = nullptr;
};

class CRenderCommand
{
public:
    static constexpr int kBucketCount = 11;
    static constexpr std::size_t kInitialCapacity = 3200;
    static constexpr std::size_t kGrowStep = 1000;

    CRenderCommand();
    virtual ~CRenderCommand() = default;

    // Files the resource for this frame (once, in the bucket of its category) and adds the item
    // to its batch. A null resource or a category outside the buckets files nothing.
    void Submit(CResource* resource, CDataObject* item, std::int32_t frame);
    // Lays out the commands of the filed buckets; the records are reused from frame to frame.
    void Build();
    void Push(CResource* resource, CDataObject* item);
    // Empties the buckets and the read position (the command records stay for the next frame).
    void Clear();

    std::size_t GetCount() const { return count_; }
    std::size_t GetCapacity() const { return commands_.size(); }
    const CRenderObject& GetCommand(std::size_t index) const { return *commands_[index]; }
    const std::vector<CResource*>& GetBucket(int bucket) const
    {
        return buckets_[static_cast<std::size_t>(bucket)];
    }
    // The index of the first command whose resource files in bucket `bucket` or a later one;
    // the count when there is none.
    std::size_t FirstCommandFrom(int bucket) const;

private:
    void Grow();

    std::array<std::vector<CResource*>, kBucketCount> buckets_;
    std::vector<std::unique_ptr<CRenderObject>> commands_;
    std::size_t count_ = 0;
    std::size_t cursor_ = 0;
};
