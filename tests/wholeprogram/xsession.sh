# Shared by the whole-program checks: a private X server and the game on it, both ended by their
# own process ids when the check ends, however it ends. Source it, then call start_x and start_game.
#
#   start_x                     starts Xvfb on a free display; sets DISPLAY and x_pid
#   start_game GAME ARGS...     starts the game on that display; sets game_pid
#   game_alive                  true while the game runs
#
# An EXIT trap ends the game first, then the X server, and waits for both, so nothing is left behind.

x_pid="" game_pid=""

stop_session() {
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
        kill -TERM "$game_pid" 2>/dev/null
        for _ in $(seq 1 30); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$game_pid" 2>/dev/null
    fi
    [ -n "$game_pid" ] && wait "$game_pid" 2>/dev/null
    if [ -n "$x_pid" ]; then
        kill -TERM "$x_pid" 2>/dev/null
        wait "$x_pid" 2>/dev/null
    fi
    game_pid="" x_pid=""
}
trap stop_session EXIT

start_x() {
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # -displayfd: the server picks a free display and writes its number when it is ready.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
    x_pid=$!
    local display=""
    read -r -t 20 display <"$fifo"
    rm -f "$fifo"
    [ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":$display"
}

start_game() {
    "$@" &
    game_pid=$!
}

game_alive() { kill -0 "$game_pid" 2>/dev/null; }
