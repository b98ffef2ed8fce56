// Locking of the CPU copy that every buffer keeps.
#include "platform/gfx/Buffer.h"

namespace platform::gfx {

std::span<std::byte> Buffer::Lock(std::size_t offset, std::size_t size, std::uint32_t flags)
{
    // An offset equal to the size passes, but a larger one must stop here, or the subtractions
    // below would wrap around.
    if (locked_ || offset > bytes_.size())
        return {};
    if (size == 0)
        size = bytes_.size() - offset;
    if (size > bytes_.size() - offset)
        return {};
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    lockFlags_ = flags;
    return std::span(bytes_).subspan(offset, size);
}

void Buffer::Unlock()
{
    if (!locked_)
        return;
    // Cleared before Changed runs, so the hook finds the buffer unlocked.
    locked_ = false;
    if (!(lockFlags_ & kLockReadOnly) && lockSize_ > 0)
        Changed(lockOffset_, lockSize_, (lockFlags_ & kLockDiscard) != 0);
}

bool Buffer::Write(std::size_t offset, std::span<const std::byte> data)
{
    // Handled before Lock, which would take size 0 to mean the whole rest of the buffer.
    if (data.empty())
        return offset <= bytes_.size() && !locked_;
    const std::span<std::byte> target = Lock(offset, data.size());
    if (target.empty())
        return false;
    std::memcpy(target.data(), data.data(), data.size());
    Unlock();
    return true;
}

} // namespace platform::gfx
