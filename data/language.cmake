# The language file "eng.lang" and its character set "eng.lang.code": the screen texts of
# data/lang/eng.lang.txt, then the texts of the scenario (written by scenario.cmake).
set(KORV_LANG_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/lang/eng.lang.txt)
add_custom_command(
    OUTPUT ${KORV_GAMEDATA}/eng.lang ${KORV_GAMEDATA}/eng.lang.code
    COMMAND mklang ${KORV_GAMEDATA}/eng.lang ${KORV_LANG_SOURCE} ${KORV_SCENARIO_TEXTS}
    DEPENDS mklang ${KORV_LANG_SOURCE} ${KORV_SCENARIO_TEXTS}
    COMMENT "Writing the language file eng.lang"
    VERBATIM)
add_custom_target(gamedata_language DEPENDS ${KORV_GAMEDATA}/eng.lang ${KORV_GAMEDATA}/eng.lang.code)
add_dependencies(gamedata gamedata_language)
