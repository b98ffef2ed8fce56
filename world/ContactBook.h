// The day's contacts: citizens who want to talk to the player, each with its own copy of a reply.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/Citizen.h"
#include "world/Reply.h"

class ScenarioData;

class ContactBook
{
public:
    ContactBook() = default;
    ContactBook(const ContactBook&) = delete;
    ContactBook& operator=(const ContactBook&) = delete;
    ~ContactBook() { Clear(); }

    // Appends a copy of the reply (with the variant it chooses now) for the citizen; gives the copy.
    Reply* Add(Reply& reply, Citizen* citizen);
    Reply* ReplyAt(std::int32_t i) const;
    Citizen* CitizenAt(std::int32_t i) const;
    // The reply of the first entry that holds the citizen.
    Reply* FindReply(const Citizen* citizen) const;
    // Removes every entry of the citizen and deletes their copies.
    void Remove(const Citizen* citizen);
    void Clear();
    std::int32_t Count() const { return static_cast<std::int32_t>(replies_.size()); }

    void Save(kfile::FileWriter& file) const;
    // Replaces the contacts with the saved ones, each a new copy of the scenario reply of its
    // name. A name that the scenario lacks is refused.
    void Load(kfile::FileLoader& file, const ScenarioData& scenario);

private:
    std::vector<std::unique_ptr<Reply>> replies_;
    std::vector<ObjectRef<Citizen>> citizens_;
};
