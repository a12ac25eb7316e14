#!/bin/bash
# The tutorial in the running game, driven from outside with X input (xdotool) on a virtual screen:
# - a new profile starts level 1-1 ("--level 1-1") with the welcome hint over the unlock message; reading the
#   message to its end (Enter) brings the build hint;
# - the skip button asks; Esc declines and the hints stay; asked again, Enter confirms: the hints go and the
#   profile remembers, so that level 1-1 started again shows no hint.
# Each hint's screenshot is kept in the scratch folder. Button places come from the layouts.
# The question and the stand-in screens are built from the layout "vard/data/mm"; without it (a build
# without the dialog art) only the first part runs and the test reports itself skipped (exit 77).
# $1: folder of the executables, $2: scratch folder.
set -u
bin="$1"
scratch="$2"
source "$(dirname "$0")/lib/own_screen.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
rm -rf "$scratch"
mkdir -p "$scratch"
tool="$bin/ostvarren-tool"
fail=0
failed() {
    echo "FAIL: $*"
    fail=1
}

# The centre of a layout entry, in virtual units: "x y".
centre() {  # layout entry
    "$tool" layout list "$1" | awk -F'\t' -v e="$2" '$1 == e { split($2, r, " "); print r[1] + r[3] / 2, r[2] + r[4] / 2 }'
}

# Profile of the run with a windowed screen (1366 x 768: one virtual unit per pixel).
new_profile() {  # folder
    mkdir -p "$1/xdg/Harlix/Ostvarren"
    cat >"$1/xdg/Harlix/Ostvarren/profiles.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Profiles currentProfile="tester"><Profile name="tester"><fs v="0"/></Profile></Profiles>
XML
}
profile() { cat "$dir/xdg/Harlix/Ostvarren/profiles.xml" 2>/dev/null; }
step_is() { profile | grep -q "<step id=\"$1\" state=\"$2\""; }

start() {  # folder
    dir="$1"
    XDG_DATA_HOME="$dir/xdg" "$bin/ostvarren" --level 1-1 >"$dir/out.txt" 2>&1 &
    pid=$!
    for _ in $(seq 1 600); do
        wid=$(xdotool search --name '^Ostvarren$' 2>/dev/null | head -n 1)
        [ -n "$wid" ] && grep -q "The level '.*' started" "$dir/out.txt" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "${wid:-}" ] || { failed "no game window: $(tail -n 5 "$dir/out.txt")"; return 1; }
    eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
    scale=$(awk -v h="$HEIGHT" 'BEGIN { print h / 768 }')
    left=$(awk -v w="$WIDTH" -v s="$scale" 'BEGIN { print (w - 1024 * s) / 2 }')
    xdotool windowfocus --sync "$wid" 2>/dev/null
    sleep 1.5
}
stop() {
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
}
# Screen pixel of a virtual point.
px() { awk -v v="$1" -v s="$scale" -v l="$left" -v o="$X" 'BEGIN { printf "%d", o + l + v * s }'; }
py() { awk -v v="$1" -v s="$scale" -v o="$Y" 'BEGIN { printf "%d", o + v * s }'; }
click() {  # x y (virtual)
    xdotool mousemove --sync "$(px "$1")" "$(py "$2")" mousedown 1 sleep 0.1 mouseup 1
    sleep 0.5
}
# A key held for a moment: the game reads a key as pressed from the keyboard state of its frame, so a press
# and release within one frame would go unseen.
key() {
    xdotool keydown "$1" sleep 0.15 keyup "$1"
    sleep 0.5
}
shot() { import -window root "$dir/$1.png"; }
# Whether the screenshot shows the hint panel's wood in a strip 6 x 30 units from a virtual point (the
# strip's mean colour: the panel's margin, clear of its text).
wood_at() {  # shot x y
    local w h
    w=$(awk -v s="$scale" 'BEGIN { printf "%d", 6 * s }')
    h=$(awk -v s="$scale" 'BEGIN { printf "%d", 30 * s }')
    convert "$dir/$1.png" -crop "${w}x${h}+$(px "$2")+$(py "$3")" +repage -scale '1x1!' \
        -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: |
        awk '{ exit !($1 > $2 && $2 > $3 && $1 > 25 && $1 < 110 && $3 < 60) }'
}
# The point of a hint's panel that wood_at looks at: its left margin, halfway down (from the layout).
panel_margin() {  # folder
    "$tool" layout list vard/data/tutorial | awk -F'\t' -v e="$1/panel" '$1 == e { split($2, r, " "); print r[1] + 10, r[2] + r[4] / 2 - 15 }'
}
# Waits up to 5 s for a step state in the profile file.
wait_step() {  # id state
    for _ in $(seq 1 50); do
        step_is "$1" "$2" && return 0
        sleep 0.1
    done
    return 1
}

# --- 1. Level 1-1 with a new profile: the welcome hint --------------------------------------------------------
new_profile "$scratch/lessons"
start "$scratch/lessons" || exit 1
wait_step 0 1 || failed "step 0 did not start: $(profile)"
shot 1-welcome
read -r welcome_x welcome_y <<<"$(panel_margin welcome)"
read -r build_x build_y <<<"$(panel_margin build)"
[ -n "${build_y:-}" ] && [ -n "${welcome_y:-}" ] || failed "no welcome or build panel in vard/data/tutorial"
wood_at 1-welcome "$welcome_x" "$welcome_y" || failed "no welcome panel on the screen (1-welcome.png)"

if ! "$tool" layout list vard/data/mm >/dev/null 2>&1; then
    stop
    echo "skipped: this build has no dialog layout (vard/data/mm); only the welcome hint was checked"
    [ "$fail" = 0 ] && exit 77
    exit 1
fi

# --- 2. Reading the unlock message to its end: the build hint --------------------------------------------------
for _ in $(seq 1 8); do
    step_is 1 1 && break
    key Return
done
wait_step 0 2 || failed "the welcome did not end: $(profile)"
wait_step 1 1 || failed "the build lesson did not start: $(profile)"
shot 2-build
wood_at 2-build "$build_x" "$build_y" || failed "no build panel on the screen (2-build.png)"

# --- 3. The skip question: declined, then confirmed ------------------------------------------------------------
read -r skip_x skip_y <<<"$(centre vard/data/tutorial/skip button/b4_over)"
[ -n "${skip_x:-}" ] || failed "no skip button in vard/data/tutorial/skip"
click "$skip_x" "$skip_y"
shot 3-skip-question
key Escape
profile | grep -q '<tutorial avail="false"' && failed "declining skipped the tutorial"
shot 4-declined
wood_at 4-declined "$build_x" "$build_y" || failed "the hints went when the question was declined (4-declined.png)"
click "$skip_x" "$skip_y"
key Return
sleep 0.5
profile | grep -q '<tutorial avail="false"' || failed "the profile does not remember the skip: $(profile)"
shot 5-skipped
wood_at 5-skipped "$build_x" "$build_y" && failed "the hints stayed after the skip (5-skipped.png)"
stop

# --- 4. The same profile again: level 1-1 without hints --------------------------------------------------------
start "$scratch/lessons" || exit 1
sleep 1
shot 6-again
wood_at 6-again "$welcome_x" "$welcome_y" && failed "a skipped tutorial showed the welcome again (6-again.png)"
step_is 0 1 && failed "a skipped tutorial started step 0 again"
stop

[ "$fail" = 0 ] && echo "ok (screenshots in $scratch)"
exit $fail
