#!/bin/bash
# The battlefield through switches between window and full screen, with real X input:
#  - in the 1366 x 768 window the battle draws nothing beside its 1024 x 768 field: while the first wave, called
#    early, spawns its enemies at the left edge, the columns beside the field stay black;
#  - the paused battle is switched to full screen with Alt+Enter and back to the window with the in-game
#    options: after each switch the field shows what it showed before (map, spots, enemies, HUD), nothing is
#    drawn beside it, and the switch itself neither opens the in-game menu nor pauses anything;
#  - played on, the wave goes on: the wave counter of the HUD moves to the next wave.
# Places come from the layouts (ostvarren-tool layout list) and the level file; the screenshots stay in the
# scratch folder.
# $1: folder of the executables, $2: scratch folder.
# Timeout: 400
source "$(dirname "$0")/lib/window_test.sh"
need_programs xdotool xwininfo import convert compare

cat >"$profiles" <<'XML'
<Profiles currentProfile="tester"><Profile name="tester" version="4"><fs v="false"/><mode v="1"/><tutorial avail="false"/></Profile></Profiles>
XML

rect() {  # layout entry -> x y w h in virtual units
    "$tool" layout list "$1" --data "$bin" | awk -F'\t' -v n="$2" '$1 == n { print $2; f = 1 } END { exit f ? 0 : 1 }'
}
centre() {  # layout entry -> its centre in virtual units
    rect "$1" "$2" | awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }'
}
# The game window's client area on the screen: x y width height.
geometry() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
# The 1024 x 768 field in the window, as the game fits it: scaled to the window's height (or width, for a
# narrow window) and centred. Prints its screen rectangle x y width height.
field() {
    read -r wx wy ww wh < <(geometry)
    awk -v x="$wx" -v y="$wy" -v w="$ww" -v h="$wh" 'BEGIN {
        s = h / 768; if (w / s < 1024) s = w / 1024
        printf "%d %d %d %d\n", x + (w - 1024 * s) / 2 + 0.5, y + (h - 768 * s) / 2 + 0.5, 1024 * s + 0.5, 768 * s + 0.5 }'
}
to_screen() {  # virtual x y -> screen pixel
    read -r fx fy fw fh < <(field)
    awk -v vx="$1" -v vy="$2" -v x="$fx" -v y="$fy" -v w="$fw" 'BEGIN {
        s = w / 1024; printf "%d %d\n", x + vx * s, y + vy * s }'
}
click_at() {  # virtual x y
    local sx sy
    read -r sx sy < <(to_screen "$1" "$2")
    xdotool mousemove "$sx" "$sy"
    sleep 0.2
    xdotool click 1
}
shot() { import -window root "$scratch/$1.png" 2>/dev/null; }
# The field of a screenshot at half its design size, 512 x 384 (the window as it is now); the averaging
# softens it, so that the scale it was drawn at makes no difference.
field_of() {  # shot name -> writes <name>-field.png
    local fx fy fw fh
    read -r fx fy fw fh < <(field)
    convert "$scratch/$1.png" -crop "${fw}x${fh}+${fx}+${fy}" +repage -resize '512x384!' "$scratch/$1-field.png"
}
# Per cent of the pixels of two fields that differ.
field_difference() {  # name1 name2
    compare -metric AE -fuzz 12% "$scratch/$1-field.png" "$scratch/$2-field.png" null: 2>&1 |
        awk '$1 ~ /^[0-9.e+]+$/ { printf "%.2f\n", $1 / (512 * 384) * 100; f = 1 } END { if (!f) print 100 }'
}
# Per cent of the pixels beside the field (within the window) that are not black; a pixel's margin next to
# the field is left out (filtering at its edge).
beside_field() {  # shot name
    local wx wy ww wh fx fy fw fh
    read -r wx wy ww wh < <(geometry)
    read -r fx fy fw fh < <(field)
    local left=$((fx - wx - 1)) right=$((wx + ww - fx - fw - 1))
    if [ "$left" -le 0 ] || [ "$right" -le 0 ]; then
        echo 0
        return
    fi
    convert "$scratch/$1.png" \( -clone 0 -crop "${left}x${wh}+${wx}+${wy}" +repage \) \
        \( -clone 0 -crop "${right}x${wh}+$((fx + fw + 1))+${wy}" +repage \) -delete 0 +append \
        -colorspace Gray -threshold 6% -format '%[fx:mean*100]\n' info: | awk '{ printf "%.3f\n", $1 }'
}
more_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# The waits below end when their condition holds, or fail after their time (in seconds).
wait_log() {  # pattern [seconds] [count]
    local until=$((SECONDS + ${2:-10}))
    while [ "$SECONDS" -le "$until" ]; do
        [ "$(grep -c -- "$1" "$out" 2>/dev/null)" -ge "${3:-1}" ] 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
wait_size() {  # width height [seconds]: until the window has that size
    local w h until=$((SECONDS + ${3:-10}))
    while [ "$SECONDS" -le "$until" ]; do
        read -r _ _ w h < <(geometry)
        [ "$w" = "$1" ] && [ "$h" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
# Takes shots until the field matches a reference field (the window has settled and drawn); keeps the last
# and prints how much of it differed.
wait_field_like() {  # name reference [seconds]
    local d until=$((SECONDS + ${3:-20}))
    while :; do
        shot "$1"
        field_of "$1"
        d=$(field_difference "$1" "$2")
        echo "$d"
        more_than "$d" 1 || return 0
        [ "$SECONDS" -le "$until" ] || return 1
        sleep 0.3
    done
}
# Takes shots until two in a row show the same field (what fades in or out has settled); keeps the last.
wait_still() {  # name [seconds]
    local until=$((SECONDS + ${2:-20}))
    shot "$1-before"
    field_of "$1-before"
    while [ "$SECONDS" -le "$until" ]; do
        sleep 0.3
        shot "$1"
        field_of "$1"
        more_than "$(field_difference "$1" "$1-before")" 0.1 || return 0
        mv "$scratch/$1-field.png" "$scratch/$1-before-field.png"
    done
    return 1
}
finish() {
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    local code=$?
    [ "$code" = 0 ] || fail "exit code $code"
    if [ "$failures" != 0 ]; then
        echo "log:"
        grep -v "^$" "$out" | tail -n 40
    fi
    [ "$failures" = 0 ] && echo "ok (screenshots in $scratch)"
    exit $((failures != 0))
}

read -r pause_x pause_y < <(centre vard/ui button/pause_btn)
read -r play_x play_y < <(centre vard/ui button/play_btn)
read -r fast_x fast_y < <(centre vard/ui button/speed_btn)
read -r waves_x waves_y waves_w waves_h < <(rect vard/ui text/waves)
read -r hint_w hint_h < <(rect vard/ui ui/wave_hint | awk '{ print $3, $4 }')
read -r options_x options_y < <(centre vard/data/ingame button/b1_options/pos)
read -r resume_x resume_y < <(centre vard/data/ingame button/b1_resume/pos)
read -r window_x window_y < <(centre vard/options main_options/window/window_nonselected)
read -r ok_x ok_y < <(centre vard/options buttons/close/ok_in)
# The first wave's hint stands at its spawn point, moved onto the field (x at least 0, y at least 100).
read -r spawn_x spawn_y < <(grep -o '<p id="[0-9]*" x="[-0-9.]*" y="[-0-9.]*"><spawn>1' \
    "$bin/vard/levels_normal/level_01_01.xml" | head -n 1 | sed 's/.* x="\([-0-9.]*\)" y="\([-0-9.]*\)".*/\1 \2/')
[ -n "${ok_y:-}" ] && [ -n "${spawn_y:-}" ] && [ -n "${hint_h:-}" ] && [ -n "${waves_h:-}" ] ||
    { fail "a layout entry or the spawn point is missing"; exit 1; }
hint_x=$(awk -v x="$spawn_x" -v w="$hint_w" 'BEGIN { x = x < 0 ? 0 : x; printf "%d\n", x + w / 2 }')
hint_y=$(awk -v y="$spawn_y" -v h="$hint_h" 'BEGIN { y = y < 100 ? 100 : y; printf "%d\n", y + h / 2 }')

XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" --level 1-1 >"$out" 2>&1 &
pid=$!
wait_log "level 1-1 started directly" 60 || { fail "the level did not start"; cat "$out"; kill "$pid"; exit 1; }
find_game_window 100 || { fail "no game window"; kill "$pid"; exit 1; }
wait_size 1366 768 || fail "the window is not 1366 x 768: $(geometry)"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null
# The first level announces what it opens, one item per press: Enter confirms each as its button would.
for i in $(seq 1 8); do
    grep -q "the unlock message is closed" "$out" && break
    xdotool key --window "$wid" Return
    sleep 0.5
done

echo "[${SECONDS} s] the battle is on screen"
# The first wave, called early: its enemies come in from the spawn point beside the field.
click_at "$hint_x" "$hint_y"
for i in $(seq -w 1 6); do
    shot "bars-$i"
    beside=$(beside_field "bars-$i")
    more_than "$beside" 0.02 && fail "the battle drew beside the field in the window ($beside% of it, bars-$i.png)"
    sleep 0.3
done

echo "[${SECONDS} s] nothing beside the field while the wave comes in"
# Paused, and still (the level's name has faded): the picture every switch is checked against.
click_at "$pause_x" "$pause_y"
wait_log "battle speed 0" 5 || fail "the pause button did not pause"
wait_still 01-window || fail "the paused battle did not come to rest"

echo "[${SECONDS} s] paused"
# Alt+Enter: full screen.
xdotool key --window "$wid" alt+Return
wait_log "SwitchWindowMode(false)" 10 || fail "Alt+Enter did not switch to full screen"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
wait_size "$screen_w" "$screen_h" || fail "the full-screen window is not ${screen_w} x ${screen_h}: $(geometry)"
d=$(wait_field_like 02-full-screen 01-window) ||
    fail "after the switch to full screen the field is not what it was (${d##*$'\n'}% of it differs, 02-full-screen.png)"
echo "full screen: ${d##*$'\n'}% of the field differs from the window's"
beside=$(beside_field 02-full-screen)
more_than "$beside" 0.02 && fail "the battle drew beside the field in full screen ($beside% of it)"

# Back to the window through the in-game options.
xdotool key --window "$wid" Escape
wait_log "the in-game menu is on screen" 5 || fail "Esc did not open the in-game menu"
sleep 0.5
click_at "$options_x" "$options_y"
until=$((SECONDS + 15))
while [ "$SECONDS" -le "$until" ]; do  # the dialog may still be coming in: its option answers once it is there
    sleep 1
    click_at "$window_x" "$window_y"
    wait_log "SwitchWindowMode(true)" 1 && break
done
grep -q "SwitchWindowMode(true)" "$out" || fail "the options' window switch did not switch to the window"
wait_size 1366 768 || fail "the window is not 1366 x 768 again: $(geometry)"
sleep 0.5
shot 03-options
click_at "$ok_x" "$ok_y"
sleep 1  # the dialog goes out
click_at "$resume_x" "$resume_y"
wait_log "the battle is back on screen" 5 || fail "resume did not go back to the battle"
d=$(wait_field_like 04-window-again 01-window) ||
    fail "after the switch back to the window the field is not what it was (${d##*$'\n'}% of it differs, 04-window-again.png)"
echo "the window again: ${d##*$'\n'}% of the field differs from the first"
beside=$(beside_field 04-window-again)
more_than "$beside" 0.02 && fail "the battle drew beside the field in the window again ($beside% of it)"
# Only Esc opened the in-game menu: a switch is not the player leaving the game.
opened=$(grep -c "the in-game menu is on screen" "$out")
[ "$opened" = 1 ] || fail "the in-game menu opened $opened times; only Esc should have opened it"

echo "[${SECONDS} s] switched twice"
# Played on, fast: the first wave ends and the counter shows the next one. Meanwhile enemies walk off the
# field to the goal beside it and the lives they take glow there: nothing of it shows beside the field.
click_at "$play_x" "$play_y"
wait_log "battle speed 1" 5 || fail "the play button did not play"
click_at "$fast_x" "$fast_y"
wait_log "battle speed 2" 5 || fail "the fast button did not speed the battle up"
read -r sx sy < <(to_screen "$waves_x" "$waves_y")
read -r ex ey < <(to_screen $((waves_x + waves_w)) $((waves_y + waves_h)))
crop="$((ex - sx))x$((ey - sy))+$sx+$sy"
convert "$scratch/04-window-again.png" -crop "$crop" +repage "$scratch/waves-before.png"
advanced=""
spilled=""
start=$SECONDS
while [ $((SECONDS - start)) -lt 150 ]; do
    shot 05-next-wave
    convert "$scratch/05-next-wave.png" -crop "$crop" +repage "$scratch/waves-now.png"
    beside=$(beside_field 05-next-wave)
    if [ -z "$spilled" ] && more_than "$beside" 0.02; then
        spilled="$beside% of it, beside-$SECONDS.png"
        cp "$scratch/05-next-wave.png" "$scratch/beside-$SECONDS.png"
    fi
    n=$(compare -metric AE -fuzz 12% "$scratch/waves-before.png" "$scratch/waves-now.png" null: 2>&1)
    [ "${n%%.*}" -gt 20 ] 2>/dev/null && { advanced=yes; break; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
[ -n "$advanced" ] || fail "the wave counter did not move on after the switches (05-next-wave.png)"
[ -z "$spilled" ] || fail "the battle drew beside the field while the wave went on ($spilled)"
echo "[${SECONDS} s] the wave counter moved on"
finish
