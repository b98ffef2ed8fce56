// The typed value stack with its frame base, shared by the runs of one virtual machine.
#pragma once

#include <cstdint>
#include <vector>

#include "script/Exceptions.h"
#include "script/MemoryManager.h"
#include "script/Value.h"

namespace vesk {

// Entries above the floor belong to the current run: pops never go below it and stack indexes
// outside [floor, size) read {0, NA} and store nothing, so a nested run cannot disturb the run
// that started it. A frame base below 0 means there is no frame and indexes count from the top.
class Stack
{
public:
    // Deep recursion ends here with RunTimeError E0 instead of exhausting the host.
    static constexpr std::int32_t kMaxEntries = 1 << 20;

    Stack() = default;
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    void Reserve(std::int32_t entries);

    void Push(StackEntry e)
    {
        if (size_ == capacity_) [[unlikely]]
            Grow(1);
        data_[size_++] = e;
    }
    void Push(Word value, ValueType type) { Push(StackEntry{value, type}); }
    // Pushes count entries {0, INT}; none for count < 1.
    void PushZeros(std::int64_t count);

    // Removes the top entry without touching its reference; {0, NA} at the floor.
    StackEntry Pop()
    {
        if (size_ <= floor_) [[unlikely]]
            return {};
        return data_[--size_];
    }
    // Removes the top entry, releasing it when it is tagged REF.
    void PopRelease(MemoryManager& memory)
    {
        if (size_ <= floor_) [[unlikely]]
            return;
        const StackEntry& e = data_[--size_];
        if (e.type == ValueType::REF)
            memory.Release(e.value);
    }
    // Pops count entries (all down to the floor for -1, none for other negatives), releasing REF.
    void PopMany(std::int64_t count, MemoryManager& memory);
    // Pops everything above height (never below the floor), releasing REF entries.
    void TruncateTo(std::int32_t height, MemoryManager& memory);

    // The top entry's slot; only with an entry above the floor.
    StackEntry* TopSlot() { return data_ + size_ - 1; }
    void DropTop() { --size_; }
    // n new top entries, to be filled in; the caller has checked the room for them.
    StackEntry* PushSlots(std::int32_t n)
    {
        StackEntry* slots = data_ + size_;
        size_ += n;
        return slots;
    }
    // Drops the n top entries, none of which holds a reference.
    void DropMany(std::int32_t n) { size_ -= n; }
    Word TopValue() const { return size_ > floor_ ? data_[size_ - 1].value : 0; }

    ValueType TopType() const { return size_ > floor_ ? data_[size_ - 1].type : ValueType::NA; }

    // Stack index i names position B - i - 1, B the frame base, or the size without a frame.
    std::int64_t Position(std::int32_t index) const
    {
        const std::int64_t base = frameBase_ >= 0 ? frameBase_ : size_;
        return base - index - 1;
    }
    bool ValidPosition(std::int64_t pos) const { return pos >= floor_ && pos < size_; }
    StackEntry At(std::int32_t index) const
    {
        const std::int64_t pos = Position(index);
        return ValidPosition(pos) ? data_[pos] : StackEntry{};
    }
    // The entry at a position of the array, for the host-call context and the tracer.
    StackEntry EntryAt(std::int64_t pos) const { return ValidPosition(pos) ? data_[pos] : StackEntry{}; }
    StackEntry* Slot(std::int32_t index)
    {
        const std::int64_t pos = Position(index);
        return ValidPosition(pos) ? &data_[pos] : nullptr;
    }

    // Flag set: no frame (-1); otherwise the size - 2 (-2 while the array has no storage).
    void ResetFrame(bool noFrame)
    {
        if (noFrame)
            frameBase_ = -1;
        else
            frameBase_ = capacity_ == 0 ? -2 : size_ - 2;
    }

    std::int32_t Size() const { return size_; }
    std::int32_t FrameBase() const { return frameBase_; }
    void SetFrameBase(std::int32_t base) { frameBase_ = base; }
    std::int32_t Floor() const { return floor_; }
    void SetFloor(std::int32_t floor) { floor_ = floor; }
    std::int32_t Capacity() const { return capacity_; }

    // Frame bases of the callers of the running functions, restored by return and external_call.
    std::vector<std::int32_t>& SavedFrames() { return savedFrames_; }

    // "--> Stack: [ a | b ]" of the whole stack, bottom up, at most 255 characters.
    std::string TraceLine() const;

private:
    void Grow(std::int64_t extra);

    std::vector<StackEntry> storage_; // its size is the capacity
    StackEntry* data_ = nullptr;
    std::int32_t size_ = 0;
    std::int32_t capacity_ = 0;
    std::int32_t frameBase_ = -2;
    std::int32_t floor_ = 0;
    std::vector<std::int32_t> savedFrames_;
};

} // namespace vesk
