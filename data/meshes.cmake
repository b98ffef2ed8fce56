# The sample city's models, written by mkmeshes as text .x files into the city's resource folder
# ("GameData\Cities\Korv1\Res", where mesh records and the textures they name are found). The
# scene's mesh records name them with the four-character extension ".res".
set(KORV_MESH_FOLDER ${KORV_GAMEDATA}/GameData/Cities/Korv1/Res)
set(korv_city_models
    house_brick house_stucco flats tower bakery bar casino home warehouse
    paving crossing lanes lightpool glow_pink glow_cyan water
    lamp tree bench crates car_taxi car_red car_blue
    figure_police figure_worker figure_gang figure_red figure_green figure_boss figure_baker figure_advisor crowd
    walker neon_casino glow)
set(korv_mesh_outputs)
foreach(model ${korv_city_models})
    list(APPEND korv_mesh_outputs ${KORV_MESH_FOLDER}/${model}.res)
endforeach()
add_custom_command(
    OUTPUT ${korv_mesh_outputs}
    COMMAND mkmeshes ${KORV_MESH_FOLDER}
    DEPENDS mkmeshes
    COMMENT "Writing the city's models"
    VERBATIM)
add_custom_target(gamedata_meshes DEPENDS ${korv_mesh_outputs})
add_dependencies(gamedata gamedata_meshes)
