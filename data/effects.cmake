# The post-processing effect files (our text format with GLSL per pass), copied into "system\"
# of the data root under the names the effect table gives.
file(GLOB korv_effect_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/effects/*.fx)
set(korv_effect_outputs)
foreach(source ${korv_effect_sources})
    get_filename_component(name ${source} NAME)
    set(output ${KORV_GAMEDATA}/system/${name})
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KORV_GAMEDATA}/system
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${output}
        DEPENDS ${source}
        COMMENT "Effect ${name}"
        VERBATIM)
    list(APPEND korv_effect_outputs ${output})
endforeach()
add_custom_target(effects_data DEPENDS ${korv_effect_outputs})
add_dependencies(gamedata effects_data)
