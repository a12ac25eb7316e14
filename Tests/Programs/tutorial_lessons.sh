#!/bin/bash
# Every lesson of the tutorial as a new player meets it, driven from outside with real X input (xdotool), in
# a window of 1366 x 768 and full screen at 1920 x 1080; a screenshot of each hint is kept in the scratch
# folder for a person to look at ("1366x768/" and "1920x1080/").
# Level 1-1: the unlock message shows three arrivals (a tower's second tier is no arrival); build on the
# marked spot (with the cheat mode's coins and lives from the options, so that the level is won on a slow
# machine too), play, the lives, the tower and its upgrade, the meteor - whose armed click on the skip button
# only asks the question and casts nothing -, the early wave call, and the victory hint over the result window
# and the shop. Level 1-4: buy the overgrown spot; restarted from the in-game menu before building on it, the
# level shows no arrivals again and the building lesson comes back at once.
# Places come from the layouts, the level files, "ostvarren-tool tutorial targets" and the menus' own
# account in the log; the lessons' states are read from profiles.xml.
# $1: folder of the executables, $2: scratch folder.
# Labels: long
# Timeout: 2400
source "$(dirname "$0")/lib/window_test.sh"
need_programs xdotool import
if ! "$tool" layout list vard/data/ingame --data "$bin" >/dev/null 2>&1; then
    echo "skipped: this build has no in-game menu layout"
    exit 77
fi

entry_centre() {  # layout entry -> x y
    "$tool" layout list "$1" --data "$bin" |
        awk -F'\t' -v n="$2" '$1 == n { split($2, r, " "); printf "%d %d\n", r[1] + r[3] / 2, r[2] + r[4] / 2; f = 1 }
                              END { exit f ? 0 : 1 }'
}
target_centre() {  # step what -> x y, from the tutorial's own list of its targets
    "$tool" tutorial targets --data "$bin" |
        awk -F'\t' -v s="step $1" -v w="$2" '$1 == s && $2 == w { split($3, r, " "); printf "%d %d\n", r[1] + r[3] / 2, r[2] + r[4] / 2; f = 1 }
                                             END { exit f ? 0 : 1 }'
}
spot() {  # level-file spot index -> x y
    grep -o '<spot x="[0-9.]*" y="[0-9.]*"' "$bin/vard/levels_normal/$1.xml" | sed -n "$(($2 + 1))p" |
        sed 's/[^0-9. ]//g' | awk '{ printf "%d %d\n", $1, $2 }'
}

# The screen: the battlefield and the HUD are 1024 x 768, centred at the largest scale that fits the window
# (or the whole screen when full screen).
to_screen() {  # x y -> screen pixels
    awk -v x="$1" -v y="$2" -v X="$WX" -v Y="$WY" -v W="$WW" -v H="$WH" 'BEGIN {
        s = W / 1024; if (H / 768 < s) s = H / 768
        printf "%d %d\n", X + (W - 1024 * s) / 2 + x * s, Y + (H - 768 * s) / 2 + y * s }'
}
click_at() {  # x y
    local sx sy
    read -r sx sy < <(to_screen "$1" "$2")
    xdotool mousemove "$sx" "$sy"
    sleep 0.3
    xdotool mousedown 1 sleep 0.1 mouseup 1
    sleep 0.6
}
# A key held for a moment: the game reads a key from the keyboard state of its frame.
key() {
    xdotool keydown "$1" sleep 0.15 keyup "$1"
    sleep 0.6
}
shot() {
    import -window root "$dir/$1.png" 2>/dev/null
}
profile() { cat "$xdg/Harlix/Ostvarren/profiles.xml" 2>/dev/null; }
state_is() { profile | grep -q "<step id=\"$1\" state=\"$2\""; }
wait_state() {  # id state seconds
    local i
    for i in $(seq 1 $((${3:-30} * 5))); do
        state_is "$1" "$2" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}
count() { grep -c -- "$1" "$out"; }
wait_log() {  # pattern [seconds] [count]
    local i
    for i in $(seq 1 $((${2:-10} * 5))); do
        [ "$(count "$1")" -ge "${3:-1}" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}
# Opens the menu of a spot and clicks its entry of that key (the first when none is given); false when the
# menu did not open or has no such entry.
menu_entry() {  # spot-x spot-y spot-index [key]
    local before ex ey
    before=$(count "tower menu of spot $3:")
    click_at "$1" "$2"
    wait_log "tower menu of spot $3:" 10 $((before + 1)) || return 1
    sleep 0.5  # the menu grows open
    read -r ex ey < <(grep "tower menu of spot $3:" "$out" | tail -n 1 | sed 's/.*: *//' | tr ' ' '\n' |
        awk -F'[@,]' -v k="${4:-}" 'NF == 3 && (k == "" || $1 == k) { print $2, $3; exit }')
    [ -n "${ey:-}" ] || return 1
    click_at "$ex" "$ey"
}
fast() {  # the fast button, where the lesson leaves it free
    click_at "$speed_x" "$speed_y"
}

start() {  # level
    XDG_DATA_HOME="$xdg" "$bin/ostvarren" --level "$1" >"$out" 2>&1 &
    pid=$!
    wait_log "level $1 started directly" 120 || { fail "$size: level $1 did not start: $(tail -n 5 "$out")"; return 1; }
    find_game_window 300 || { fail "$size: no game window"; return 1; }
    if [ "$full" = true ]; then
        read -r WW WH < <(xdotool getdisplaygeometry)
        WX=0 WY=0
    else
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
    fi
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" 2>/dev/null
    sleep 2
}
stop() {
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
}
# Reads the unlock message to its end with clicks on its OK button; prints the ids it announced.
read_arrivals() {
    local i
    for i in $(seq 1 12); do
        grep -q "the unlock message is closed" "$out" && break
        click_at "$ok_x" "$ok_y"
        sleep 0.5
    done
    grep -o 'new arrival [0-9]* of [0-9]*: [0-9-]*' "$out" | awk '{ print $NF }' | tr '\n' ' '
}

read -r ok_x ok_y < <(entry_centre vard/data/message button/ok)
read -r play_x play_y < <(entry_centre vard/ui button/play_btn)
read -r speed_x speed_y < <(entry_centre vard/ui button/speed_btn)
read -r slot_x slot_y < <(entry_centre vard/ui spell/slot0)
read -r done_x done_y < <(entry_centre vard/ui_levelresult button/done)
read -r return_x return_y < <(entry_centre vard/shop button/return_ac)
read -r skip_x skip_y < <(entry_centre vard/data/tutorial/skip button/b4_over)
read -r options_x options_y < <(entry_centre vard/ui button/options_btn)
read -r restart_x restart_y < <(entry_centre vard/data/ingame button/b1_restart/pos)
read -r marker_x marker_y < <(target_centre 7 "wave 4 marker")
read -r s9x s9y < <(spot level_01_01 9)
read -r s5x s5y < <(spot level_01_01 5)
read -r s7x s7y < <(spot level_01_01 7)
read -r s4x s4y < <(spot level_01_01 4)
read -r s3x s3y < <(spot level_01_01 3)
read -r ingame_options_x ingame_options_y < <(entry_centre vard/data/ingame button/b1_options/pos)
read -r resume_x resume_y < <(entry_centre vard/data/ingame button/b1_resume/pos)
read -r cheat_x cheat_y < <(entry_centre vard/options buttons/cheat/cheat_in)
read -r close_x close_y < <(entry_centre vard/options buttons/close/ok_in)
read -r s6x s6y < <(spot level_01_04 6)
[ -n "${marker_y:-}" ] && [ -n "${s6y:-}" ] && [ -n "${skip_y:-}" ] && [ -n "${restart_y:-}" ] &&
    [ -n "${cheat_y:-}" ] && [ -n "${close_y:-}" ] ||
    { fail "places missing from the layouts, the level files or the tutorial's targets"; exit 1; }

for size in 1366x768 1920x1080; do
    full=false
    [ "$size" = 1920x1080 ] && full=true
    dir="$scratch/$size"
    xdg="$dir/xdg"
    out="$dir/out.txt"
    mkdir -p "$xdg/Harlix/Ostvarren"
    cat >"$xdg/Harlix/Ostvarren/profiles.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Profiles currentProfile="tester"><Profile name="tester" version="4"><fs v="$full"/><mode v="1"/></Profile></Profiles>
XML

    # --- Level 1-1 -------------------------------------------------------------------------------------
    start 1-1 || continue
    wait_state 0 1 30 || fail "$size: the welcome did not start"
    shot 01-welcome
    arrivals=$(read_arrivals)
    [ "$arrivals" = "10000 1 3001 " ] || fail "$size: level 1-1 announced '$arrivals' instead of '10000 1 3001 '"
    wait_state 1 1 10 || fail "$size: the build lesson did not start"
    sleep 0.5
    shot 02-build
    # The level must be won for the last lesson, whatever a slow machine does to the towers' aim: the
    # options' cheat mode gives coins and lives ("m", "h"); the lessons stay as they are.
    click_at "$options_x" "$options_y"
    wait_log "the in-game menu is on screen" 10 || fail "$size: the options button did not open the in-game menu"
    sleep 0.8
    click_at "$ingame_options_x" "$ingame_options_y"
    sleep 1.5
    click_at "$cheat_x" "$cheat_y"
    click_at "$close_x" "$close_y"
    sleep 1
    click_at "$resume_x" "$resume_y"
    wait_log "the battle is back on screen" 10 || fail "$size: resume did not go back to the battle"
    key m
    key h
    state_is 1 1 || fail "$size: the build lesson did not stay through the in-game menu"
    menu_entry "$s9x" "$s9y" 9 10000 || fail "$size: the marked spot's build menu did not open"
    wait_state 2 1 10 || fail "$size: the play lesson did not start"
    sleep 0.5
    shot 03-play
    click_at "$play_x" "$play_y"
    wait_state 2 2 10 || fail "$size: play did not end the play lesson"
    # More towers hold the level whatever the lessons ask.
    for s in "$s5x $s5y 5" "$s7x $s7y 7" "$s4x $s4y 4" "$s3x $s3y 3"; do
        set -- $s
        menu_entry "$1" "$2" "$3" 10000 || fail "$size: no tower on spot $3"
        wait_log "tower 10000 built on spot $3" 10 || fail "$size: no tower built on spot $3"
    done
    fast
    wait_state 9 1 120 || fail "$size: the lives lesson did not start"
    sleep 0.5
    shot 04-lives
    wait_state 3 1 240 || fail "$size: the tower lesson did not start"
    sleep 0.5
    shot 05-tower
    click_at "$s9x" "$s9y"
    wait_state 4 1 10 || fail "$size: clicking the tower did not start the upgrade lesson"
    sleep 0.8  # the menu grows open
    shot 06-upgrade
    read -r ux uy < <(grep "tower menu of spot 9:" "$out" | tail -n 1 | sed 's/.*: *//' | tr ' ' '\n' |
        awk -F'[@,]' '$1 == "1" { print $2, $3 }')
    [ -n "${uy:-}" ] && click_at "$ux" "$uy"
    wait_state 4 2 10 || fail "$size: the upgrade did not end the upgrade lesson"
    fast
    wait_state 6 1 300 || fail "$size: the spell lesson did not start"
    sleep 0.5
    shot 07-spell
    # The meteor armed, the skip button clicked: only the question comes; nothing is cast.
    click_at "$slot_x" "$slot_y"
    click_at "$skip_x" "$skip_y"
    sleep 1.5
    shot 08-skip-question
    [ "$(count 'spell 0 cast')" = 0 ] && state_is 6 1 ||
        fail "$size: the click on the skip button cast the armed meteor: $(grep 'spell 0 cast' "$out")"
    key Escape
    sleep 1
    shot 09-declined
    click_at 512 384
    wait_log "spell 0 cast at (512, 384)" 10 || fail "$size: the meteor armed before the question was not cast after it"
    wait_state 6 2 10 || fail "$size: the cast did not end the spell lesson"
    fast
    wait_state 7 1 300 || fail "$size: the early call lesson did not start"
    sleep 0.5
    shot 10-early
    click_at "$marker_x" "$marker_y"
    wait_state 7 2 10 || fail "$size: clicking the marker did not end the early call lesson"
    fast
    wait_state 8 1 400 || fail "$size: the victory lesson did not start: $(grep -i 'won\|lost' "$out")"
    sleep 2  # the result window grows in
    shot 11-victory
    click_at "$done_x" "$done_y"
    wait_log "The shop is on screen" 10 || fail "$size: the result's done button did not open the shop"
    sleep 1
    shot 12-shop
    click_at "$return_x" "$return_y"
    wait_state 8 2 10 || fail "$size: leaving the shop did not end the victory lesson"
    for id in 0 1 2 3 4 6 7 8 9; do
        state_is "$id" 2 || fail "$size: lesson $id is not complete after level 1-1"
    done
    stop

    # --- Level 1-4 -------------------------------------------------------------------------------------
    start 1-4 || continue
    arrivals=$(read_arrivals)
    [ "$arrivals" = "30000 13 11 " ] || fail "$size: level 1-4 announced '$arrivals' instead of '30000 13 11 '"
    wait_state 5 1 10 || fail "$size: the buy lesson did not start"
    sleep 0.5
    shot 13-buy
    menu_entry "$s6x" "$s6y" 6 || fail "$size: the overgrown spot's menu did not open"
    wait_state 51 1 10 || fail "$size: buying the spot did not start the build lesson"
    sleep 0.5
    shot 14-buybuild
    # Restarted before building: no arrivals again, the build lesson at once.
    before=$(count "new arrival")
    closed=$(count "the unlock message is closed")
    click_at "$options_x" "$options_y"
    wait_log "the in-game menu is on screen" 10 || fail "$size: the options button did not open the in-game menu"
    sleep 0.8
    click_at "$restart_x" "$restart_y"
    sleep 1.5
    key Return
    wait_log "The level '.*level_01_04.xml' started" 30 2 || fail "$size: the level was not restarted"
    sleep 2
    shot 15-restarted
    [ "$(count "new arrival")" = "$before" ] || fail "$size: the restart announced the arrivals again"
    [ "$(count "the unlock message is closed")" = "$closed" ] || fail "$size: the restart showed the unlock message"
    state_is 51 1 || fail "$size: the build lesson did not come back at the restart"
    menu_entry "$s6x" "$s6y" 6 10000 || fail "$size: the bought spot's build menu did not open"
    wait_state 51 2 10 || fail "$size: building on the bought spot did not end the lesson"
    sleep 0.5
    shot 16-built
    stop
done

[ "$failures" = 0 ] && echo "ok (screenshots in $scratch)"
exit $((failures != 0))
