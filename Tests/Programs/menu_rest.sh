#!/bin/bash
# An untouched main menu comes to rest: half a minute after the last input it keeps its picture and stops
# drawing (the processor all but idles), and the first mouse move brings it back to life at once, with the
# hovered button lit. Real X input; the screenshots stay in the scratch folder.
# $1: folder of the executables, $2: scratch folder.
# Timeout: 240
source "$(dirname "$0")/lib/window_test.sh"
need_programs xdotool import convert compare
# The 1366 x 768 window: virtual x shows at x + 171.
cat >"$profiles" <<XML
<Profiles currentProfile="Rester"><Profile name="Rester" version="4"><fs v="false"/></Profile></Profiles>
XML

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN {printf "%.1f", b - a}'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
wait_log() {  # pattern, tenths of a second
    local i
    for i in $(seq 1 "$2"); do
        grep -q "$1" "$log" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" >"$scratch/out.txt" 2>&1 &
pid=$!
# A failed check ends the script early: the game still goes, before its screen does.
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
find_game_window || { echo "FAIL: no game window"; cat "$scratch/out.txt"; exit 1; }
# Clicks skip the logos; the last input is the last click before the main menu shows.
for i in $(seq 1 300); do
    grep -q "The main menu is on screen" "$log" 2>/dev/null && break
    [ $((i % 3)) = 1 ] && xdotool mousemove --window "$wid" 40 40 click 1
    last_input=$(now)
    sleep 0.1
done
grep -q "The main menu is on screen" "$log" || { echo "FAIL: the main menu never came"; cat "$scratch/out.txt"; exit 1; }

wait_log "The screen rests" 900 || fail "the untouched main menu never came to rest"
rested_after=$(seconds_since "$last_input")
echo "the menu rested ${rested_after} s after the last input"
awk -v s="$rested_after" 'BEGIN {exit !(s >= 29)}' || fail "the menu rested after ${rested_after} s, before half a minute"
t0=$(cpu_ticks)
sleep 4
t1=$(cpu_ticks)
busy=$(awk -v a="$t0" -v b="$t1" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.1f", (b - a) / hz / 4 * 100}')
echo "processor use of the resting menu: ${busy} % of one core"
awk -v b="$busy" 'BEGIN {exit !(b <= 15)}' || fail "the resting menu takes ${busy} % of a core (at most 15 %)"
import -window "$wid" "$scratch/01-resting.png" 2>/dev/null
# The kept picture is the menu, not an empty or black window.
spread=$(convert "$scratch/01-resting.png" -colorspace gray -format "%[fx:standard_deviation]" info: 2>/dev/null)
awk -v s="${spread:-0}" 'BEGIN {exit !(s > 0.05)}' || fail "the resting window shows no picture (spread ${spread:-none})"

# The Play button's centre (virtual 512, 330).
xdotool mousemove --window "$wid" 683 330
wait_log "The screen moves again" 20 || fail "a mouse move did not wake the menu within 2 s"
sleep 0.5
import -window "$wid" "$scratch/02-awake-hovered.png" 2>/dev/null
changed=$(compare -metric AE -fuzz 4% "$scratch/01-resting.png" "$scratch/02-awake-hovered.png" null: 2>&1 | awk '{print int($1)}')
echo "pixels changed by waking and hovering: ${changed:-none}"
[ "${changed:-0}" -gt 2000 ] || fail "the woken menu shows no change (hover and decorations)"
kill -0 "$pid" 2>/dev/null || fail "the game ended"
# A woken menu still ends cleanly when asked to.
kill -TERM "$pid"
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "the game ended with code $code after SIGTERM"
grep -q "connection to the display was lost" "$log" && fail "the game outlived its test and lost its display"
exit $((failures != 0))
