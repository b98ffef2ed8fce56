// The citizen list and its category cursor.
#include "world/CitizenList.h"

#include "world/StateManager.h"
#include "world/WorldUtil.h"

// Owns a game's citizens and citizen types in the order they were added, and walks the citizens
// with one cursor that its callers share. SetFilter picks a category, Begin places the cursor, and
// Next hands out a citizen while moving on to the following match, so a nested walk disturbs the
// outer one.
CitizenType& CitizenList::AddType(std::unique_ptr<CitizenType> type)
{
    types_.push_back(std::move(type));
    return *types_.back();
}

Citizen& CitizenList::AddCitizen(std::unique_ptr<Citizen> citizen)
{
    citizens_.push_back(std::move(citizen));
    return *citizens_.back();
}

Citizen& CitizenList::AddBossCitizen(std::unique_ptr<Citizen> citizen)
{
    citizen->SetBoss(true);
    return AddCitizen(std::move(citizen));
}

Citizen* CitizenList::FindCitizen(std::u16string_view name) const
{
    for (const auto& citizen : citizens_)
        if (citizen->citName == name)
            return citizen.get();
    return nullptr;
}

CitizenType* CitizenList::TypeAt(std::int32_t i) const
{
    return i >= 0 && i < TypeCount() ? types_[i].get() : nullptr;
}

Citizen* CitizenList::CitizenAt(std::int32_t i) const
{
    return i >= 0 && i < CitizenCount() ? citizens_[i].get() : nullptr;
}

// With no match TypeAt(0) answers, so null comes back only from an empty list.
CitizenType* CitizenList::FindType(std::u16string_view key) const
{
    for (const auto& type : types_)
        if (world::EqualsNoCase(type->citTypeID, key))
            return type.get();
    return TypeAt(0);
}

std::int32_t CitizenList::CountOfType(std::u16string_view key) const
{
    std::int32_t count = 0;
    for (const auto& citizen : citizens_)
        if (citizen->TypeKey() == key)
            ++count;
    return count;
}

bool CitizenList::InFilter(const Citizen& citizen) const
{
    return citizen.CategoryKey() == filter_->citTypeID;
}

std::int32_t CitizenList::Seek(std::int32_t i) const
{
    while (i < CitizenCount() && !InFilter(*citizens_[i]))
        ++i;
    return i;
}

void CitizenList::Begin(bool filtered)
{
    position_ = (filter_ && filtered) ? Seek(0) : 0;
}

Citizen* CitizenList::Next(bool filtered)
{
    if (position_ < 0 || position_ >= CitizenCount()) {
        position_ = CitizenCount();
        return nullptr;
    }
    Citizen* citizen = citizens_[position_].get();
    // The next match is sought before the citizen is handed out: with matches at 1 and 3 among
    // four citizens, Begin leaves 1, and two calls of Next leave 3 and then 4, the end.
    position_ = (filter_ && filtered) ? Seek(position_ + 1) : position_ + 1;
    return citizen;
}

void CitizenList::Clear()
{
    // The filter points into types_, so it must go before the types do.
    filter_ = nullptr;
    position_ = 0;
    for (auto& citizen : citizens_)
        DeletePersistent(std::move(citizen));
    citizens_.clear();
    for (auto& type : types_)
        DeletePersistent(std::move(type));
    types_.clear();
}
