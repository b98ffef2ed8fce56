# The sample city's meshes, written by mkmeshes as text .x files into the city's resource folder
# ("GameData\Cities\Korv1\Res", the folder that mesh records are found in).
set(KORV_MESH_FOLDER ${KORV_GAMEDATA}/GameData/Cities/Korv1/Res)
set(korv_mesh_outputs
    ${KORV_MESH_FOLDER}/building.x
    ${KORV_MESH_FOLDER}/lamp.x
    ${KORV_MESH_FOLDER}/car.x
    ${KORV_MESH_FOLDER}/walker.x)
add_custom_command(
    OUTPUT ${korv_mesh_outputs}
    COMMAND mkmeshes ${KORV_MESH_FOLDER}
    DEPENDS mkmeshes
    COMMENT "Writing the city's meshes"
    VERBATIM)
add_custom_target(gamedata_meshes DEPENDS ${korv_mesh_outputs})
add_dependencies(gamedata gamedata_meshes)
