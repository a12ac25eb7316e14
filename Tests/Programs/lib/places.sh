# Sourced by program tests that click the game's screens. Places come from the layouts (ostvarren-tool layout
# list) in layout pixels and are turned into window and screen pixels the way the game fits its 1024 x 768
# layouts into the window. The caller sets bin, scratch, out (the game's output), pid and, once the window is
# on screen, wid; then calls window_place.

# A layout's entries as the game reads them, listed once.
listing() {  # layout
    local file="$scratch/${1//\//_}.layout"
    [ -s "$file" ] || "$bin/ostvarren-tool" layout list "$1" --data "$bin" >"$file"
    cat "$file"
}
entry_rect() {  # layout entry -> x y w h
    listing "$1" | awk -F'\t' -v n="$2" '$1 == n { print $2; f = 1 } END { exit f ? 0 : 1 }'
}
entry_centre() {  # layout entry -> x y
    entry_rect "$1" "$2" | awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }'
}
# Where the game window stands on the screen and how large it is.
window_place() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
}
to_window() {  # x y in layout pixels -> pixels of the window
    awk -v x="$1" -v y="$2" -v W="$WW" -v H="$WH" 'BEGIN {
        s = W / 1024; if (H / 768 < s) s = H / 768
        printf "%d %d\n", (W - 1024 * s) / 2 + x * s, (H - 768 * s) / 2 + y * s }'
}
to_screen() {  # x y in layout pixels -> screen pixels
    local wx wy
    read -r wx wy < <(to_window "$1" "$2")
    echo "$((WX + wx)) $((WY + wy))"
}
move_to() {  # x y in layout pixels
    local sx sy
    read -r sx sy < <(to_screen "$1" "$2")
    xdotool mousemove "$sx" "$sy"
}
click_at() {  # x y in layout pixels; gives the game a moment to answer
    move_to "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.4
}
click_entry() {  # layout entry
    local c
    c=$(entry_centre "$1" "$2") || { fail "no '$2' in $1"; return 1; }
    click_at $c
}
shot() {  # name: the game window as it is on screen, kept as $scratch/<name>.png
    import -window "$wid" "$scratch/$1.png" 2>/dev/null
}
# A rectangle of a screenshot, given in layout pixels, as ImageMagick's crop geometry.
geometry() {  # x y w h
    local sx sy ex ey
    read -r sx sy < <(to_window "$1" "$2")
    read -r ex ey < <(to_window $(($1 + $3)) $(($2 + $4)))
    echo "$((ex - sx))x$((ey - sy))+$sx+$sy"
}
# How many pixels of a rectangle differ (beyond a little noise) between two screenshots.
region_change() {  # shot shot x y w h
    local g
    g=$(geometry "$3" "$4" "$5" "$6")
    compare -metric AE -fuzz 8% "$scratch/$1.png[$g]" "$scratch/$2.png[$g]" null: 2>&1 | cut -d' ' -f1
}
# The mean brightness (0..1) of a rectangle of a screenshot.
brightness() {  # shot x y w h
    convert "$scratch/$1.png" -crop "$(geometry "$2" "$3" "$4" "$5")" +repage -colorspace Gray \
        -format '%[fx:mean]' info:
}
# The share of clearly green pixels (a live button) in a rectangle of a screenshot.
green_share() {  # shot x y w h
    convert "$scratch/$1.png" -crop "$(geometry "$2" "$3" "$4" "$5")" +repage \
        -fx '(g > r + 0.12 && g > b + 0.12) ? 1 : 0' -format '%[fx:mean]' info:
}
# Waits until the game's output holds a line `count` times (default once); false when the game ended or
# the time ran out.
wait_log() {  # pattern [seconds, 20] [count]
    local i
    for i in $(seq 1 $((${2:-20} * 10))); do
        [ "$(grep -c -- "$1" "$out")" -ge "${3:-1}" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
less_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
# Takes screenshots under `name` until the command given after it succeeds (it may look at the shot), for
# up to `seconds`; false when it never did.
shoot_until() {  # name seconds command...
    local name="$1" seconds="$2" i
    shift 2
    for i in $(seq 1 $((seconds * 5))); do
        shot "$name"
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}
