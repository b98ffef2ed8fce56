// Items, businesses, wealth items and business instances.
#include "world/GameItem.h"

#include <array>

#include "core/RecordFile.h"
#include "core/StringTable.h"

namespace {

// Scenario records are read strictly in file order, since the fields carry no tags. Businesses and
// wealth items first read the shared item part through LoadItemRecord, then their own fields. The
// constructors register the kind and the named properties, adding to those of the base class.
constexpr std::array<const char*, 3> kItemEvents = {"buy", "sell", "use"};

std::u16string ReadText(kfile::FileLoader& file)
{
    // The record holds a string table number instead of the text, so the result depends on the
    // table loaded at this moment.
    return StringTable::Instance().Get(file.ReadInt());
}

} // namespace

GameItem::GameItem() : PersistState(kSlots)
{
    AddKind(kKind);
    AddProperty(u"ItemName", itemName);
    AddProperty(u"ItemNamePlural", itemNamePlural);
    AddProperty(u"ItemDesc", itemDesc);
    AddProperty(u"BasePrice", basePrice);
    AddProperty(u"ItemProperty", itemProperty);
    AddProperty(u"ItemPower", itemPower);
    AddProperty(u"ItemPower2", itemPower2);
    AddProperty(u"ItemUse", itemUse);
    AddProperty(u"MajorType", majorType);
    AddProperty(u"MinorType", minorType);
}

std::int32_t GameItem::BindScriptEvents()
{
    return BindEvents(kItemEvents);
}

int GameItem::GetPicture(int which)
{
    // An index outside the picture array gives -1 instead of reading past its end.
    if (which < 0 || which >= static_cast<int>(pictures.size()))
        return -1;
    return pictures[which].Get();
}

void GameItem::LoadItemRecord(kfile::FileLoader& file, ScriptBinder& scripts)
{
    itemName = ReadText(file);
    itemDesc = ReadText(file);
    majorType = file.ReadString();
    minorType = file.ReadString();
    basePrice = file.ReadInt();
    pictures[0].path = file.ReadString();
    pictures[1].path = file.ReadString();
    itemNamePlural = ReadText(file);
    itemProperty = file.ReadString();
    itemPower = file.ReadFloat();
    itemPower2 = file.ReadFloat();
    itemUse = file.ReadInt();
    // The script name is the last field of the shared part; reading it here leaves the file at the
    // first field of the derived type.
    LoadScript(scripts, file.ReadString());
}

void GameItem::LoadFromScenario(kfile::FileLoader& file, ScriptBinder& scripts)
{
    LoadItemRecord(file, scripts);
}

Business::Business()
{
    AddKind(kKind);
    AddProperty(u"LoopValue", loopValue);
    AddProperty(u"BuzzIncome", buzzIncome);
    AddProperty(u"BuzzWealth", buzzWealth);
    AddProperty(u"BuzzWealthPer", buzzWealthPer);
    AddProperty(u"IllegalBuzz", illegalBuzz);
}

void Business::LoadFromScenario(kfile::FileLoader& file, ScriptBinder& scripts)
{
    LoadItemRecord(file, scripts);
    loopValue = file.ReadFloat();
    buzzIncome = file.ReadInt();
    buzzWealth = file.ReadInt();
    buzzWealthPer = file.ReadInt();
    // Stored as a full integer; any value but 0 counts as illegal.
    illegalBuzz = file.ReadInt() != 0;
}

WealthItem::WealthItem()
{
    AddKind(kKind);
    AddProperty(u"WIWealth", wiWealth);
    AddProperty(u"WIWealthPer", wiWealthPer);
    AddProperty(u"WIBought", wiBought);
}

void WealthItem::LoadFromScenario(kfile::FileLoader& file, ScriptBinder& scripts)
{
    LoadItemRecord(file, scripts);
    pictures[2].path = file.ReadString();
    // The file holds whole numbers here, unlike the item powers, which are read as floats. Beyond
    // 16777216 the conversion can round: 16777217 becomes 16777216.
    scenarioFloat1 = static_cast<float>(file.ReadInt());
    scenarioFloat2 = static_cast<float>(file.ReadInt());
    orderNumber = file.ReadInt();
    wiWealth = file.ReadInt();
    wiWealthPer = file.ReadInt();
    // The results are dropped; the calls must follow the reads that set the paths of pictures 0
    // and 2.
    GetPicture(0);
    GetPicture(2);
}

// Built directly on PersistState, so it carries none of the item properties such as BasePrice,
// only those added here.
BusinessInstance::BusinessInstance() : PersistState(kSlots)
{
    AddKind(kKind);
    AddProperty(u"BuzzID", buzzID);
    AddProperty(u"BuzzName", buzzName);
    AddProperty(u"BuzzTypeStr", buzzTypeStr);
    AddProperty(u"District", district);
    AddProperty(u"BuzzDefense", buzzDefense);
    AddProperty(u"BuzzCPA", buzzCPA);
    AddProperty(u"Upkeep", upkeep);
    AddProperty(u"Protector", protector);
    AddProperty(u"BuzzLevel", buzzLevel);
    AddProperty(u"BuzzType", buzzType);
}
