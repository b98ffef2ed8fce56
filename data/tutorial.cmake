# The tutorial "tutorial_eng.txt" from data/tutorial/tutorial_eng.txt.utf8, checked against the
# character set of the language file (written by language.cmake).
set(KORV_TUTORIAL_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tutorial/tutorial_eng.txt.utf8)
add_custom_command(
    OUTPUT ${KORV_GAMEDATA}/tutorial_eng.txt
    COMMAND mktutorial ${KORV_GAMEDATA}/tutorial_eng.txt ${KORV_TUTORIAL_SOURCE} ${KORV_GAMEDATA}/eng.lang.code
    DEPENDS mktutorial ${KORV_TUTORIAL_SOURCE} ${KORV_GAMEDATA}/eng.lang.code
    COMMENT "Writing the tutorial tutorial_eng.txt"
    VERBATIM)
add_custom_target(gamedata_tutorial DEPENDS ${KORV_GAMEDATA}/tutorial_eng.txt)
add_dependencies(gamedata_tutorial gamedata_language)
add_dependencies(gamedata gamedata_tutorial)
