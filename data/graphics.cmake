# The sample game's fonts, cursors and pictures, made by mkfont, mkcursors and mkpictures into the
# data root under the exact names the game loads.

# Font name, typeface file, pixel height. The glyphs follow the character codes (code - 33) until
# the language's character set file exists; mkfont then takes its order with --chars.
set(KORV_FONT_FOLDER /usr/share/fonts/truetype/dejavu)
set(korv_fonts
    "normal|DejaVuSans.ttf|13"
    "hard|DejaVuSans-Bold.ttf|16"
    "Writing|DejaVuSerif-Italic.ttf|15"
    "Clock|DejaVuSansMono-Bold.ttf|15"
    "stroke|DejaVuSansCondensed-Bold.ttf|17"
    "NPHeading|DejaVuSerif-Bold.ttf|24"
    "NPColumnHeading|DejaVuSerifCondensed-Bold.ttf|16")
set(korv_language eng)

set(korv_graphics_outputs)
foreach(entry ${korv_fonts})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 font_name)
    list(GET fields 1 font_face)
    list(GET fields 2 font_pixels)
    set(base ${font_name}_${korv_language})
    add_custom_command(
        OUTPUT ${KORV_GAMEDATA}/Font/${base}.font ${KORV_GAMEDATA}/Font/${base}.png
        COMMAND mkfont --face ${KORV_FONT_FOLDER}/${font_face} --pixels ${font_pixels}
                --out ${KORV_GAMEDATA}/Font --name ${base}
        DEPENDS mkfont
        COMMENT "Font ${base}"
        VERBATIM)
    list(APPEND korv_graphics_outputs ${KORV_GAMEDATA}/Font/${base}.font)
endforeach()

set(korv_pictures
    cursors/arrow.pic cursors/hand.pic cursors/wait.pic cursors/move.pic cursors/forbid.pic
    menu/Back.pic menu/DialogBoxBk.pic menu/icon_money.pic console.pic splash.pic
    # the interface controls and the message box
    menu/button.pic menu/check.pic menu/textbox.pic menu/listbox.pic menu/status_bar.pic
    menu/spinner.pic menu/hspinner.pic menu/ScrollArrow.pic menu/ScrollArrowh.pic menu/scroll.pic
    menu/small_scrollbk.pic menu/small_scroll.pic menu/scrollbkh.pic menu/scrollh.pic menu/tooltip.pic
    GameData/TaskIcons/ok.pic GameData/TaskIcons/close.pic
    # the main-menu front end
    menu/background1.pic menu/background2.pic menu/loading1.pic menu/load_status.pic
    menu/LevelBarLong.pic menu/main_but.pic menu/LeftArrow.pic menu/RightArrow.pic smoke1.png
    GameData/Avatar/player1.pic GameData/Avatar/player2.pic
    GameData/AvatarSmall/player1.pic GameData/AvatarSmall/player2.pic
    GameData/AvatarSmall/Haggle.pic GameData/AvatarSmall/Lock_picking.pic GameData/AvatarSmall/Driving.pic
    GameData/AvatarSmall/Hacking.pic GameData/AvatarSmall/Pick_Pocket.pic
    GameData/AvatarSmall/Body_Building.pic GameData/AvatarSmall/Sniping.pic
    GameData/AvatarSmall/Assasin.pic GameData/AvatarSmall/Spy.pic
    # the in-game frame: toolbar, resource bar, end-turn and end-game screens
    menu/ViewInventory.pic menu/ViewTaskList.pic menu/ViewDirectory.pic menu/ViewContactList.pic
    menu/ViewNewspaper.pic menu/ViewPlayer.pic menu/ViewWealthItem.pic menu/ViewOBuzz.pic
    menu/EndTurn.pic menu/show_but.pic menu/hide_but.pic menu/adv_icon.pic
    menu/hgang_icon.pic menu/kv_icon.pic menu/cit_icon.pic menu/obuzz_icon.pic
    menu/buzz_icon.pic menu/pol_icon.pic menu/smg_icon.pic menu/hptz_icon.pic
    menu/jailed_icon.pic menu/statusbar3.pic menu/statusbar4.pic menu/ButDescBk.pic
    menu/ToolBar4.pic menu/Toolbar.pic menu/Toolbar2.pic menu/Toolbar3.pic
    menu/SpeakerBox.pic menu/ResBarBk.pic menu/black.pic menu/EndGame_KillKV.pic
    menu/EndGame_BuyBusiness.pic menu/EndGame_MaxWealth.pic menu/EndGame_Capture.pic menu/EndGame_Dead.pic
)
# The card table: the 52 card faces, the card back, the bet chips, the felt and its chip buttons.
foreach(card_suit Spade Diamond Heart Club)
    foreach(card_rank Ace Two Three Four Five Six Seven Eight Nine Ten Jack Queen King)
        list(APPEND korv_pictures GameData/Cards/${card_suit}_${card_rank}.pic)
    endforeach()
endforeach()
list(APPEND korv_pictures
    GameData/Cards/card.pic GameData/Cards/Bet10.pic GameData/Cards/Bet25.pic GameData/Cards/Bet100.pic
    menu/CardGameBk.pic menu/CardLoadMsg.pic menu/chip10.pic menu/chip25.pic menu/chip100.pic)
# End of the card table's pictures.
# The newspaper page: paper, close button, and the start, normal and end lines of the columns.
list(APPEND korv_pictures menu/Newspaperbk.pic menu/CloseNP.pic)
foreach(np_line start normal end)
    foreach(np_index 0 1 2 3)
        list(APPEND korv_pictures menu/np${np_line}line_${np_index}.pic)
    endforeach()
endforeach()
# End of the newspaper page's pictures.
# The tutorial window: its card, next, previous and contents buttons, the pointer, and the
# portraits beside the sample tutorial's steps.
list(APPEND korv_pictures menu/TutorialBk.pic menu/NextTut.pic menu/PrevTut.pic menu/RewindTut.pic menu/pointer.pic)
list(APPEND korv_pictures menu/TutAssistant.pic menu/TutOfficer.pic menu/TutVane.pic)
# End of the tutorial window's pictures.
# The player info, wealth item and task list pages: their backgrounds and the health bar.
list(APPEND korv_pictures menu/PlayerInfoBk.pic menu/WealthBk.pic menu/TaskListBk.pic menu/HealthBar.pic)
# End of the player info, wealth item and task list pages' pictures.
# The intro and the wealth items (lit and dim).
list(APPEND korv_pictures menu/Intro1.pic menu/Intro2.pic)
foreach(thing sedan villa watch)
    list(APPEND korv_pictures GameData/Wealth/${thing}.pic GameData/Wealth/${thing}_dim.pic)
endforeach()
# End of the intro's and the wealth items' pictures.
# The list pages: the directory's background and rows, and one emblem per citizen category.
list(APPEND korv_pictures menu/DirectoryBk.pic menu/DirItemBk.pic menu/DirItemHotTrack.pic)
foreach(category ply hgang pol adv cit buzz obuzz kv hkv rgang smg hptz jailed dead mob)
    list(APPEND korv_pictures menu/${category}_avt.pic)
endforeach()
# End of the list pages' pictures.
# The gang war's pages.
list(APPEND korv_pictures
    menu/GangWarBk.pic menu/Attackers.pic menu/Unit2.pic menu/Crosshair.pic menu/CrosshairL.pic
    menu/GWSwitchInfoBk.pic menu/AttInfoBk.pic menu/GWHBar_Large.pic menu/GWHBar_Small.pic
    GameData/AvatarSmall/gun_AK47.pic menu/GangQueueBk.pic "menu/gw_scrollbk .pic" menu/GWActPanelBk.pic)
# End of the gang war's pages' pictures.
# The city map's balloon tips and the map page's avatar popup.
list(APPEND korv_pictures menu/BallonTip.pic menu/BallonTipFlip.pic menu/AvatarPageBk.pic menu/AvatarHotTrack.pic)
# End of the city map's pictures.

# The talk screen, the activity panel, the transaction table and the detail pages; the sample
# citizens' portraits, the items' and the businesses' pictures.
list(APPEND korv_pictures menu/TalkScreenBk.pic menu/ActPanelBk.pic menu/UpArrow.pic menu/DownArrow.pic
    menu/cancle.pic menu/TransTableBk.pic menu/CitDetailBk.pic menu/BuzzDetailBk.pic menu/FaceHappy.pic
    menu/FaceNormal.pic menu/FaceSad.pic menu/FaceAngry.pic menu/levelbar.pic menu/MoodBar.pic
    menu/BuzzLevel.pic menu/pin.pic GameData/TaskIcons/next.pic)
foreach(talk_citizen Assistant NicoBrandt LenaWard OfficerKade MartaQuill SamHollis TomasReed IvyMarsh
        JonahPike RosaLind OldFenn RicoVane DexMorrow KarlStone)
    list(APPEND korv_pictures GameData/Avatar/${talk_citizen}.pic GameData/AvatarSmall/${talk_citizen}.pic)
endforeach()
foreach(talk_item Revolver Shotgun Knuckles Whisky)
    list(APPEND korv_pictures GameData/Items/${talk_item}.pic)
endforeach()
foreach(talk_business Bakery Bar Casino)
    list(APPEND korv_pictures GameData/Business/${talk_business}.pic GameData/Business/${talk_business}_s.pic)
endforeach()
# End of the talk pages' pictures.

set(korv_picture_files)
foreach(picture ${korv_pictures})
    list(APPEND korv_picture_files ${KORV_GAMEDATA}/${picture})
endforeach()
add_custom_command(
    OUTPUT ${korv_picture_files}
    COMMAND mkpictures ${KORV_GAMEDATA} ${korv_pictures}
    DEPENDS mkpictures
    COMMENT "Pictures"
    VERBATIM)
list(APPEND korv_graphics_outputs ${korv_picture_files})

# Cursor 0 the arrow, 1 the hand over controls, 2 waiting, 3 moving, 4 refused.
add_custom_command(
    OUTPUT ${KORV_GAMEDATA}/Cursors.cif
    COMMAND mkcursors ${KORV_GAMEDATA}/Cursors.cif
            "cursors\\arrow.pic" 1 1 "cursors\\hand.pic" 10 1 "cursors\\wait.pic" 16 16
            "cursors\\move.pic" 16 16 "cursors\\forbid.pic" 16 16
    DEPENDS mkcursors
    COMMENT "Cursors.cif"
    VERBATIM)
list(APPEND korv_graphics_outputs ${KORV_GAMEDATA}/Cursors.cif)

add_custom_target(graphics_data DEPENDS ${korv_graphics_outputs})
add_dependencies(gamedata graphics_data)
