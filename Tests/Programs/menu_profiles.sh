#!/bin/bash
# A player's way through the menus with real X input: the logos are skipped with clicks, the main menu opens
# the profiles screen, a profile is created by typing a name, renamed, a second one created, the first picked
# and one deleted after the confirmation. After each step profiles.xml must say so; every step leaves a
# screenshot in the scratch folder. Button places come from the layouts, through ostvarren-tool.
# $1: folder of the executables, $2: scratch folder.
source "$(dirname "$0")/lib/window_test.sh"
need_programs xdotool
# A first start that already chose the window: the 1366 x 768 window shows virtual x at x + 171.
cat >"$profiles" <<XML
<Profiles currentProfile="Player01234567890123456789"><Profile name="Player01234567890123456789" version="4"><fs v="false"/></Profile></Profiles>
XML
fail=0
step=0

# The centre of a layout entry, in window pixels.
centre() {  # layout, entry
    "$bin/ostvarren-tool" layout list "$1" --data "$bin" |
        awk -v e="$2" '$1 == e {printf "%d %d\n", $2 + $4 / 2 + 171, $3 + $5 / 2}'
}
shot() {
    step=$((step + 1))
    sleep 0.6
    import -window "$wid" "$scratch/$(printf %02d "$step")-$1.png" 2>/dev/null
}
click_at() {  # x y
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.1
    xdotool click 1
    sleep 0.4
}
click() {  # layout, entry
    local at
    at=$(centre "$1" "$2")
    [ -n "$at" ] || { echo "FAIL: the layout $1 has no $2"; fail=1; return; }
    click_at $at
}
# The game takes a window message or two per frame, so in a slow build the typed letters and the clicks after
# them are still queued when the script goes on; they arrive in order, so the file is waited for.
profiles_say() {  # grep pattern that must match, [pattern that must not]
    grep -q "$1" "$profiles" && { [ -z "${2:-}" ] || ! grep -q "$2" "$profiles"; }
}
expect_profiles() {  # what, grep pattern that must match, [pattern that must not]
    local i
    for i in $(seq 1 100); do
        profiles_say "$2" "${3:-}" && return
        sleep 0.2
    done
    echo "FAIL $1: after 20 s profiles.xml lacks $2${3:+ or still has $3}"
    cat "$profiles"
    fail=1
}
type_name() {  # clears the offered name, types a new one and confirms
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
        BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 60 "$1"
    shot "typed-$1"
    click vard/data/mm button/b1_ok/pos
}

started=$(date +%s.%N)
XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" >"$scratch/out.txt" 2>&1 &
pid=$!
find_game_window || { echo "FAIL: no game window"; cat "$scratch/out.txt"; kill "$pid"; exit 1; }
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN {printf "start to the window: %.2f s\n", b - a}'
# Every click skips one logo; the main menu follows the last. The time from the start to its first frame and
# the memory the game took by then are printed (targets: 1.5 s and 300 MB).
for i in $(seq 1 200); do
    grep -q "The main menu is on screen" "$log" 2>/dev/null && break
    [ $((i % 3)) = 1 ] && xdotool mousemove --window "$wid" 683 384 click 1
    sleep 0.05
done
if grep -q "The main menu is on screen" "$log"; then
    awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN {printf "start to the main menu, logos skipped: %.2f s\n", b - a}'
    awk '/VmHWM/ {printf "peak memory by then: %.0f MB\n", $2 / 1024}' "/proc/$pid/status"
    # Processor time is what a busy machine does not stretch.
    awk -v hz="$(getconf CLK_TCK)" '{printf "processor time by then: %.2f s\n", ($14 + $15) / hz}' "/proc/$pid/stat"
else
    echo "FAIL: the main menu never came"
    fail=1
fi
shot main-menu

# The bottom band opens the profiles.
click_at 683 745
shot profiles
click vard/data/profiles button/b1_create/pos
shot name-entry
type_name anna
expect_profiles "create" 'name="anna"' 'Player01234567890123456789'
shot created
click vard/data/profiles button/b1_rename/pos
type_name anya
expect_profiles "rename" 'name="anya"' 'name="anna"'
shot renamed
click vard/data/profiles button/b1_create/pos
type_name bob
expect_profiles "second profile" 'currentProfile="bob"'
shot second
click vard/data/profiles text/profile1
expect_profiles "pick the first" 'currentProfile="anya"'
shot picked
click vard/data/profiles button/b1_delete/pos
shot confirm-delete
expect_profiles "before the confirmation" 'name="anya"'
click vard/data/mm button/b1_ok/pos
expect_profiles "delete" 'name="bob"' 'name="anya"'
shot deleted
# Back to the main menu, which greets the remaining player.
click vard/data/profiles button/b1_confirm/pos
shot greeting

kill "$pid"
wait "$pid"
[ "$fail" = 0 ] && echo "menus and profiles: every step as expected; screenshots in $scratch"
exit "$fail"
