# The sample city "GameData\Cities\Korv1": its scene, terrain map, particle and light files, written
# by mkscene from data/city/Korv1.json; its textures, drawn by mkpictures (the ground's asphalt under
# "Terrain\Tex", the models' textures beside them in "Res"); and the renderer's fog and shadow
# textures at the data root. The models come from meshes.cmake.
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

set(korv_city_textures
    wall_brick wall_stucco wall_concrete wall_casino wall_metal roof props
    front_bakery front_bar front_casino front_home front_warehouse
    sign_bakery sign_bar sign_casino neon_casino glow
    paving crossing lanes lightpool pool_pink pool_cyan water tree car_taxi car_red car_blue people)
set(korv_city_pictures fog.dds shadow.dds GameData/Cities/Korv1/Terrain/Tex/asphalt.png)
foreach(texture ${korv_city_textures})
    list(APPEND korv_city_pictures GameData/Cities/Korv1/Res/${texture}.png)
endforeach()
set(korv_city_picture_files)
foreach(picture ${korv_city_pictures})
    list(APPEND korv_city_picture_files ${KORV_GAMEDATA}/${picture})
endforeach()
add_custom_command(
    OUTPUT ${korv_city_picture_files}
    COMMAND mkpictures ${KORV_GAMEDATA} ${korv_city_pictures}
    DEPENDS mkpictures
    COMMENT "Drawing the city's textures"
    VERBATIM)

add_custom_target(gamedata_city DEPENDS ${korv_city_outputs} ${korv_city_picture_files})
add_dependencies(gamedata gamedata_city)
