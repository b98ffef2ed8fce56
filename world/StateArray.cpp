// Numbered value slots and their record-file layout.
#include "world/StateArray.h"

#include <cmath>
#include <limits>
#include <memory>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "world/PersistState.h"
#include "world/StateManager.h"
#include "world/WorldUtil.h"

namespace {

// Reference slots nest sub-objects; a saved game never nests deeper than scripts can build in a
// few turns, and a corrupt one must not exhaust the stack.
constexpr int kMaxNesting = 64;
// Counts the loads now nested in one another on this thread.
thread_local int gLoadDepth = 0;

struct DepthGuard
{
    // With the limit of 64, the 65th nested load throws. A constructor that throws gets no
    // destructor call, so the count is taken back here by hand.
    DepthGuard()
    {
        if (++gLoadDepth > kMaxNesting) {
            --gLoadDepth;
            world::ThrowBadField(u"StateArray");
        }
    }
    ~DepthGuard() { --gLoadDepth; }
};

// A cast of a float outside the integer range is undefined in C++, so NaN and such values give the
// smallest integer. For example -2.7 gives -2 and 3000000000.0 gives -2147483648, which is itself
// still in range.
std::int32_t FloatToInt(float value)
{
    if (std::isnan(value) || value >= 2147483648.0f || value < -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

StateArray::StateArray(std::int32_t count)
    : cells_(count > 0 ? count : 0), tags_(count > 0 ? count : 0, kSlotInt), count_(count > 0 ? count : 0)
{
}

StateArray::~StateArray()
{
    for (std::int32_t i = 0; i < count_; ++i)
        Clear(i);
}

void StateArray::CheckIndex(std::int32_t i) const
{
    if (i < 0 || i >= count_)
        KORV_THROW(u"State index is larger than State Buffer Array", u"StateArray",
                   FormatParams("Availiable State Count: %d<br>State Index: %d", count_, i));
}

// Leaves the tag as it is and does not check the index; callers do both.
void StateArray::Clear(std::int32_t i)
{
    auto& cell = cells_[i];
    if (tags_[i] == kSlotRef && cell) {
        const std::int32_t id = std::get<std::int32_t>(*cell);
        // The slot is emptied before the object is deleted, so code that runs during the deletion
        // no longer finds the identifier here.
        cell.reset();
        if (id != 0 && StateManager::Instance())
            StateManager::Instance()->DeleteId(id);
    }
    cell.reset();
}

// Goes by the kind of value held, not by the tag. Text gives 0, and integers beyond 24 bits are
// rounded: 16777217 reads as 16777216.
float StateArray::GetFloat(std::int32_t i) const
{
    CheckIndex(i);
    const auto& cell = cells_[i];
    if (!cell)
        return 0.0f;
    if (const float* f = std::get_if<float>(&*cell))
        return *f;
    if (const std::int32_t* n = std::get_if<std::int32_t>(&*cell))
        return static_cast<float>(*n);
    return 0.0f;
}

std::int32_t StateArray::GetInt(std::int32_t i) const
{
    CheckIndex(i);
    const auto& cell = cells_[i];
    if (!cell)
        return 0;
    if (const std::int32_t* n = std::get_if<std::int32_t>(&*cell))
        return *n;
    if (const float* f = std::get_if<float>(&*cell))
        return FloatToInt(*f);
    return 0;
}

// The pointer leads into the slot and is good only until the slot is next set or cleared.
const std::u16string* StateArray::GetString(std::int32_t i) const
{
    CheckIndex(i);
    const auto& cell = cells_[i];
    return cell ? std::get_if<std::u16string>(&*cell) : nullptr;
}

// Does not check the tag: a plain integer slot holding 5 also returns 5.
std::int32_t StateArray::GetRef(std::int32_t i) const
{
    return GetInt(i);
}

// Passing none still sets the text tag, though the slot is empty and is saved as kSlotNone.
void StateArray::SetString(std::int32_t i, std::optional<std::u16string_view> text)
{
    CheckIndex(i);
    Clear(i);
    if (text)
        cells_[i] = Cell(std::u16string(*text));
    tags_[i] = kSlotText;
}

void StateArray::SetInt(std::int32_t i, std::int32_t value)
{
    CheckIndex(i);
    Clear(i);
    cells_[i] = Cell(value);
    tags_[i] = kSlotInt;
}

void StateArray::SetFloat(std::int32_t i, float value)
{
    CheckIndex(i);
    Clear(i);
    cells_[i] = Cell(value);
    tags_[i] = kSlotFloat;
}

// An identifier belongs in one slot only, as clearing either of two would delete the object that
// both name.
void StateArray::SetRef(std::int32_t i, std::int32_t id)
{
    CheckIndex(i);
    // Storing the identifier the slot already owns must not delete that object.
    const bool same = tags_[i] == kSlotRef && cells_[i] && std::get<std::int32_t>(*cells_[i]) == id;
    if (!same)
        Clear(i);
    cells_[i] = Cell(id);
    tags_[i] = kSlotRef;
}

std::int32_t StateArray::GetType(std::int32_t i) const
{
    CheckIndex(i);
    return tags_[i];
}

// Writes the slot count, then a tag and a value for each slot. An integer 7 followed by an empty
// slot gives 2, 0, 7, 6, 0.
void StateArray::Save(kfile::FileWriter& file) const
{
    file.WriteInt(count_);
    for (std::int32_t i = 0; i < count_; ++i) {
        const auto& cell = cells_[i];
        if (!cell) {
            file.WriteInt(kSlotNone);
            // A filler value, so that every slot takes at least two fields; the count check in
            // Load relies on this.
            file.WriteInt(0);
            continue;
        }
        file.WriteInt(tags_[i]);
        switch (tags_[i]) {
        case kSlotFloat:
            file.WriteFloat(std::get<float>(*cell));
            break;
        case kSlotText:
            file.WriteString(std::get<std::u16string>(*cell));
            break;
        case kSlotRef: {
            const std::int32_t id = std::get<std::int32_t>(*cell);
            const PersistState* object =
                StateManager::Instance() ? StateManager::Instance()->Find(id) : nullptr;
            if (object) {
                // The count goes first because Load must create the sub-object with that many
                // slots before reading it.
                file.WriteInt(object->Count());
                object->Save(file);
            } else {
                // A sub-object that no longer exists comes back as an empty one.
                PersistState empty(0);
                file.WriteInt(0);
                empty.Save(file);
            }
            break;
        }
        default:
            file.WriteInt(std::get<std::int32_t>(*cell));
            break;
        }
    }
}

void StateArray::Load(kfile::FileLoader& file)
{
    DepthGuard depth;
    // Slots beyond the saved count thus end up as empty integer slots and keep nothing from
    // before.
    for (std::int32_t i = 0; i < count_; ++i) {
        Clear(i);
        tags_[i] = kSlotInt;
    }
    const std::int32_t m = file.ReadInt();
    // Used to throw the usual index error: 5 saved slots for an object of 3 check index 4. Fewer
    // saved slots are accepted.
    if (m > count_)
        CheckIndex(m - 1);
    for (std::int32_t i = 0; i < m; ++i) {
        const std::int32_t tag = file.ReadInt();
        switch (tag) {
        case kSlotFloat:
            SetFloat(i, file.ReadFloat());
            break;
        case kSlotText:
            SetString(i, file.ReadString());
            break;
        case kSlotNone:
            // A slot that held no value stays empty, so a loaded game saves as it was saved.
            file.ReadInt();
            break;
        case kSlotRef: {
            // Each saved slot takes at least two fields, so the count is bounded by the file.
            const std::int32_t c = world::ReadCount(file, 2 * world::kIntFieldBytes, u"StateArray");
            auto sub = std::make_unique<PersistState>(c);
            // A sub-object with reference slots can come back into this function, which is what
            // the depth guard counts. Until the slot takes it over, the unique_ptr frees it if
            // anything throws.
            sub->Load(file);
            StateManager* manager = StateManager::Instance();
            if (!manager)
                KORV_THROW(u"Loading a sub-object without a State Manager", u"StateArray", std::nullopt);
            manager->Register(*sub);
            // The identifier is read after Register, which may have replaced it. From here the
            // slot owns the object through that number.
            SetRef(i, sub.release()->Id());
            break;
        }
        // Takes the integer tag and also any unknown tag, which becomes an integer slot.
        default:
            SetInt(i, file.ReadInt());
            break;
        }
    }
}
