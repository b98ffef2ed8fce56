// Vertex and index buffers of the 3D pipeline. A buffer keeps its bytes on the CPU as Direct3D's
// managed pool does, so a lock can read back what was written, a device reset loses nothing, and
// a device without 3D drawing still hands out buffers that work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace platform::gfx {

// Static buffers are written once (a mesh); dynamic ones are rewritten often, usually whole.
enum class BufferUsage
{
    Static,
    Dynamic,
};

enum LockFlags : std::uint32_t
{
    kLockReadOnly = 0x10,  // the caller only reads: Unlock hands nothing to the device
    kLockDiscard = 0x2000, // the caller rewrites the whole locked range; old contents may go
};

class Buffer
{
public:
    Buffer(std::size_t bytes, BufferUsage usage) : bytes_(bytes), usage_(usage) {}
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    virtual ~Buffer() = default;

    std::size_t Size() const { return bytes_.size(); }
    BufferUsage Usage() const { return usage_; }

    // The bytes offset .. offset + size (size 0: to the end) to read or write until Unlock. Empty
    // when the range does not lie inside the buffer or the buffer is locked already.
    std::span<std::byte> Lock(std::size_t offset, std::size_t size, std::uint32_t flags = 0);
    // Ends the lock; the device sees what was written. Does nothing when not locked.
    void Unlock();
    bool IsLocked() const { return locked_; }

    // Locks, copies the data to offset and unlocks; false (nothing written) when it does not fit.
    bool Write(std::size_t offset, std::span<const std::byte> data);
    template <typename T, std::size_t N> bool WriteItems(std::size_t offset, std::span<T, N> items)
    {
        return Write(offset, std::as_bytes(items));
    }

    // Everything written so far.
    std::span<const std::byte> Bytes() const { return bytes_; }

protected:
    // The device's hook: the range offset .. offset + size changed (an Unlock after a writing lock).
    virtual void Changed(std::size_t offset, std::size_t size, bool discard) {}

private:
    std::vector<std::byte> bytes_;
    BufferUsage usage_;
    bool locked_ = false;
    std::size_t lockOffset_ = 0, lockSize_ = 0;
    std::uint32_t lockFlags_ = 0;
};

// Vertices of one flexible vertex format (FixedFunction.h); the draw uses the format set with
// Device::SetFVF and the stride given to SetStreamSource, as Direct3D does.
class VertexBuffer : public Buffer
{
public:
    VertexBuffer(std::size_t bytes, std::uint32_t fvf, BufferUsage usage) : Buffer(bytes, usage), fvf_(fvf) {}
    std::uint32_t Fvf() const { return fvf_; }

private:
    std::uint32_t fvf_;
};

enum class IndexFormat
{
    Index16,
    Index32,
};

class IndexBuffer : public Buffer
{
public:
    IndexBuffer(std::size_t bytes, IndexFormat format, BufferUsage usage)
        : Buffer(bytes, usage), format_(format)
    {
    }
    IndexFormat Format() const { return format_; }
    std::size_t IndexSize() const { return format_ == IndexFormat::Index16 ? 2 : 4; }
    std::size_t Count() const { return Size() / IndexSize(); }

private:
    IndexFormat format_;
};

} // namespace platform::gfx
