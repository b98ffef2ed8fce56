# Scripts: every source under scripts/ compiles with vcompile to
# GameData/Script/compiled/<class name>.asm in the data root. One command per source, so editing a
# script rebuilds only that script; a new compiler rebuilds them all.
file(GLOB_RECURSE korv_script_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.src)
set(korv_script_dir ${KORV_GAMEDATA}/GameData/Script/compiled)
set(korv_script_outputs)
foreach(source ${korv_script_sources})
    get_filename_component(name ${source} NAME_WE)
    set(output ${korv_script_dir}/${name}.asm)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${korv_script_dir}
        COMMAND vcompile ${source} -o ${korv_script_dir}
        DEPENDS ${source} vcompile
        COMMENT "Compiling script ${name}"
        VERBATIM)
    list(APPEND korv_script_outputs ${output})
endforeach()
add_custom_target(gamedata_scripts DEPENDS ${korv_script_outputs})
add_dependencies(gamedata gamedata_scripts)
