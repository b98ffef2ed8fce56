# The sample game's sounds, music tracks and video clips, made by mksounds into the data root under
# the exact names the game loads.
set(korv_sound_files
    "sound/click 2.wav" sound/ClickText.wav sound/paper.wav sound/hover.wav sound/click.wav sound/door0.wav
    music/main.mp3 sound/env_traffic.wav sound/env_wind.wav sound/env_siren.wav
    sound/env_dog.wav music/default_1.wav music/default_2.wav music/theme_2.wav music/night_3.wav
    GameData/Movie/CasinoGuy.dat)
set(korv_sound_outputs)
foreach(file ${korv_sound_files})
    list(APPEND korv_sound_outputs ${KORV_GAMEDATA}/${file})
endforeach()
add_custom_command(
    OUTPUT ${korv_sound_outputs}
    COMMAND mksounds ${KORV_GAMEDATA}
    DEPENDS mksounds
    COMMENT "Sounds, music and clips"
    VERBATIM)
add_custom_target(sounds_data DEPENDS ${korv_sound_outputs})
add_dependencies(gamedata sounds_data)
