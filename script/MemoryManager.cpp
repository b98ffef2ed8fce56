// Block allocation, LIFO handle reuse, freeing with the keep-referenced rule, string blocks.
#include "script/MemoryManager.h"

#include <new>
#include <string>

#include "platform/Format.h"
#include "script/Streams.h"
#include "script/VMSettings.h"

namespace vesk {

MemoryManager::MemoryManager(const VMSettings* settings) : settings_(settings) { AddChunk(); }

MemoryManager::~MemoryManager() = default;

void MemoryManager::AddChunk()
{
    try {
        chunks_.push_back(std::make_unique<Chunk>());
    } catch (const std::bad_alloc&) {
        throw VMExcep(E0);
    }
    capacity_ += kChunkSize;
}

std::unique_ptr<MemoryBlock> MemoryManager::MakeBlock(std::int32_t size)
{
    std::unique_ptr<MemoryBlock> block;
    try {
        block = std::make_unique<MemoryBlock>();
    } catch (const std::bad_alloc&) {
        throw RunTimeError(E0);
    }
    try {
        block->data = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size > 0 ? size : 1));
    } catch (const std::bad_alloc&) {
        throw VMExcep(E0);
    }
    block->size = size;
    return block;
}

std::int32_t MemoryManager::Allocate(std::int32_t size)
{
    if (size < 0 || size > kMaxBlockSize || totalBytes_ + size > kMaxTotalBytes)
        throw RunTimeError(E0);
    std::unique_ptr<MemoryBlock> block = MakeBlock(size);
    std::int32_t handle;
    if (freeHandles_.empty()) {
        if (nextFresh_ == capacity_)
            AddChunk();
        handle = nextFresh_++;
    } else {
        handle = freeHandles_.back();
        freeHandles_.pop_back();
    }
    (*chunks_[static_cast<std::size_t>(handle / kChunkSize)])[static_cast<std::size_t>(handle % kChunkSize)] =
        std::move(block);
    ++live_;
    totalBytes_ += size;
    if (GetTraceBits() & kTraceMemory)
        GetConsoleStream()->WriteLine(platform::Format("--> Page allocated: %d\n", handle));
    return handle;
}

void MemoryManager::Free(std::int32_t handle)
{
    if (handle == 0)
        return;
    MemoryBlock* block = Lookup(handle);
    if (!block)
        return;
    if (settings_ && settings_->keepReferencedBlocks && block->refCount >= 1)
        return;
    totalBytes_ -= block->size;
    --live_;
    ++generation_;
    (*chunks_[static_cast<std::size_t>(handle / kChunkSize)])[static_cast<std::size_t>(handle % kChunkSize)].reset();
    freeHandles_.push_back(handle);
    if (GetTraceBits() & kTraceMemory)
        GetConsoleStream()->WriteLine(platform::Format("--> Page freed: %d\n", handle));
}

void MemoryManager::Resize(std::int32_t size, std::int32_t handle)
{
    MemoryBlock* block = Lookup(handle);
    if (!block)
        throw RunTimeError(E25);
    if (size < 0 || size > kMaxBlockSize || totalBytes_ - block->size + size > kMaxTotalBytes)
        throw RunTimeError(E0);
    std::unique_ptr<std::uint8_t[]> data;
    try {
        data = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size > 0 ? size : 1));
    } catch (const std::bad_alloc&) {
        throw VMExcep(E0);
    }
    totalBytes_ += size - block->size;
    ++generation_;
    block->data = std::move(data);
    block->size = size;
}

std::int32_t MemoryManager::AllocateString(std::string_view text)
{
    if (text.size() > static_cast<std::size_t>(kMaxBlockSize - kBlockHeaderSize - 1))
        throw VMExcep(E0);
    const auto length = static_cast<std::int32_t>(text.size());
    const std::int32_t handle = Allocate(length + kBlockHeaderSize + 1);
    Write(handle, kBlockHeaderSize, text.data(), length);
    return handle;
}

std::string MemoryManager::ReadString(std::int32_t handle) const
{
    const MemoryBlock* block = Lookup(handle);
    if (!block)
        throw RunTimeError(E25);
    if (block->size <= kBlockHeaderSize)
        return {};
    const char* text = reinterpret_cast<const char*>(block->data.get()) + kBlockHeaderSize;
    const auto available = static_cast<std::size_t>(block->size - kBlockHeaderSize);
    const void* zero = std::memchr(text, 0, available);
    return std::string(text, zero ? static_cast<const char*>(zero) - text : available);
}

} // namespace vesk
