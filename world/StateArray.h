// The numbered value slots that every game object has and that scripts address by index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kfile {
class FileWriter;
class FileLoader;
} // namespace kfile

// Type tags of the slots, also written to saved games.
enum SlotTag : std::int32_t
{
    kSlotInt = 0,
    kSlotFloat = 1,
    kSlotText = 2,
    kSlotRef = 4,
    kSlotNone = 6, // written for a slot that holds no value; never held in memory
};

class StateArray
{
public:
    // n empty slots with tag 0. A negative count gives no slots.
    explicit StateArray(std::int32_t count);
    StateArray(const StateArray&) = delete;
    StateArray& operator=(const StateArray&) = delete;
    // Deletes the sub-objects that reference slots own.
    virtual ~StateArray();

    // The value of slot i; 0, 0.0, none or identifier 0 when the slot is empty. An integer slot
    // read as a float converts, a float read as an integer truncates toward zero.
    virtual float GetFloat(std::int32_t i) const;
    virtual std::int32_t GetInt(std::int32_t i) const;
    virtual const std::u16string* GetString(std::int32_t i) const;
    virtual std::int32_t GetRef(std::int32_t i) const;

    // Each frees the slot's old value and stores the new one under its tag. A text slot set to
    // none holds no value. Replacing a reference deletes the sub-object it owned.
    virtual void SetString(std::int32_t i, std::optional<std::u16string_view> text);
    virtual void SetInt(std::int32_t i, std::int32_t value);
    virtual void SetFloat(std::int32_t i, float value);
    // Stores the identifier of a persistent sub-object that the slot then owns.
    virtual void SetRef(std::int32_t i, std::int32_t id);

    virtual void Save(kfile::FileWriter& file) const;
    // Reads what Save wrote onto this object; the saved count must not exceed the slot count.
    virtual void Load(kfile::FileLoader& file);

    std::int32_t GetType(std::int32_t i) const;
    std::int32_t Count() const { return count_; }

private:
    using Cell = std::variant<std::int32_t, float, std::u16string>;

    // The one index check of every slot operation.
    void CheckIndex(std::int32_t i) const;
    // Frees slot i, deleting the sub-object when it is a reference.
    void Clear(std::int32_t i);

    std::vector<std::optional<Cell>> cells_;
    std::vector<std::int32_t> tags_;
    std::int32_t count_;
};
