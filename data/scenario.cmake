# The sample scenario "GameData\Cities\Tutorial" (.act and .city) from data/scenario/Tutorial.json.
# Texts written as text in the source become language entries that language.cmake merges.
set(KORV_SCENARIO_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/scenario/Tutorial.json)
set(KORV_SCENARIO_TEXTS ${CMAKE_CURRENT_BINARY_DIR}/scenario.lang.txt)
set(KORV_SCENARIO_BASE ${KORV_GAMEDATA}/GameData/Cities/Tutorial)
file(MAKE_DIRECTORY ${KORV_GAMEDATA}/GameData/Cities)
add_custom_command(
    OUTPUT ${KORV_SCENARIO_BASE}.act ${KORV_SCENARIO_BASE}.city ${KORV_SCENARIO_TEXTS}
    COMMAND mkscenario ${KORV_SCENARIO_SOURCE} ${KORV_SCENARIO_BASE} ${KORV_SCENARIO_TEXTS}
    DEPENDS mkscenario ${KORV_SCENARIO_SOURCE}
    COMMENT "Writing the scenario Tutorial.act and Tutorial.city"
    VERBATIM)
add_custom_target(gamedata_scenario DEPENDS ${KORV_SCENARIO_BASE}.act ${KORV_SCENARIO_BASE}.city)
add_dependencies(gamedata gamedata_scenario)
