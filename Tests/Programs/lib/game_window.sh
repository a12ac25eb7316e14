# Sourced by window tests. find_game_window [tenths of a second, 300]: once the game started as $pid has its
# window on screen, sets `wid` to it; false when none came in time or the game ended first.
find_game_window() {
    local i
    wid=""
    for i in $(seq 1 "${1:-300}"); do
        wid=$(xdotool search --name '^Ostvarren$' 2>/dev/null | head -n 1)
        [ -n "$wid" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
