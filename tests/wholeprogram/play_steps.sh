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
    wait_for 'shown tutorial' 20
    shot tutorial
    local button
    for button in $(since | grep -Eo '^trace: control tutorial/[^ ]+' | sed 's|.*/||' | sort -u); do
        echo "  tutorial control: $button"
    done
}

# The city scrolls when the pointer rests at an edge of the screen.
scroll_city() {
    begin scroll-city
    local before=$last_shot
    point 512 2
    sleep 2
    point 512 400
    sleep 0.5
    shot city-scrolled
    [ "$(differ "$before" "$last_shot")" -ge 5 ] || fail "the city did not move when the pointer rested at the top edge"
}

# Sweeps the pointer over the map until a citizen is under it; leaves the pointer there.
find_citizen() {
    begin hover-citizen
    local x y
    for y in $(seq 120 40 600); do
        for x in $(seq 80 40 940); do
            point "$x" "$y"
            sleep 0.06
            if since | grep -Eq '^trace: hover [A-Z][a-z]+ [A-Z]'; then
                citizen=$(since | grep -E '^trace: hover [A-Z][a-z]+ [A-Z]' | tail -n 1 | cut -d' ' -f3-)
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
    click_at "$cit_x" "$cit_y"
    wait_for 'shown CitAvatar' 10
    wait_for 'shown ActivityPanel' 10
    sleep 1
    shot talk
}

directories() {
    local letter panel
    for pair in d:Directory c:ContactList i:Inventory; do
        letter=${pair%%:*} panel=${pair#*:}
        begin "directory-$panel"
        key Escape
        key "$letter"
        sleep 1.5
        saw "shown " || fail "the key $letter showed no page"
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
    end_turns_until 'shown quest' 3 || fail "the quest page did not open on the second morning"
    sleep 1
    shot quest
}

play_the_game() {
    menu
    new_game
    city
    tutorial
    scroll_city
    find_citizen
    talk
    directories
    quest
}
