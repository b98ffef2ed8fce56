// The city map's reading of the citizens and the businesses.
#include "screens/game/MapWorld.h"

#include "world/Citizen.h"
#include "world/CitizenList.h"
#include "world/EventEngine.h"
#include "world/GameItem.h"
#include "world/ItemRegistry.h"

namespace gameworld {

namespace {

// Answers questions about citizens and business types by looking names up in the running game on
// each call, so no game pointer is kept between calls. The citizen queries share one lookup, which
// gives null without an engine, a game or a matching citizen. Each caller turns that null into its
// own empty answer: 0, false or a balloon with present unset. The balloon builders set present
// only after their checks have passed.
Citizen* FindCitizen(std::u16string_view name)
{
    EventEngine* engine = EventEngine::Instance();
    if (!engine || !engine->HasGame())
        return nullptr;
    return engine->Citizens().FindCitizen(name);
}

bool IsHidden(const CitizenType* type)
{
    // A citizen without a type counts as visible, since null gives false.
    return type && type->hiddenCitType;
}

} // namespace

std::int32_t FindCitizenId(std::u16string_view name)
{
    Citizen* citizen = FindCitizen(name);
    return citizen ? PersistState::IdOf(citizen) : 0;
}

bool IsCitizenShown(std::u16string_view name)
{
    const Citizen* citizen = FindCitizen(name);
    return citizen && !IsHidden(citizen->GetCategory());
}

bool IsCitizenOfCategory(std::u16string_view name, std::u16string_view categoryKey)
{
    const Citizen* citizen = FindCitizen(name);
    return citizen && citizen->CategoryKey() == categoryKey;
}

BalloonContent CitizenBalloon(std::u16string_view name)
{
    BalloonContent content;
    Citizen* citizen = FindCitizen(name);
    if (!citizen || IsHidden(citizen->Type()))
        return content;
    content.present = true;
    // Owning a business takes precedence over the citizen's own picture and name. A business
    // without a type still shows its name, with picture -1 and an empty second line.
    if (BusinessInstance* business = citizen->buzzOwned.Get()) {
        Business* type = business->buzzType.Get();
        content.picture = type ? type->GetPicture(1) : -1;
        content.text = business->buzzName + u"\n" + (type ? type->itemName : std::u16string());
    } else {
        content.picture = citizen->GetPicture(1);
        content.text = citizen->citName;
    }
    return content;
}

BalloonContent VisualBalloon(std::u16string_view businessType, std::u16string_view text)
{
    BalloonContent content;
    EventEngine* engine = EventEngine::Instance();
    if (!engine || !engine->HasGame())
        return content;
    Business* type = engine->Items().FindBusiness(businessType);
    if (!type)
        return content;
    content.present = true;
    content.picture = type->GetPicture(1);
    content.text = text;
    return content;
}

} // namespace gameworld
