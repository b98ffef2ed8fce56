// Handle-addressed, reference-counted byte blocks: all memory that a script can address.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "script/Exceptions.h"
#include "script/Value.h"

namespace vesk {

struct VMSettings;

struct MemoryBlock
{
    std::unique_ptr<std::uint8_t[]> data; // zeroed when made
    std::int32_t size = 0;
    std::int32_t refCount = 0;
    std::int32_t capacity = 0; // bytes data holds (>= size, at least 1)
};

// String and object blocks start with two 32-bit header words; text blocks leave them zero.
constexpr std::int32_t kBlockHeaderSize = 8;

// One per virtual machine. Handle h lives in chunk h / 3000 at index h % 3000; freed handles
// are given out again last-freed first, so a handle kept after its block was freed may later
// name another block. Every access is checked: a bad handle or range is RunTimeError E25.
class MemoryManager
{
public:
    static constexpr std::int32_t kChunkSize = 3000;
    // Script memory is bounded: one block, and all blocks together (E0 beyond). A block costs
    // its storage and its own keeping (the record, its table slot, the allocator's header), so
    // that many small blocks reach the bound as surely as a few large ones.
    static constexpr std::int32_t kMaxBlockSize = 64 * 1024 * 1024;
    static constexpr std::int64_t kMaxTotalBytes = 512LL * 1024 * 1024;
    static constexpr std::int64_t kBlockOverhead = 64;

    // settings may be null (then keepReferencedBlocks is off); the VM passes its own.
    explicit MemoryManager(const VMSettings* settings = nullptr);
    virtual ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    std::int32_t Allocate(std::int32_t size);
    void Free(std::int32_t handle);
    // The block of a handle, or null when it was freed or never made; E25 beyond the table.
    MemoryBlock* Lookup(std::int32_t handle) const
    {
        if (handle < 0 || handle >= capacity_)
            throw RunTimeError(E25);
        return (*chunks_[static_cast<std::size_t>(handle / kChunkSize)])[static_cast<std::size_t>(handle %
                                                                                                  kChunkSize)]
            .get();
    }
    // The bytes [offset, offset + count) of a live block; E25 for anything else.
    std::uint8_t* Address(std::int32_t handle, std::int64_t offset, std::int64_t count) const
    {
        MemoryBlock* b = Lookup(handle);
        if (!b || offset < 0 || count < 0 || offset + count > b->size)
            throw RunTimeError(E25);
        return b->data.get() + offset;
    }
    void Read(std::int32_t handle, std::int64_t offset, void* destination, std::int64_t count) const
    {
        std::uint8_t* p = Address(handle, offset, count);
        if (count > 0)
            std::memcpy(destination, p, static_cast<std::size_t>(count));
    }
    void Write(std::int32_t handle, std::int64_t offset, const void* source, std::int64_t count)
    {
        std::uint8_t* p = Address(handle, offset, count);
        if (count > 0)
            std::memcpy(p, source, static_cast<std::size_t>(count));
    }
    // New zeroed storage of the size; the count stays, the contents do not.
    void Resize(std::int32_t size, std::int32_t handle);

    // Reference counts. A handle without a block (or beyond the table) is ignored; handle 0 is
    // never released. Releasing below 1 frees the block.
    void AddRef(Word handle)
    {
        if (MemoryBlock* b = Find(handle))
            ++b->refCount;
    }
    void Release(Word handle)
    {
        if (handle == 0)
            return;
        if (MemoryBlock* b = Find(handle)) {
            if (--b->refCount < 1)
                Free(static_cast<std::int32_t>(handle));
        }
    }

    // A string block: header, the text, a zero byte (size = length + 9).
    std::int32_t AllocateString(std::string_view text);
    // A string block holding first followed by second, made in one step. Either text may lie in
    // a live block: blocks never move while others are made.
    std::int32_t AllocateString(std::string_view first, std::string_view second);
    // The text of a string block: the bytes after the header up to the first zero or the end.
    // E25 when the handle names no block.
    std::string ReadString(std::int32_t handle) const;
    // The same text without a copy; valid until the block is freed or resized.
    std::string_view StringView(std::int32_t handle) const;

    std::int32_t Capacity() const { return capacity_; }
    // Changes whenever a block's storage goes away (freed or resized), so that a caller may keep
    // a block's address between accesses and look it up again only when this changed.
    std::uint64_t Generation() const { return generation_; }
    std::int32_t LiveBlocks() const { return live_; }
    // What the live blocks cost together, as the bound counts it.
    std::int64_t TotalBytes() const { return totalBytes_; }
    std::int64_t ByteLimit() const;

private:
    // Lookup that never throws: null for anything that is not a live block.
    MemoryBlock* Find(Word handle) const
    {
        if (handle >= static_cast<Word>(capacity_))
            return nullptr;
        return (*chunks_[handle / kChunkSize])[handle % kChunkSize].get();
    }
    void AddChunk();
    static std::int64_t Cost(const MemoryBlock& block) { return block.capacity + kBlockOverhead; }
    // A block of the size, zeroed unless the caller overwrites every byte (zeroed false); its
    // storage comes from a recently freed block when one is large enough.
    std::unique_ptr<MemoryBlock> MakeBlock(std::int32_t size, bool zeroed);
    // Gives a made block the next handle.
    std::int32_t Install(std::unique_ptr<MemoryBlock> block);
    // Keeps a freed block's storage for MakeBlock, or lets it go.
    void Recycle(std::unique_ptr<MemoryBlock> block);

    // Freed blocks kept for their storage: scripts that build strings free and make blocks of
    // similar sizes all the time. Bounded in count and size, so little memory is held.
    static constexpr std::size_t kSpareBlocks = 16;
    static constexpr std::int32_t kMaxSpareCapacity = 64 * 1024;

    using Chunk = std::array<std::unique_ptr<MemoryBlock>, kChunkSize>;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<std::int32_t> freeHandles_;
    std::vector<std::unique_ptr<MemoryBlock>> spare_;
    const VMSettings* settings_;
    std::int32_t capacity_ = 0;
    std::int32_t nextFresh_ = 0;
    std::int32_t live_ = 0;
    std::int64_t totalBytes_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace vesk
