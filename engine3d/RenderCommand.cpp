// The render queue.
#include "engine3d/RenderCommand.h"

#include <new>

#include "engine3d/Excep.h"
#include "engine3d/Resource.h"

// Collects resources in buckets while a scene is queued, then flattens them into commands read by
// index. A frame runs Submit, Build, reading, Clear; Clear marks each resource as unfiled so that
// the next Submit files it again. Command records are kept and overwritten, so count_, not the
// vector's size, tells how many are valid.
CRenderCommand::CRenderCommand()
{
    try {
        commands_.resize(kInitialCapacity);
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Cannot allocate a render command buffer", CExcep::kMemory, u"CRenderCommand");
    }
}

void CRenderCommand::Submit(CResource* resource, CDataObject* item, std::int32_t frame)
{
    if (!resource)
        return;
    const std::int32_t bucket = resource->GetCategory();
    if (bucket < 0 || bucket >= kBucketCount)
        return;
    // The first submit of a frame drops the old batch and files the resource; later ones only
    // extend the batch. A mesh shared by 50 objects takes one bucket entry and yields 50 commands.
    if (resource->GetFrameStamp() != frame || resource->GetBucketPosition() < 0) {
        auto& list = buckets_[static_cast<std::size_t>(bucket)];
        resource->ClearBatch();
        resource->SetFrameStamp(frame);
        resource->SetBucketPosition(static_cast<std::int32_t>(list.size()));
        list.push_back(resource);
    }
    if (item)
        resource->AddToBatch(item);
}

void CRenderCommand::Build()
{
    cursor_ = 0;
    count_ = 0;
    for (const auto& bucket : buckets_)
        for (CResource* resource : bucket) {
            const auto& batch = resource->GetBatch();
            // A resource filed without objects still gets one command.
            if (batch.empty())
                Push(resource, nullptr);
            for (CDataObject* item : batch)
                Push(resource, item);
        }
}

void CRenderCommand::Push(CResource* resource, CDataObject* item)
{
    // With all 3200 slots used, the next push grows the list to 4200; new slots stay null until
    // needed.
    if (count_ == commands_.size())
        Grow();
    auto& slot = commands_[count_];
    if (!slot) {
        try {
            slot = std::make_unique<CRenderObject>();
        } catch (const std::bad_alloc&) {
            throw CExcep(u"Cannot cache a render command. Not enough memory", CExcep::kMemory,
                         u"CRenderCommand");
        }
    }
    slot->Set(resource, item);
    ++count_;
}

void CRenderCommand::Grow()
{
    try {
        commands_.resize(commands_.size() + kGrowStep);
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Cannot resize a render command buffer", CExcep::kMemory, u"CRenderCommand");
    }
}

void CRenderCommand::Clear()
{
    for (auto& bucket : buckets_) {
        // A resource filed this frame is filed afresh next frame.
        for (CResource* resource : bucket)
            resource->SetBucketPosition(-1);
        bucket.clear();
    }
    cursor_ = 0;
}

std::size_t CRenderCommand::FirstCommandFrom(int bucket) const
{
    // Build writes the buckets in ascending order, so everything after the first match belongs to
    // this bucket or a later one.
    for (std::size_t i = 0; i < count_; ++i)
        if (commands_[i]->GetResource()->GetCategory() >= bucket)
            return i;
    return count_;
}
