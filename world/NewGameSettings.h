// The record that the new-game pages fill and the application hands to EventEngine::NewGame.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// A plain record, copied by value into the event engine.
struct NewGameSettings
{
    // The player's name is kept to this many characters, as the new-game page's text box allows.
    static constexpr std::size_t kNameCapacity = 255;
    // Rows of the new-game skill table that a skill row may name; any other row leaves a gang
    // member's ability and skill texts as the city file gave them.
    static constexpr std::int32_t kSkillRows = 9;

    std::int32_t avatarPicture = -1;      // image identifier of the avatar under "GameData\Avatar\"
    std::int32_t smallAvatarPicture = -1; // the same avatar under "GameData\AvatarSmall\"
    std::u16string playerName = u"noname";
    bool tutorial = false;
    std::int32_t difficulty = 0; // -1 easy, 0 normal, 1 hard
    std::int32_t style = 2;
    std::int32_t intellect = 2;
    std::int32_t skill = 2;
    std::int32_t firstSkill = 0;  // row of the skill table chosen first
    std::int32_t secondSkill = 0; // row chosen second
    // Pair c holds column c of the first skill's row and column c of the second skill's row:
    // Strength, Speed, Intellect and SkillPoint of the two starting gang members.
    std::array<std::array<std::int32_t, 2>, 4> skillValues{{{3, 0}, {0, 2}, {0, 2}, {1, 0}}};

    // The new-game skill table: one row of four ratings per selectable skill.
    static constexpr std::array<std::array<std::int32_t, 4>, kSkillRows> kSkillTable{{
        {0, 1, 2, 1},
        {0, 2, 2, 0},
        {1, 2, 0, 1},
        {0, 1, 2, 1},
        {0, 1, 1, 2},
        {3, 0, 0, 1},
        {1, 1, 0, 2},
        {1, 1, 1, 1},
        {0, 1, 1, 2},
    }};

    // Sets the two skill rows and fills the skill values from the table (rows outside it give 0).
    void ChooseSkills(std::int32_t first, std::int32_t second)
    {
        firstSkill = first;
        secondSkill = second;
        for (std::size_t c = 0; c < 4; ++c) {
            skillValues[c][0] = first >= 0 && first < kSkillRows ? kSkillTable[first][c] : 0;
            skillValues[c][1] = second >= 0 && second < kSkillRows ? kSkillTable[second][c] : 0;
        }
    }
};
