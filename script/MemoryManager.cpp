// Block allocation, LIFO handle reuse, freeing with the keep-referenced rule, string blocks.
#include "script/MemoryManager.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/Format.h"
#include "script/Streams.h"
#include "script/VMSettings.h"

namespace vesk {

// Hands out memory blocks under integer handles, looked up in a table of fixed-size chunks, so the
// table grows without moving existing entries. Allocate and AllocateString get a block from
// MakeBlock and then a handle from Install; Free undoes this, offering the block to a small spare
// list and stacking the handle for reuse. Install, Free and Resize keep the running byte total
// that is checked against ByteLimit. The spare list is reserved at construction because Recycle
// counts on adding to it without allocating.
MemoryManager::MemoryManager(const VMSettings* settings) : settings_(settings)
{
    spare_.reserve(kSpareBlocks);
    AddChunk();
}

MemoryManager::~MemoryManager() = default;

void MemoryManager::AddChunk()
{
    try {
        chunks_.push_back(std::make_unique<Chunk>());
    } catch (const std::bad_alloc&) {
        throw VMExcep(E0);
    }
    // Raised only once the chunk is in place, so a failed allocation leaves the table's size as it
    // was.
    capacity_ += kChunkSize;
}

// Takes the first spare that is large enough, searching from the back, then falls back to a
// spare's record alone, then to a new record. The returned block has no handle and is not yet
// counted in the byte total.
std::unique_ptr<MemoryBlock> MemoryManager::MakeBlock(std::int32_t size, bool zeroed)
{
    const std::int32_t needed = size > 0 ? size : 1;
    std::unique_ptr<MemoryBlock> block;
    for (std::size_t i = spare_.size(); i-- > 0;) {
        if (spare_[i]->capacity >= needed) {
            block = std::move(spare_[i]);
            // Fills the gap with the last entry instead of shifting the rest; the order of spares
            // carries no meaning.
            spare_[i] = std::move(spare_.back());
            spare_.pop_back();
            break;
        }
    }
    if (!block && !spare_.empty()) {
        block = std::move(spare_.back()); // its storage is too small: only the record is reused
        spare_.pop_back();
    }
    if (!block) {
        try {
            block = std::make_unique<MemoryBlock>();
        } catch (const std::bad_alloc&) {
            throw RunTimeError(E0);
        }
    }
    if (!block->data || block->capacity < needed) {
        // Blocks that may come back as spares get room to grow a little, so that a string
        // built a character at a time does not need new storage every time.
        std::int32_t capacity = needed;
        // Adds an eighth and rounds down to a multiple of 16 after adding 15, so the result is
        // never below the need: 100 becomes 127, then 112. Larger blocks get exactly what they
        // need.
        if (needed <= kMaxSpareCapacity)
            capacity = (needed + needed / 8 + 15) & ~15;
        block->data.reset();
        block->capacity = 0;
        try {
            block->data.reset(new std::uint8_t[static_cast<std::size_t>(capacity)]);
        } catch (const std::bad_alloc&) {
            throw VMExcep(E0);
        }
        block->capacity = capacity;
    }
    // Reused storage still holds its former bytes. A caller that passes false must write every
    // byte itself.
    if (zeroed)
        std::memset(block->data.get(), 0, static_cast<std::size_t>(needed));
    // Keeps the requested size, even 0, although the storage has at least one byte.
    block->size = size;
    block->refCount = 0;
    return block;
}

std::int64_t MemoryManager::ByteLimit() const
{
    // Widened to 64 bits before multiplying, as 4096 MB already exceeds 32 bits. The setting can
    // lower the built-in limit but not raise it; without settings, or with 0 or less, the built-in
    // limit applies.
    if (settings_ && settings_->memoryLimitMB > 0)
        return std::min<std::int64_t>(static_cast<std::int64_t>(settings_->memoryLimitMB) * 1024 * 1024,
                                      kMaxTotalBytes);
    return kMaxTotalBytes;
}

std::int32_t MemoryManager::Install(std::unique_ptr<MemoryBlock> block)
{
    // Callers tested the requested size, but the block may have come with a larger capacity, so
    // the limit is tested again with its real cost. On failure the storage goes back to the spares
    // and no handle is used up.
    if (totalBytes_ + Cost(*block) > ByteLimit()) {
        Recycle(std::move(block));
        throw RunTimeError(E0);
    }
    std::int32_t handle;
    if (freeHandles_.empty()) {
        // A new chunk is needed only when no freed handle is waiting and every slot has been given
        // out once.
        if (nextFresh_ == capacity_) {
            try {
                AddChunk();
            } catch (...) {
                Recycle(std::move(block));
                throw;
            }
        }
        handle = nextFresh_++;
    } else {
        handle = freeHandles_.back();
        freeHandles_.pop_back();
    }
    // The cost must be read before the block is moved into its slot. The handle divided by the
    // chunk size picks the chunk, and the remainder picks the slot.
    totalBytes_ += Cost(*block);
    (*chunks_[static_cast<std::size_t>(handle / kChunkSize)])[static_cast<std::size_t>(handle % kChunkSize)] =
        std::move(block);
    ++live_;
    if (GetTraceBits() & kTraceMemory)
        GetConsoleStream()->WriteLine(platform::Format("--> Page allocated: %d\n", handle));
    return handle;
}

std::int32_t MemoryManager::Allocate(std::int32_t size)
{
    // Tested before any storage is requested. Size 0 is accepted and yields a block with a handle
    // of its own.
    if (size < 0 || size > kMaxBlockSize || totalBytes_ + size + kBlockOverhead > ByteLimit())
        throw RunTimeError(E0);
    return Install(MakeBlock(size, true));
}

// Takes ownership either way: a block that is too large, or that finds the list full, is destroyed
// on return.
void MemoryManager::Recycle(std::unique_ptr<MemoryBlock> block)
{
    // spare_ is reserved up front: keeping a block never allocates.
    if (block && block->capacity <= kMaxSpareCapacity && spare_.size() < kSpareBlocks)
        spare_.push_back(std::move(block));
}

void MemoryManager::Free(std::int32_t handle)
{
    if (handle == 0)
        return;
    MemoryBlock* block = Lookup(handle);
    if (!block)
        return;
    // With this setting on, a block that is still referenced keeps its handle and contents, and
    // the call has no effect.
    if (settings_ && settings_->keepReferencedBlocks && block->refCount >= 1)
        return;
    // Has to come before the move below, which empties the table slot.
    totalBytes_ -= Cost(*block);
    --live_;
    ++generation_;
    Recycle(std::move((*chunks_[static_cast<std::size_t>(handle / kChunkSize)])[static_cast<std::size_t>(
        handle % kChunkSize)]));
    freeHandles_.push_back(handle);
    if (GetTraceBits() & kTraceMemory)
        GetConsoleStream()->WriteLine(platform::Format("--> Page freed: %d\n", handle));
}

// Replaces the storage with zeroed bytes and does not carry the old contents over. The handle and
// reference count stay the same.
void MemoryManager::Resize(std::int32_t size, std::int32_t handle)
{
    MemoryBlock* block = Lookup(handle);
    if (!block)
        throw RunTimeError(E25);
    const std::int32_t capacity = size > 0 ? size : 1;
    // The old capacity is taken off first, so only the difference counts: going from 112 to 200
    // bytes needs 88 more.
    if (size < 0 || size > kMaxBlockSize || totalBytes_ - block->capacity + capacity > ByteLimit())
        throw RunTimeError(E0);
    // Obtained before anything is changed, so a failure leaves the block and the total intact.
    std::unique_ptr<std::uint8_t[]> data;
    try {
        data = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size > 0 ? size : 1));
    } catch (const std::bad_alloc&) {
        throw VMExcep(E0);
    }
    totalBytes_ += capacity - block->capacity;
    ++generation_;
    block->data = std::move(data);
    block->size = size;
    block->capacity = capacity;
}

std::int32_t MemoryManager::AllocateString(std::string_view text)
{
    return AllocateString(text, {});
}

std::int32_t MemoryManager::AllocateString(std::string_view first, std::string_view second)
{
    // Leaves room for the header and the closing zero. Subtracting in the test below, after the
    // first length has passed, avoids overflow in the sum and keeps the total within 32 bits.
    constexpr auto kMaxText = static_cast<std::size_t>(kMaxBlockSize - kBlockHeaderSize - 1);
    if (first.size() > kMaxText || second.size() > kMaxText - first.size())
        throw VMExcep(E0);
    const auto length = static_cast<std::int32_t>(first.size() + second.size());
    const std::int32_t size = length + kBlockHeaderSize + 1;
    if (totalBytes_ + size + kBlockOverhead > ByteLimit())
        throw RunTimeError(E0);
    // Filled before it gets its handle (the texts lie in other, live blocks); every byte is
    // written: header, both texts, the zero byte.
    std::unique_ptr<MemoryBlock> block = MakeBlock(size, false);
    std::uint8_t* p = block->data.get();
    std::memset(p, 0, kBlockHeaderSize);
    p += kBlockHeaderSize;
    // An empty view may hold a null pointer, which memcpy must not receive even for zero bytes.
    if (!first.empty())
        std::memcpy(p, first.data(), first.size());
    if (!second.empty())
        std::memcpy(p + first.size(), second.data(), second.size());
    p[length] = 0;
    return Install(std::move(block));
}

// The view points into the block itself, so it must not be used after the block is freed or
// resized.
std::string_view MemoryManager::StringView(std::int32_t handle) const
{
    const MemoryBlock* block = Lookup(handle);
    if (!block)
        throw RunTimeError(E25);
    // A block with nothing beyond its header reads as empty text.
    if (block->size <= kBlockHeaderSize)
        return {};
    const char* text = reinterpret_cast<const char*>(block->data.get()) + kBlockHeaderSize;
    const auto available = static_cast<std::size_t>(block->size - kBlockHeaderSize);
    const void* zero = std::memchr(text, 0, available);
    // Without a zero byte the text runs to the end of the block, so the view never reaches past
    // it.
    return std::string_view(text, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                                       : available);
}

// Makes an owned copy, which stays valid after the block changes or is freed.
std::string MemoryManager::ReadString(std::int32_t handle) const
{
    return std::string(StringView(handle));
}

} // namespace vesk
