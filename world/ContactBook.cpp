// The contact book and its saved layout.
#include "world/ContactBook.h"

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "world/ScenarioData.h"
#include "world/StateManager.h"
#include "world/WorldUtil.h"

// Keeps the day's contacts as two parallel vectors, where index i of replies_ and citizens_ is one
// entry, so both must grow and shrink together. Add and Load append clones that the book owns,
// while citizens are only referenced. Save writes the reply's name, its own state and the
// citizen's identifier, and Load reads them in that order.
Reply* ContactBook::Add(Reply& reply, Citizen* citizen)
{
    std::unique_ptr<Reply> copy = reply.Clone();
    ObjectRef<Citizen> who;
    who.Set(citizen);
    replies_.push_back(std::move(copy));
    citizens_.push_back(who);
    return replies_.back().get();
}

Reply* ContactBook::ReplyAt(std::int32_t i) const
{
    return i >= 0 && i < Count() ? replies_[i].get() : nullptr;
}

Citizen* ContactBook::CitizenAt(std::int32_t i) const
{
    return i >= 0 && i < Count() ? citizens_[i].Get() : nullptr;
}

Reply* ContactBook::FindReply(const Citizen* citizen) const
{
    // Without this a null argument would match an entry that holds no citizen.
    if (!citizen)
        return nullptr;
    for (std::int32_t i = 0; i < Count(); ++i)
        if (citizens_[i].Get() == citizen)
            return replies_[i].get();
    return nullptr;
}

void ContactBook::Remove(const Citizen* citizen)
{
    // Backwards, because erasing entry i shifts only the later ones, which have been checked
    // already.
    for (std::int32_t i = Count() - 1; i >= 0; --i) {
        if (citizens_[i].Get() != citizen)
            continue;
        DeletePersistent(std::move(replies_[i]));
        replies_.erase(replies_.begin() + i);
        citizens_.erase(citizens_.begin() + i);
    }
}

void ContactBook::Clear()
{
    for (auto& reply : replies_)
        DeletePersistent(std::move(reply));
    replies_.clear();
    citizens_.clear();
}

void ContactBook::Save(kfile::FileWriter& file) const
{
    file.WriteInt(Count());
    for (std::int32_t i = 0; i < Count(); ++i) {
        file.WriteString(replies_[i]->name);
        replies_[i]->Save(file);
        file.WriteInt(PersistState::IdOf(citizens_[i].Get()));
    }
}

void ContactBook::Load(kfile::FileLoader& file, const ScenarioData& scenario)
{
    Clear();
    // Each entry holds at least a name, a reply record of several fields and an identifier.
    const std::int32_t count = world::ReadCount(file, 6 * world::kIntFieldBytes, u"ContactBook");
    for (std::int32_t i = 0; i < count; ++i) {
        // The name comes first as it picks the scenario reply to clone; the saved state is then
        // read over the clone.
        const std::u16string name = file.ReadString();
        Reply* source = scenario.FindReply(name);
        if (!source)
            KORV_THROW(u"Reply with a given name does not exist in the scenario", u"ContactBook",
                       FormatParams("Reply name: \"%s\"", world::ToUtf8(name).c_str()));
        std::unique_ptr<Reply> copy = source->Clone();
        copy->Load(file);
        const std::int32_t citizenId = file.ReadInt();
        // Saved identifiers are resolved here, so the citizens must be registered with the state
        // manager before the book is loaded.
        PersistState* object = StateManager::Instance() ? StateManager::Instance()->Get(citizenId) : nullptr;
        ObjectRef<Citizen> who;
        who.SetObject(object);
        replies_.push_back(std::move(copy));
        citizens_.push_back(who);
    }
}
