// Growth, bulk pops and the trace line of the value stack.
#include "script/Stack.h"

#include <algorithm>
#include <new>

namespace vesk {

// Holds the slower paths of the value stack. Growth may move the storage, so Grow refreshes data_
// and slot pointers taken earlier become stale; bulk pops go through PopRelease, which gives up
// references and stops at the floor.
void Stack::Reserve(std::int32_t entries)
{
    // Grow adds size_ back: with 10 entries, reserving 1000 passes 990.
    if (entries > capacity_)
        Grow(static_cast<std::int64_t>(entries) - size_);
}

void Stack::Grow(std::int64_t extra)
{
    const std::int64_t needed = static_cast<std::int64_t>(size_) + extra;
    if (needed <= capacity_)
        return;
    if (needed > kMaxEntries)
        throw RunTimeError(E0);
    // At least doubling keeps repeated pushes cheap: a full stack of 16 that needs 17 gets 32. The
    // clamp below cannot fall short of needed, which was checked against the same limit.
    std::int64_t next = std::max<std::int64_t>({needed, static_cast<std::int64_t>(capacity_) * 2, 16});
    next = std::min<std::int64_t>(next, kMaxEntries);
    try {
        storage_.resize(static_cast<std::size_t>(next));
    } catch (const std::bad_alloc&) {
        throw RunTimeError(E0);
    }
    data_ = storage_.data();
    capacity_ = static_cast<std::int32_t>(next);
}

void Stack::PushZeros(std::int64_t count)
{
    if (count < 1)
        return;
    if (static_cast<std::int64_t>(size_) + count > capacity_)
        Grow(count);
    std::fill(data_ + size_, data_ + size_ + count, StackEntry{0, ValueType::INT});
    size_ += static_cast<std::int32_t>(count);
}

void Stack::PopMany(std::int64_t count, MemoryManager& memory)
{
    if (count == -1)
        count = size_ - floor_;
    for (; count > 0 && size_ > floor_; --count)
        PopRelease(memory);
}

void Stack::TruncateTo(std::int32_t height, MemoryManager& memory)
{
    height = std::max(height, floor_);
    while (size_ > height)
        PopRelease(memory);
}

std::string Stack::TraceLine() const
{
    std::string line = "--> Stack: [ ";
    if (size_ == 0)
        line += "<empty>";
    // The last value may overshoot 255 characters; the cut below then also drops the closing
    // bracket.
    for (std::int32_t i = 0; i < size_ && line.size() < 255; ++i) {
        if (i > 0)
            line += " | ";
        FormatValue(line, data_[i].value, data_[i].type);
    }
    line += " ]";
    if (line.size() > 255)
        line.resize(255);
    return line;
}

} // namespace vesk
