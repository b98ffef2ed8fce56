# The sample city "GameData\Cities\Korv1": its scene, terrain map, particle and light files,
# written by mkscene from data/city/Korv1.json.
set(KORV_CITY_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/city/Korv1.json)
set(KORV_CITY_FOLDER ${KORV_GAMEDATA}/GameData/Cities/Korv1)
set(korv_city_outputs
    ${KORV_CITY_FOLDER}/Korv1.dms
    ${KORV_CITY_FOLDER}/Terrain/Korv1.map
    ${KORV_CITY_FOLDER}/Korv1.par
    ${KORV_CITY_FOLDER}/Korv1.lgt)
add_custom_command(
    OUTPUT ${korv_city_outputs}
    COMMAND mkscene ${KORV_CITY_SOURCE} ${KORV_CITY_FOLDER}
    DEPENDS mkscene ${KORV_CITY_SOURCE}
    COMMENT "Writing the city scene Korv1"
    VERBATIM)
add_custom_target(gamedata_city DEPENDS ${korv_city_outputs})
add_dependencies(gamedata gamedata_city)
