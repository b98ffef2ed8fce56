#!/usr/bin/env bash
# Plays the sample game through the real window of the real program, as a player would: X input
# from xdotool on a private Xvfb, each step waiting (bounded) for the program's test trace
# (KORV_TRACE=1, one line on standard error per page shown, mode change, new day, ...) and keeping
# a screenshot in the build tree. A hang, a crash, an error log or a wrong screen fails the check
# with the step's name.
#
#   plays_a_game.sh GAME DATA OUTDIR
#
# Steps that cannot pass yet because of a known fault are listed in expected_failures below with
# the reason; such a step reports "EXPECTED FAILURE" and ends the play there, without failing.
set -u
game=$1 data=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 77; }
command -v import >/dev/null || { echo "imagemagick is not installed"; exit 77; }

# step name -> why it cannot pass yet (empty: none known).
declare -A expected_failures=(
)

rm -rf "$out"
mkdir -p "$out/steps"
config=$(mktemp -d) saves=$(mktemp -d)
trap 'stop_session; rm -rf "$config" "$saves"' EXIT
cd "$data" || exit 1

log=/dev/null mark=0 win="" step="start" session=0
win_x=0 win_y=0 scale_num=1 scale_den=1 off_x=0 off_y=0

# ---- Reporting ----

begin() {
    step=$1
    echo "== $step"
    mark=$(wc -l <"$log")
    [ -z "$win" ] || ensure_window
}

fail() {
    local why=$*
    [ -n "$win" ] && game_alive && shot "failed-$step" 2>/dev/null
    if [ -n "${expected_failures[$step]:-}" ]; then
        echo "EXPECTED FAILURE [$step]: $why"
        echo "  known cause: ${expected_failures[$step]}"
        echo "the play stops here; the steps before it passed"
        exit 0
    fi
    echo "FAIL [$step]: $why"
    echo "--- the program's last lines:"
    tail -n 25 "$log"
    exit 1
}

# The game must still run and have written no error log.
healthy() {
    if [ -s "$saves/ErrorLog.html" ]; then
        fail "the program wrote an error log: $(grep -o 'fatal error[^<]*' "$log" | tail -n 1)"
    fi
    if ! game_alive; then
        wait "$game_pid" 2>/dev/null
        local rc=$?
        game_pid=""
        fail "the program ended (exit code $rc)"
    fi
}

# ---- The trace ----

# The trace lines since the step began.
since() { tail -n "+$((mark + 1))" "$log" | grep '^trace: '; }

# Waits up to $2 seconds (default 20) for a trace line since the step began matching the
# extended regular expression $1 (after "trace: ").
wait_for() {
    local pattern=$1 limit=${2:-20}
    local tries=$((limit * 10))
    for _ in $(seq 1 "$tries"); do
        since | grep -Eq "^trace: ($pattern)" && return 0
        healthy
        sleep 0.1
    done
    fail "no \"$pattern\" within $limit s"
}

# Like wait_for, but answers false instead of failing.
saw() { since | grep -Eq "^trace: ($1)"; }

# ---- The window ----

find_window() {
    local WIDTH HEIGHT X Y geometry=""
    for _ in $(seq 1 200); do
        # The server is private: its one visible window is the game's. A window found may go
        # before it is measured (the splash window gives way to the game's): then look again.
        win=$(xdotool search --name . 2>/dev/null | tail -n 1)
        if [ -n "$win" ]; then
            geometry=$(xdotool getwindowgeometry --shell "$win" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=') || true
            [ "$(grep -c . <<<"$geometry")" -eq 4 ] && break
        fi
        healthy
        sleep 0.1
    done
    [ "$(grep -c . <<<"$geometry")" -eq 4 ] || fail "no window of the game within 20 s"
    eval "$geometry"
    win_x=$X win_y=$Y
    # The 1024 x 768 logical screen is letterboxed into the window.
    if [ $((WIDTH * 768)) -le $((HEIGHT * 1024)) ]; then
        scale_num=$WIDTH scale_den=1024
    else
        scale_num=$HEIGHT scale_den=768
    fi
    off_x=$(((WIDTH - 1024 * scale_num / scale_den) / 2))
    off_y=$(((HEIGHT - 768 * scale_num / scale_den) / 2))
    win_w=$WIDTH win_h=$HEIGHT
}

# The program may make its window anew (the intro, a change of mode): input goes to the current one.
ensure_window() {
    [ -n "$win" ] && xdotool getwindowgeometry "$win" >/dev/null 2>&1 && return 0
    win=""
    find_window
}

# Moves the pointer to a point of the logical screen.
point() {
    ensure_window
    xdotool mousemove --window "$win" $((off_x + $1 * scale_num / scale_den)) $((off_y + $2 * scale_num / scale_den))
}
click_at() {
    point "$1" "$2"
    sleep 0.15
    xdotool click 1
    sleep 0.2
}
key() {
    ensure_window
    # Sent events are ignored by the program: keys go through the X test extension to the
    # focused window.
    xdotool windowfocus "$win" 2>/dev/null
    xdotool key "$@"
    sleep 0.2
}
type_text() { xdotool type --delay 60 "$1"; sleep 0.2; }

# Where a panel rests: side pages and menu pages are shown off screen and slide to their place.
panel_origin() {
    local panel=$1 line x y w
    line=$(grep -E "^trace: (shown|modal) $panel -?[0-9]+ -?[0-9]+$" "$log" | tail -n 1)
    [ -n "$line" ] || fail "the panel $panel was never shown"
    read -r _ _ _ x y <<<"$line"
    if [ "$x" -ge 1024 ]; then
        # In the game side pages rest at the right; the menu's pages come in from the right too.
        if grep '^trace: mode ' "$log" | tail -n 1 | grep -q 'mode 3'; then x=743; else x=70; fi
    elif [ "$x" -lt -300 ]; then
        x=65
    fi
    echo "$x $y"
}

# Clicks the middle of a control of a shown panel, found by its caption or its name.
click_control() {
    local panel=$1 what=$2 line px py cx cy cw ch
    line=$(grep -E "^trace: control $panel/" "$log" | awk -v w="$what" -v p="$panel" '
        { split($3, n, "/"); caption = ""; for (i = 8; i <= NF; i++) caption = caption (i > 8 ? " " : "") $i }
        n[2] == w || caption == w { found = $0 } END { print found }')
    [ -n "$line" ] || fail "the panel $panel has no control \"$what\""
    read -r _ _ _ cx cy cw ch _ <<<"$line"
    read -r px py <<<"$(panel_origin "$panel")"
    click_at $((px + cx + cw / 2)) $((py + cy + ch / 2))
}

# ---- Screenshots ----

# The window's picture as the player sees it, kept as steps/NN-name.png.
shots=0
shot() {
    ensure_window
    shots=$((shots + 1))
    local file
    file=$(printf '%s/steps/%02d-%s.png' "$out" "$shots" "$1")
    import -window root -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$file" 2>/dev/null
    last_shot=$file
}

# The share of pixels (percent) that differ between two screenshots.
differ() { compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 | awk -v t=$((win_w * win_h)) '{ printf "%d", 100 * $1 / t }'; }

# The average colour of a region of the last screenshot, in the logical screen: "R G B" 0-255.
colour_at() {
    local x=$(($1 * scale_num / scale_den)) y=$(($2 * scale_num / scale_den)) w=$(($3 * scale_num / scale_den)) h=$(($4 * scale_num / scale_den))
    convert "$last_shot" -crop "${w}x${h}+$((off_x + x))+$((off_y + y))" -resize 1x1! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

# The picture is not one flat colour (a black or blank screen).
not_blank() {
    local spread
    spread=$(convert "$last_shot" -colorspace Gray -format '%[fx:int(100*standard_deviation)]' info:)
    [ "$spread" -ge 3 ] || fail "the screen is blank ($1)"
}

# Some writing in a region of the last screenshot: its pixels are not one flat colour.
has_text() {
    local x=$(($1 * scale_num / scale_den)) y=$(($2 * scale_num / scale_den)) w=$(($3 * scale_num / scale_den)) h=$(($4 * scale_num / scale_den))
    local spread
    spread=$(convert "$last_shot" -crop "${w}x${h}+$((off_x + x))+$((off_y + y))" -colorspace Gray -format '%[fx:int(100*standard_deviation)]' info:)
    [ "$spread" -ge 3 ]
}

# ---- The session ----

start_session() {
    session=$((session + 1))
    log="$out/trace-$session.log"
    : >"$log"
    start_game env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy KORV_TRACE=1 KORV_CONFIG_DIR="$config" \
        KORV_SAVE_DIR="$saves" "$game" --windowed 2>"$log" >"$out/stdout-$session.log"
    mark=0
    find_window
}

start_x
. "$here/play_steps.sh"
play_the_game
echo "the game was played from the menu to its end; screenshots in $out/steps"
