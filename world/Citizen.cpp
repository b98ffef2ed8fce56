// Citizens, citizen types and the rules of mood and experience.
#include "world/Citizen.h"

#include <algorithm>
#include <array>

#include "core/RecordFile.h"
#include "core/StringTable.h"
#include "world/EventRunner.h"
#include "world/GameItem.h"
#include "world/ImageRegistry.h"

namespace {

// Turns changes of mood and experience into bounded values, and those into levels and string-table
// texts. Types supply the scripts: a citizen's events go through EventRunner, which picks them by
// CitizenTypeEvent, so these names must keep that order. A citizen falls back on its stored key
// texts while no type is linked. Saving also writes the linked type and business, and loading
// finds them again through the links it has just restored.
constexpr std::array<const char*, 7> kCitizenTypeEvents = {"contact", "idle", "emote", "change",
                                                           "alert",   "init", "dead"};

// Only rises are damped, judged by the axis before the change: at rate 1, a change of 0.4 takes
// 0.6 to 0.8, but takes 0.4 to 0.8 as well. Falls always count in full.
float ChangeAxis(float axis, float change, float rate)
{
    if (axis > 0.5f && change > 0.0f)
        change *= 0.5f;
    return std::clamp(axis + change * rate, -1.0f, 1.0f);
}

} // namespace

CitizenType::CitizenType() : PersistState(kSlots)
{
    AddKind(kKind);
    AddProperty(u"CitTypeID", citTypeID);
    AddProperty(u"CitTypeText", citTypeText);
    AddProperty(u"CitTypeDesc", citTypeDesc);
    AddProperty(u"HiddenCitType", hiddenCitType);
    AddProperty(u"ActiveCitType", activeCitType);
}

std::int32_t CitizenType::BindScriptEvents()
{
    return BindEvents(kCitizenTypeEvents);
}

int ObjectPicture::Get()
{
    // The loaded id is kept, so later calls skip the registry; while it stays negative, each call
    // tries again.
    if (id < 0 && !path.empty())
        if (ImageRegistry* images = ImageRegistry::Installed())
            id = images->LoadImage(path);
    return id;
}

Citizen::Citizen() : PersistState(kSlots)
{
    AddKind(kKind);
    // These calls, not the member order in the class, fix the order of the saved properties, so
    // moving one changes the file layout.
    AddProperty(u"CitName", citName);
    AddProperty(u"BuzzOwnedStr", buzzOwnedStr);
    AddProperty(u"BuzzOwned", buzzOwned);
    AddProperty(u"CitTypeStr", citTypeStr);
    AddProperty(u"CategoryStr", categoryStr);
    AddProperty(u"CitType", citType);
    AddProperty(u"Category", category);
    AddProperty(u"Ability", ability);
    AddProperty(u"Skill", skill);
    AddProperty(u"CitExp", citExp);
    AddProperty(u"CitProperty", citProperty);
    AddProperty(u"CitBios", citBios);
    AddProperty(u"CitPower", citPower);
    AddProperty(u"Exposed", exposed);
    AddProperty(u"JailedTime", jailedTime);
    AddProperty(u"AvailExp", availExp);
    AddProperty(u"HitPoint", hitPoint);
    AddProperty(u"Gender", gender);
    AddProperty(u"HiddenCit", hiddenCit);
    AddProperty(u"Synergy", synergy);
    AddProperty(u"Sense", sense);
    AddProperty(u"Trust", trust);
    AddProperty(u"Strength", strength);
    AddProperty(u"Speed", speed);
    AddProperty(u"Intellect", intellect);
    AddProperty(u"SkillPoint", skillPoint);
    AddProperty(u"ExpPoint", expPoint);
    AddProperty(u"SkillType", skillType);
    AddProperty(u"Arm", arm);
    AddProperty(u"Weapon", weapon);
    AddProperty(u"Car", car);
    AddProperty(u"Disguise", disguise);
}

void Citizen::Save(kfile::FileWriter& file) const
{
    // The flag is not written, so it must be set the same way before Load, or reading loses step
    // with the file.
    if (boss_)
        return;
    PersistState::Save(file);
    // The qualified call bypasses any override and writes just the base part. No marker tells
    // whether a type follows; Load infers it from the citizen's restored link.
    if (const CitizenType* type = citType.Get())
        type->PersistState::Save(file);
    if (const BusinessInstance* business = buzzOwned.Get()) {
        business->PersistState::Save(file);
        if (const Business* kind = business->buzzType.Get())
            kind->PersistState::Save(file);
    }
}

void Citizen::Load(kfile::FileLoader& file)
{
    if (boss_)
        return;
    // The same conditions as Save, read from the values just loaded.
    PersistState::Load(file);
    if (CitizenType* type = citType.Get())
        type->PersistState::Load(file);
    if (BusinessInstance* business = buzzOwned.Get()) {
        business->PersistState::Load(file);
        if (Business* kind = business->buzzType.Get())
            kind->PersistState::Load(file);
    }
}

int Citizen::GetPicture(int which)
{
    if (which == 0)
        return large_.Get();
    if (which == 1)
        return small_.Get();
    return -1;
}

void Citizen::SetPicturePath(std::u16string_view largePath)
{
    // The id of -1 drops the earlier picture, so the next Get loads from the new path.
    large_ = ObjectPicture{-1, std::u16string(largePath)};
    if (largePath.empty()) {
        small_ = ObjectPicture{}; // no picture at all, not the folder of the small ones
        return;
    }
    // Only a backslash separates folders here: "A\b.png" becomes "GameData\AvatarSmall\b.png".
    const std::size_t slash = largePath.rfind(u'\\');
    const std::u16string_view fileName =
        slash == std::u16string_view::npos ? largePath : largePath.substr(slash + 1);
    small_ = ObjectPicture{-1, u"GameData\\AvatarSmall\\" + std::u16string(fileName)};
}

void Citizen::SetPictureIds(int largeId, int smallId)
{
    // The paths stay, so a negative id makes the next Get load from the path again.
    large_.id = largeId;
    small_.id = smallId;
}

const std::u16string& Citizen::TypeKey() const
{
    const CitizenType* type = citType.Get();
    return type ? type->citTypeID : citTypeStr;
}

const std::u16string& Citizen::CategoryKey() const
{
    const CitizenType* type = category.Get();
    return type ? type->citTypeID : categoryStr;
}

bool Citizen::IsSpecialType() const
{
    const std::u16string& key = TypeKey();
    return !key.empty() && key[0] == u'*';
}

void Citizen::SetType(CitizenType* type)
{
    citType.Set(type);
    // Unlinking with null keeps the last key text, so TypeKey still answers with it.
    if (type)
        citTypeStr = type->citTypeID;
}

void Citizen::SetCategory(CitizenType* type)
{
    category.Set(type);
    if (type)
        categoryStr = type->citTypeID;
}

void Citizen::SetRating(std::int32_t index, float value)
{
    // The order must match the Rating enum, whose values index this array.
    float* const ratings[] = {&strength, &speed, &intellect, &skillPoint, &expPoint};
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(ratings)))
        return;
    *ratings[index] = std::clamp(value, 0.0f, 5.0f);
}

void Citizen::ChangeSynergy(float change)
{
    synergy = ChangeAxis(synergy, change, synergyRate);
}
void Citizen::ChangeTrust(float change)
{
    trust = ChangeAxis(trust, change, trustRate);
}
void Citizen::ChangeSense(float change)
{
    sense = ChangeAxis(sense, change, senseRate);
}

// The offset of 2 maps two axes of -1..1 onto 0..4. Synergy 0.3 and trust 0.4 give 2.7, so level
// 2; both at 1 give 4, which is cut to 3.
int Citizen::MoodLevel() const
{
    const float sum = synergy + trust + 2.0f;
    // Written as a negation so that NaN also ends here, before the cast to int.
    if (!(sum > 0.0f))
        return 0;
    return std::min(3, static_cast<int>(std::min(sum, 4.0f)));
}

int Citizen::MoodWordId() const
{
    // The comparisons are strict, so a boundary value takes the lower mood: exactly 0.5 gives 232
    // and exactly 0 gives 233.
    if (sense > 0.5f)
        return 231;
    if (sense > 0.0f)
        return 232;
    if (sense > -0.5f)
        return 233;
    if (sense > -0.8f)
        return 234;
    return 235;
}

int Citizen::LevelTitleId() const
{
    if (citExp < 4.0f)
        return 236;
    if (citExp < 8.0f)
        return 237;
    if (citExp < 12.0f)
        return 238;
    if (citExp < 16.0f)
        return 239;
    return 240;
}

const std::u16string& Citizen::MoodWord() const
{
    return StringTable::Instance().Get(MoodWordId());
}
const std::u16string& Citizen::LevelTitle() const
{
    return StringTable::Instance().Get(LevelTitleId());
}

// Higher levels learn more slowly. At level 5 with 0.5 progress, a gain of 0.3 counts double and
// makes 1.1, which raises the level and adds one to availExp. The surplus is dropped, so one call
// gives at most one level.
bool Citizen::AddExperience(float gain)
{
    if (citExp >= kTopLevel)
        return false;
    // Below 20 here, so the integer part always fits; NaN and negatives count as level 0.
    const int level = citExp > 0.0f ? static_cast<int>(citExp) : 0;
    float factor = 0.4f;
    if (level <= 6)
        factor = 2.0f;
    else if (level <= 9)
        factor = 1.3f;
    else if (level <= 13)
        factor = 1.0f;
    else if (level <= 17)
        factor = 0.7f;
    float progress = expPoint + factor * gain;
    bool levelUp = false;
    if (progress > 0.99f) {
        ++availExp;
        citExp += 1.0f;
        progress = 0.0f;
        levelUp = true;
    }
    // SetRating also stops a negative gain from taking progress below 0.
    SetRating(kExpPoint, progress);
    return levelUp;
}

void Citizen::Kill(EventRunner& events)
{
    // Killing changes no field here; any further effect is left to the events.
    events.RunCitizenEvent(*this, kCitContact);
    events.RunCitizenEvent(*this, kCitDead);
}
