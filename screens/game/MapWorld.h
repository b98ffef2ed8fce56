// What the city map and the map page read of the running game: the citizens and businesses that
// scene objects name in their custom data. Kept apart from the interface headers, as the pages'
// other access to the game is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gameworld {

// The identifier of the citizen of that name; 0 without a game or without such a citizen.
std::int32_t FindCitizenId(std::u16string_view name);
// A citizen of that name exists and its category does not hide its citizens.
bool IsCitizenShown(std::u16string_view name);
// The citizen of that name exists and its category key is exactly the key.
bool IsCitizenOfCategory(std::u16string_view name, std::u16string_view categoryKey);

// What a balloon shows: a picture (-1 for none) and a text.
struct BalloonContent
{
    bool present = false;
    int picture = -1;
    std::u16string text;
};
// A citizen's balloon: its business's picture, name and type when it owns one, else its small
// avatar and name. Nothing for an unknown citizen or one of a hidden type.
BalloonContent CitizenBalloon(std::u16string_view name);
// A building's balloon: picture 1 of the business type of that exact name, and the given text.
// Nothing when no business type has the name.
BalloonContent VisualBalloon(std::u16string_view businessType, std::u16string_view text);

} // namespace gameworld
