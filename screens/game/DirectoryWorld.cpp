// The list pages' access to the running game. Like WorldAccess.cpp it reads the world's objects and
// hands the pages plain values and identifiers.
#include "screens/game/DirectoryWorld.h"

#include "core/StringTable.h"
#include "platform/Format.h"
#include "screens/game/RunningGame.h"
#include "world/Citizen.h"
#include "world/CitizenList.h"
#include "world/ContactBook.h"
#include "world/EventEngine.h"
#include "world/GameItem.h"
#include "world/Player.h"
#include "world/Reply.h"
#include "world/TransTable.h"
#include "world/WorldUtil.h"

namespace gameworld {

namespace {

// Answers the list pages from the running game and returns empty or zero results when none runs.
// Citizens and items leave here as ids, which later calls resolve again, so a page holds no
// pointer into the world. A citizen who owns a business is presented through that business, both
// in its row and in the key it gets in the TransTable. SetCitizenFilter chooses the category that
// FilteredPage then walks, so it has to be called first.
constexpr int kBusinessLabelText = 215;

std::int32_t IdOf(const PersistState* object)
{
    return PersistState::IdOf(object);
}

// A business owner's instance with its type; none for anyone else.
BusinessInstance* OwnedBusiness(Citizen& citizen)
{
    // An instance without a type counts as no business, which lets the callers dereference
    // buzzType without a check of their own.
    BusinessInstance* instance = citizen.buzzOwned.Get();
    return instance && instance->buzzType.Get() ? instance : nullptr;
}

} // namespace

std::vector<CategoryRow> Categories()
{
    std::vector<CategoryRow> rows;
    EventEngine* engine = RunningGame();
    if (!engine)
        return rows;
    for (const auto& type : engine->Citizens().Types()) {
        if (type->hiddenCitType)
            continue;
        // A leading '*' is dropped for the picture's name only; the row keeps the full id. The id
        // "*Guard" gives menu\Guard_avt.pic.
        std::u16string_view key = type->citTypeID;
        if (!key.empty() && key.front() == u'*')
            key.remove_prefix(1);
        rows.push_back({type->citTypeID, type->citTypeText, type->citTypeDesc,
                        u"menu\\" + std::u16string(key) + u"_avt.pic"});
    }
    return rows;
}

std::u16string SetCitizenFilter(std::u16string_view key)
{
    EventEngine* engine = RunningGame();
    if (!engine)
        return {};
    CitizenType* type = engine->Citizens().FindType(key);
    // An unknown key sets a null filter, and FilteredPage returns an empty page while the filter
    // is null.
    engine->Citizens().SetFilter(type);
    return type ? type->citTypeID : std::u16string();
}

PageOfCitizens FilteredPage(int start, int size)
{
    PageOfCitizens page;
    EventEngine* engine = RunningGame();
    const CitizenType* filter = engine ? engine->Citizens().Filter() : nullptr;
    if (!filter)
        return page;
    int counter = 0;
    // The page's own walk over the list: the scripts' shared cursor stays where it is.
    for (const auto& citizen : engine->Citizens().Citizens()) {
        // Tested before each citizen, so the walk stops once the page is full and a size of 0
        // gives an empty page.
        if (static_cast<int>(page.citizens.size()) >= size)
            break;
        if (citizen->CategoryKey() != filter->citTypeID)
            continue;
        if (counter < start) {
            ++counter;
            continue;
        }
        if (citizen->hiddenCit)
            continue;
        page.citizens.push_back(IdOf(citizen.get()));
        ++counter;
    }
    return page;
}

int CountOfCategory(std::u16string_view key)
{
    EventEngine* engine = RunningGame();
    if (!engine)
        return 0;
    int count = 0;
    for (const auto& citizen : engine->Citizens().Citizens())
        if (citizen->CategoryKey() == key)
            ++count;
    return count;
}

bool DescribeCitizen(std::int32_t citizenId, CitizenRow& row)
{
    Citizen* citizen = ObjectById<Citizen>(citizenId);
    // A false result leaves the caller's row untouched.
    if (!citizen)
        return false;
    if (BusinessInstance* instance = OwnedBusiness(*citizen)) {
        Business& type = *instance->buzzType.Get();
        row.picture = type.GetPicture(1);
        row.title = instance->buzzName;
        // The type's name becomes the subtitle unless it equals the business's own name, letter
        // case aside; the row would then show the same words twice.
        row.subtitle =
            world::EqualsNoCase(type.itemName, instance->buzzName) ? std::u16string() : type.itemName;
        return true;
    }
    row.picture = citizen->GetPicture(1);
    row.title = citizen->citName;
    row.subtitle = citizen->ability;
    return true;
}

std::u16string CitizenName(std::int32_t citizenId)
{
    const Citizen* citizen = ObjectById<Citizen>(citizenId);
    return citizen ? citizen->citName : std::u16string();
}

void AddCitizenToTable(std::int32_t citizenId)
{
    Citizen* citizen = ObjectById<Citizen>(citizenId);
    if (!citizen)
        return;
    // The key is the citizen's name unless a business is owned. Then it is the business's name
    // alone when that matches the type's name exactly, and otherwise text 215 filled with the
    // business's name and its type.
    std::u16string key = citizen->citName;
    if (BusinessInstance* instance = OwnedBusiness(*citizen)) {
        const std::u16string& typeName = instance->buzzType.Get()->itemName;
        key = instance->buzzName == typeName
                  ? instance->buzzName
                  : platform::FillFormat(
                        StringTable::Instance().Get(kBusinessLabelText),
                        {std::u16string_view(instance->buzzName), std::u16string_view(typeName)});
    }
    TransTable& table = RunningGame()->GetTransTable();
    // A key already in the table is left alone, so adding the same citizen twice does not raise
    // its count.
    if (table.FindItem(0, key) >= 0)
        return;
    table.AddItem(key, citizen->citName, 0, 1);
}

std::vector<ContactRow> Contacts()
{
    std::vector<ContactRow> rows;
    EventEngine* engine = RunningGame();
    if (!engine)
        return rows;
    const ContactBook& book = engine->Contacts();
    for (std::int32_t i = 0; i < book.Count(); ++i) {
        Citizen* citizen = book.CitizenAt(i);
        const Reply* reply = book.ReplyAt(i);
        // Skips an entry whose citizen no longer resolves, so a row's position can differ from its
        // index in the book. Citizen and reply are both read at i, which keeps them paired.
        if (!citizen)
            continue;
        // Without a reply the kind is 0, which lies outside the contact list's 1 to 5 and so shows
        // no subtitle.
        rows.push_back(
            {IdOf(citizen), citizen->GetPicture(1), citizen->citName, reply ? reply->scenarioValue : 0});
    }
    return rows;
}

bool DescribeItem(std::int32_t itemId, int count, ItemRow& row)
{
    GameItem* item = ObjectById<GameItem>(itemId);
    if (!item)
        return false;
    row.item = itemId;
    row.count = count;
    row.picture = item->GetPicture(1);
    row.dragPicture = item->GetPicture(0);
    row.name = item->itemName;
    return true;
}

std::vector<ItemRow> InventoryItems()
{
    std::vector<ItemRow> rows;
    EventEngine* engine = RunningGame();
    const Player* human = engine ? engine->Human() : nullptr;
    if (!human)
        return rows;
    // The null entry past the last one ends the loop, so no count is needed.
    for (std::int32_t i = 0; const InventoryEntry* entry = human->InventoryAt(i); ++i) {
        ItemRow row;
        // An entry whose item does not resolve is left out and the walk goes on.
        if (DescribeItem(entry->item.Id(), entry->count, row))
            rows.push_back(std::move(row));
    }
    return rows;
}

int CountInTable(std::u16string_view itemName)
{
    EventEngine* engine = RunningGame();
    if (!engine)
        return 0;
    const TransTable& table = engine->GetTransTable();
    return table.GetItemCount(0, table.FindItem(0, itemName));
}

void AddItemToTable(std::u16string_view itemName, int count)
{
    // The name serves as both key and value. Unlike AddCitizenToTable this does not look the key
    // up first, so each call passes its count on to the table.
    if (EventEngine* engine = RunningGame())
        engine->GetTransTable().AddItem(itemName, itemName, 0, count);
}

} // namespace gameworld
