// Scenario lookups and links, and the city record.
#include "world/ScenarioData.h"

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "world/StateManager.h"
#include "world/WorldUtil.h"

// Looks up activity groups and replies by linear search, links them, frees them, and reads the
// city record. The lookups return pointers to objects that the two lists own, so a link is good
// only until Clear. ResolveTypes turns the names stored in the activities into such pointers and
// therefore has to run after both groups and replies are loaded.
ActivityGroup* ScenarioData::FindActivityGroup(std::u16string_view key) const
{
    for (const auto& group : groups)
        if (world::EqualsNoCase(group->key, key))
            return group.get();
    return nullptr;
}

ActivityGroup& ScenarioData::GetActivityGroup(std::u16string_view citizenTypeKey) const
{
    for (const auto& group : groups)
        if (world::EqualsNoCase(group->citizenTypeKey, citizenTypeKey))
            return *group;
    KORV_THROW(u"Illegal Citizen Type found in the resource file. There is no activity list associated with "
               u"given citizen type",
               u"ScenarioData", FormatParams("Citizen Type: \"%s\"", world::ToUtf8(citizenTypeKey).c_str()));
}

Reply* ScenarioData::FindReply(std::u16string_view name) const
{
    for (const auto& reply : replies)
        if (reply->name == name)
            return reply.get();
    return nullptr;
}

void ScenarioData::ResolveTypes()
{
    for (const auto& group : groups) {
        for (const auto& activity : group->activities) {
            // An empty key means no sub-group; a key that matches no group gives a null link, not
            // an error.
            if (!activity->subGroupKey.empty())
                activity->subGroup = FindActivityGroup(activity->subGroupKey);
            activity->reply = FindReply(activity->replyName);
        }
    }
}

void ScenarioData::Clear()
{
    // Activities link to replies: the groups go first.
    groups.clear();
    // Goes through the state manager so that its listener hears of each registered reply and the
    // identifier is freed.
    for (auto& reply : replies)
        DeletePersistent(std::move(reply));
    replies.clear();
}

void CityInfo::Load(kfile::FileLoader& file)
{
    texts[0] = file.ReadString();
    texts[1] = file.ReadString();
    // A text follows only a nonzero flag: flags 1, 0, 1 fill texts 2 and 4 and leave text 3 as it
    // was.
    for (int i = 0; i < 3; ++i) {
        present[i] = file.ReadInt() != 0;
        if (present[i])
            texts[2 + i] = file.ReadString();
    }
    texts[5] = file.ReadString();
    for (std::int32_t& value : values)
        value = file.ReadInt();
}
