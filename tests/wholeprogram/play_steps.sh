# The sample game as the whole-game check plays it, one function per step; sourced by
# plays_a_game.sh, which gives begin, wait_for, click_control, key, shot and the rest.

menu() {
    start_session
    begin menu
    wait_for 'mode 4|mode 1' 30
    # The intro gives way to a key.
    saw 'mode 1' || key Escape
    wait_for 'shown MainPage' 30
    sleep 1.5
    shot menu
    not_blank "main menu"
}

new_game() {
    begin new-game
    click_control MainPage "New game"
    wait_for 'shown NewGame1' 10
    sleep 1.5
    click_control NewGame1 txtPlayerName
    type_text "Vera"
    shot new-game
    click_control NewGame1 Start
    wait_for 'mode 2' 20
    shot loading
}

city() {
    begin city
    wait_for 'mode 3' 120
    wait_for 'shown GToolbar' 30
    sleep 2
    shot city
    not_blank "the city"
}

tutorial() {
    begin tutorial
    grep -q "^trace: shown tutorial" "$log" || wait_for "shown tutorial" 20
    shot tutorial
    click_control tutorial next
    click_control tutorial next
    sleep 0.5
    shot tutorial-step3
    [ "$(differ "$(ls "$out"/steps/*-tutorial.png)" "$last_shot")" -ge 1 ] || fail "the tutorial's next step looks as the first"
    click_control tutorial close
    wait_for 'modal msgbox' 10
    answer_box
    wait_for 'hidden tutorial' 10
    sleep 0.5
    shot city-frame
}

# The city scrolls when the pointer rests at an edge of the screen.
scroll_city() {
    begin scroll-city
    local before=$last_shot
    point 512 2
    sleep 0.6
    point 512 400
    sleep 0.5
    shot city-scrolled
    [ "$(differ "$before" "$last_shot")" -ge 5 ] || fail "the city did not move when the pointer rested at the top edge"
}

# Sweeps the pointer over the map until a citizen is under it; leaves the pointer there.
find_citizen() {
    begin hover-citizen
    local x y
    # A page on the side locks the map; a click on the bare ground closes it.
    if grep -E '^trace: (shown|hidden) Directory' "$log" | tail -n 1 | grep -q shown; then
        for spot in "300 600" "520 620" "200 560" "700 600"; do
            click_at ${spot% *} ${spot#* }
            sleep 0.5
            saw 'hidden Directory' && break
        done
        saw 'hidden Directory' || fail "the directory on the side did not close for a click on the ground"
        sleep 0.8
    fi
    # Back to the player's home, where the first citizens live.
    key h
    sleep 1
    mark=$(wc -l <"$log")
    for y in $(seq 100 30 620); do
        for x in $(seq 90 30 940); do
            point "$x" "$y"
            sleep 0.1
            if since | grep -Eq '^trace: hover citizen '; then
                citizen=$(since | grep -E '^trace: hover citizen ' | tail -n 1 | cut -d' ' -f4-)
                cit_x=$x cit_y=$y
                sleep 0.5
                shot hover-citizen
                echo "  $citizen under the pointer at $x,$y"
                return 0
            fi
        done
        healthy
    done
    fail "no citizen came under the pointer anywhere on the map"
}

talk() {
    begin talk
    # The hover line may come a frame or two after the pointer moved on (slow builds): the click
    # tries the points just passed too.
    local dx dy
    for d in "0 0" "-30 0" "-60 0" "0 20" "-30 20" "-15 35"; do
        read -r dx dy <<<"$d"
        click_at $((cit_x + dx)) $((cit_y + dy))
        sleep 1.5
        saw 'shown CitAvatar' && break
    done
    wait_for 'shown CitAvatar' 5
    wait_for 'shown ActivityPanel' 10
    sleep 1
    shot talk
}

# The talk's first order (a gang member's first job, a citizen's "join the gang") starts with the
# partner as its participant: for a job, the task list shows it under his name.
activity() {
    begin activity
    local line lx ly px py
    line=$(grep -E '^trace: control ActivityPanel/[^ ]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+ *$' "$log" | grep -v '/title ' | grep -E ' [0-9]{3} [0-9]{3} *$' | tail -n 1)
    [ -n "$line" ] || fail "the talk lists no orders"
    read -r _ _ _ lx ly _ <<<"$line"
    read -r px py <<<"$(panel_origin ActivityPanel)"
    # Each row starts with its arrow button. A click while the page still settles may go
    # unheard (slow builds): the task list, beside the talk, shows whether the order was taken.
    sleep 1
    local tries
    for tries in 1 2 3; do
        point $((px + lx + 11)) $((py + ly + 11))
        sleep 0.5
        click_at $((px + lx + 11)) $((py + ly + 11))
        sleep 1
        [ "$tries" -gt 1 ] || { click_control GToolbar tasklist; wait_for 'shown TaskList' 10; }
        sleep 1.5
        shot activity
        has_text 70 95 200 40 && return 0
    done
    fail "the task list shows no task after the order"
}

# The task list after the turns: the task has reported back on its page of the day.
activity_report() {
    begin activity-report
    click_control GToolbar tasklist
    wait_for 'shown TaskList' 10
    sleep 1.5
    shot activity-report
    grep -E '^trace: control TaskList/turn ' "$log" | tail -n 1 | grep -Eq 'Day [2-9]' || fail "the task list still shows the first day"
    has_text 70 95 200 40 || fail "the task list is empty after the turns"
    key Escape
    sleep 1
}

# A line typed into the console (F1 opens and closes it): the game's typed commands.
typed_command() {
    key F1
    sleep 0.5
    type_text "$1"
    key Return
    sleep 0.5
    key F1
    sleep 0.5
}

# A category button on the right of the frame, below its name label, which shows over the
# button's middle while the pointer rests there and takes the click.
category_button() {
    local line x y
    line=$(grep -E "^trace: control GToolbar/cit_$1 " "$log" | tail -n 1)
    [ -n "$line" ] || fail "the frame has no category button $1"
    read -r _ _ _ x y _ <<<"$line"
    click_at $((x + 24)) $((y + 40))
}

# Opens the directory at a category (0 advisors, 2 the Vane family, 3 citizens) and talks to the
# first person in it.
talk_to_first_of() {
    local category=$1 group=$2
    key d
    wait_for 'shown Directory' 10
    sleep 2
    category_button "$category"
    sleep 2
    # The directory rests at the right; its list starts 60 pixels down.
    click_at 851 95
    wait_for 'shown ActivityPanel' 10
    wait_for "control ActivityPanel/$group " 5
    sleep 1.5
}

# The arrow of an order of the talk, counted from 0.
order() {
    local px py
    read -r px py <<<"$(panel_origin ActivityPanel)"
    click_at $((px + 26)) $((py + 24 + 26 * $1))
}

# A citizen of the directory asked to join the gang says yes: his type becomes the gang's. Trust
# makes a yes likelier; the typed command JOLT IN lifts it.
recruit() {
    begin recruit
    # The talk and the task list close; the map is free again.
    key Escape
    sleep 1
    talk_to_first_of 3 cit
    typed_command "JOLT IN"
    local tries
    for tries in 1 2 3 4 5 6; do
        order 0
        sleep 1.5
        saw 'retyped \*hgang ' && break
    done
    wait_for 'retyped \*hgang ' 5
    echo "  $(since | grep -E '^trace: retyped ' | tail -n 1 | cut -d' ' -f4-) joined after $tries asks"
    shot recruit
}

directories() {
    local letter panel
    for pair in d:Directory c:ContactList i:Inventory; do
        letter=${pair%%:*} panel=${pair#*:}
        begin "directory-$panel"
        key Escape
        key "$letter"
        sleep 1.5
        saw "shown (Directory|ContactList|Inventory|CitDetail)" || fail "the key $letter showed no page"
        shot "directory-$panel"
    done
}

end_turns_until() {
    local pattern=$1 days=$2 day
    for day in $(seq 1 "$days"); do
        saw "$pattern" && return 0
        key e
        wait_for "day [0-9]+|$pattern" 60
        # The end-of-turn screen hands back to the map.
        for _ in $(seq 1 100); do
            saw "$pattern" && return 0
            since | tail -n 1 | grep -q 'hidden EndTurnScr' && break
            sleep 0.1
        done
        sleep 1
        healthy
    done
    saw "$pattern"
}

quest() {
    begin quest
    key Escape
    end_turns_until 'modal quest' 4 || fail "the quest page did not open on the second morning"
    # Asked for during the end of the turn, it shows once the day has begun.
    mark=$(grep -n '^trace: modal quest' "$log" | tail -n 1 | cut -d: -f1)
    saw 'hidden EndTurnScr' && fail "the quest page was shown before the end of the turn had finished"
    sleep 1
    shot quest
    click_control quest Close
    sleep 1
}

newspaper() {
    begin newspaper
    click_control GToolbar newspaper
    wait_for 'shown np|modal np' 10
    sleep 1
    shot newspaper
    # The newspaper is modal: its end leaves no line, the next step finds the map free again.
    click_control np close
    sleep 1
}

# A message box of the game: its OK button.
answer_box() {
    click_control msgbox ok
    sleep 0.3
}

# The Vane family strikes after a few days: the gang war's pages open. The war tells what it waits
# for: "gangwar pick X Y NAME" (one line per gangster the player may send in, the middle of its queue
# row), "gangwar turn distance D range R forward X attack X y Y" (the player's turn, and where on the
# battle line a click steps forward or attacks), or the outcome's message box. The player picks the
# first gangster offered, attacks when the enemy is in range and steps forward when not, and OKs
# the outcome; the city then comes back.
gang_war() {
    begin gang-war
    end_turns_until 'gangwar opened' 8 || fail "no gang war within 8 days"
    wait_for 'shown gwm' 10
    sleep 1
    shot gang-war
    local prompts='^trace: (gangwar (pick|turn)|modal msgbox)'
    local handled=0 moves=0 waited=0 count line x y name d r fx ax
    while ! saw 'gangwar ended'; do
        count=$(since | grep -cE "$prompts")
        # A prompt already answered: wait for the next; a click that was not taken is tried again.
        if [ "$count" -eq "$handled" ] && [ $waited -lt 50 ]; then
            waited=$((waited + 1))
            sleep 0.1
            healthy
            continue
        fi
        handled=$count waited=0 moves=$((moves + 1))
        [ $moves -le 300 ] || fail "the gang war did not end after 300 moves"
        line=$(since | grep -E "$prompts" | tail -n 1)
        case $line in
        "trace: modal msgbox"*)
            shot gang-war-outcome
            answer_box
            ;;
        "trace: gangwar pick "*)
            # The first of the gangsters offered by the latest pick.
            line=$(since | grep -E "$prompts" | tac | awk '!/^trace: gangwar pick /{exit} {l=$0} END{print l}')
            read -r _ _ _ x y name <<<"$line"
            echo "  sends in $name"
            click_at "$x" "$y"
            ;;
        "trace: gangwar turn "*)
            read -r _ _ _ _ d _ r _ fx _ ax _ y <<<"$line"
            if [ "$r" -ge "$d" ]; then click_at "$ax" "$y"; else click_at "$fx" "$y"; fi
            [ $moves -eq 3 ] && shot gang-war-fight
            ;;
        esac
        healthy
    done
    echo "  the war ended ($(since | grep -E '^trace: gangwar ended' | cut -d' ' -f4)) after $moves moves"
    # The rest of the turn: the end-of-turn screen hands back to the city.
    mark=$(grep -n '^trace: gangwar ended' "$log" | tail -n 1 | cut -d: -f1)
    wait_for 'hidden EndTurnScr' 30
    sleep 1
    shot gang-war-over
}

# A hand at the Golden Ace's table, reached by the talk with Rico Vane at his casino: a bet of
# 35, the deal, stay, the outcome; then the player leaves the table.
blackjack() {
    begin blackjack
    talk_to_first_of 2 kv
    order 1
    wait_for 'shown cardgame' 10
    sleep 2
    click_control cardgame new
    sleep 1
    click_control cardgame chip10
    click_control cardgame chip25
    click_control cardgame deal
    sleep 2
    # A blackjack on the deal settles the round at once; the stay is then not shown.
    click_control cardgame stay
    sleep 3
    shot blackjack
    has_text 445 215 200 21 || fail "the table shows no outcome after the stay"
    click_control cardgame close
    wait_for 'hidden cardgame' 10
    sleep 1
}

save_from_menu() {
    begin save
    key Escape
    click_control GToolbar main_menu
    wait_for 'mode 1' 10
    wait_for 'shown MainPage' 10
    sleep 1.5
    click_control MainPage "Save game"
    wait_for 'shown LoadGame' 10
    sleep 1.5
    click_control LoadGame loadfile
    type_text "played"
    shot save
    click_control LoadGame cmdSave
    wait_for 'saved played' 20
}

quit() {
    begin quit
    sleep 1
    # From a page of the menu (the save's) back to the main page.
    grep -E '^trace: (shown|hidden) ' "$log" | tail -n 1 | grep -q 'shown MainPage' || { key Escape; sleep 1.5; }
    click_control MainPage Exit
    for _ in $(seq 1 100); do game_alive || break; sleep 0.1; done
    game_alive && fail "the game still runs 10 s after Exit"
    wait "$game_pid"
    local rc=$?
    game_pid=""
    [ $rc -eq 0 ] || fail "the game ended with exit code $rc after Exit"
}

load_save() {
    start_session
    begin load
    wait_for 'mode 4|mode 1' 30
    saw 'mode 1' || key Escape
    wait_for 'shown MainPage' 30
    sleep 1.5
    click_control MainPage "Load game"
    wait_for 'shown LoadGame' 10
    sleep 1.5
    # The list's first row: the one save.
    local line x y
    line=$(grep -E '^trace: control LoadGame/lsb1 ' "$log" | tail -n 1)
    read -r _ _ _ x y _ <<<"$line"
    click_at $((70 + x + 60)) $((70 + y + 10))
    shot load
    click_control LoadGame cmdLoad
    wait_for 'loaded played' 60
    wait_for 'mode 3' 60
    sleep 2
    shot loaded
}

# The end: money enough (the typed command RED LANTERN gives 20000 each time) to buy the Golden
# Ace from Rico Vane, which wins the game at the end of the day.
end_of_game() {
    begin end-of-game
    typed_command "RED LANTERN"
    typed_command "RED LANTERN"
    talk_to_first_of 2 kv
    local money
    money=$(grep -E '^trace: control GToolbar/money ' "$log" | tail -n 1 | awk '{ print $NF }')
    [ "${money:-0}" -ge 25000 ] || fail "the money is $money after RED LANTERN twice"
    order 0
    sleep 1.5
    shot bought
    key Escape
    sleep 1
    end_turns_until 'endofgame' 1 || fail "no end of the game at the end of the day the Golden Ace was bought"
    wait_for 'shown egp|modal egp' 20
    sleep 2
    shot end-of-game
    has_text 192 300 640 80 || fail "the end-of-game picture shows no words"
    # The menu key leaves the end of the game for the main menu.
    key Escape
    wait_for 'shown MainPage' 20
    sleep 1
}

play_the_game() {
    menu
    new_game
    city
    tutorial
    scroll_city
    find_citizen
    talk
    activity
    recruit
    directories
    quest
    newspaper
    activity_report
    gang_war
    blackjack
    save_from_menu
    quit
    load_save
    end_of_game
}
