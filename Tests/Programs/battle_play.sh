#!/bin/bash
# A level played with real X input: "ostvarren --level 1-1" skips the menus; a click on a build spot opens its
# menu, a right click closes it, and so does Esc (without opening the in-game menu); a click on the menu's
# first entry builds that tower (the coins on screen change and drop by its price
# in the game's own account, and the tower stands on the spot), pause and play work, Esc opens the in-game
# menu and its resume button goes back to the battle; its restart question (which asks about restarting) is
# declined, then confirmed.
# Places come from the layouts (ostvarren-tool layout list), the level file and the menu's own account in
# the log. Screenshots stay in the scratch folder.
# $1: folder of the executables, $2: scratch folder.
source "$(dirname "$0")/lib/window_test.sh"
need_programs xdotool import convert

cat >"$profiles" <<'XML'
<Profiles currentProfile="tester"><Profile name="tester" version="4"><fs v="false"/><mode v="1"/><tutorial avail="false"/></Profile></Profiles>
XML

shot() {
    import -window root "$scratch/$1.png" 2>/dev/null
}
# How many pixels of a rectangle (layout pixels) differ between two screenshots, in per cent.
changed() {  # shot1 shot2 x y w h
    local sx sy ex ey
    read -r sx sy < <(to_screen "$3" "$4")
    read -r ex ey < <(to_screen $(($3 + $5)) $(($4 + $6)))
    local geometry="$((ex - sx))x$((ey - sy))+$sx+$sy"
    convert "$scratch/$1.png" -crop "$geometry" +repage "$scratch/a.png"
    convert "$scratch/$2.png" -crop "$geometry" +repage "$scratch/b.png"
    convert "$scratch/a.png" "$scratch/b.png" -compose difference -composite -colorspace Gray \
        -threshold 12% -format '%[fx:mean*100]' info:
}
more_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" --level 1-1 >"$out" 2>&1 &
pid=$!
wait_log "level 1-1 started directly" 60 || { fail "the level did not start"; cat "$out"; kill "$pid"; exit 1; }
find_game_window 100 || { fail "no game window"; kill "$pid"; exit 1; }
window_place
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null
sleep 1
# The first level announces what it opens, one item per press: Enter confirms each as its button would.
for i in $(seq 1 8); do
    grep -q "the unlock message is closed" "$out" && break
    xdotool key --window "$wid" Return
    sleep 0.5
done
sleep 3.5  # the level's name fades away
shot 01-start

# The first spot of the level file: its menu opens there and says where its entries are.
read -r spot_x spot_y < <(grep -o '<spot x="[0-9.]*" y="[0-9.]*"' "$bin/vard/levels_normal/level_01_01.xml" |
    head -n 1 | sed 's/[^0-9. ]//g')
[ -n "${spot_y:-}" ] || { fail "no spot in the level file"; kill "$pid"; exit 1; }
click_at "$spot_x" "$spot_y"
wait_log "tower menu of spot 0:" 5 || fail "no menu opened on the first spot"
sleep 0.5
shot 02-menu
# A right click takes the menu back (the game says so in its log); a click on the spot opens it anew.
xdotool click 3
wait_log "the tower menu of spot 0 is taken back" 5 || fail "a right click did not close the menu"
sleep 0.5
shot 02a-right-closed
click_at "$spot_x" "$spot_y"
wait_log "tower menu of spot 0:" 5 2 || fail "after a right click the spot did not open its menu again"
sleep 0.5
# Esc takes it back too, and does not open the in-game menu over it.
xdotool key --window "$wid" Escape
wait_log "the tower menu of spot 0 is taken back" 5 2 || fail "Esc did not close the menu"
sleep 0.5
shot 02b-esc-closed
grep -q "the in-game menu is on screen" "$out" && fail "Esc opened the in-game menu over the tower menu"
click_at "$spot_x" "$spot_y"
wait_log "tower menu of spot 0:" 5 3 || fail "after Esc the spot did not open its menu again"
sleep 0.5
read -r key entry_x entry_y < <(grep "tower menu of spot 0:" "$out" | tail -n 1 |
    sed 's/.*spot 0: *//' | awk '{ split($1, a, "[@,]"); print a[1], a[2], a[3] }')
[ -n "${entry_y:-}" ] || fail "the menu named no entries"
click_at "$entry_x" "$entry_y"
wait_log "tower $key built on spot 0" 5 || fail "no tower was built by the menu's first entry"
line=$(grep "tower $key built on spot 0" "$out" | tail -n 1)
price=$(echo "$line" | sed 's/.* for \([0-9]*\) coins.*/\1/')
left=$(echo "$line" | sed 's/.*: \([0-9]*\) left.*/\1/')
[ "${price:-0}" -gt 0 ] || fail "the tower cost nothing: $line"
sleep 1.5  # the coins on screen count down
shot 03-built
read -r cx cy cw ch < <(entry_rect vard/ui text/coins)
coins_change=$(changed 01-start 03-built "$cx" "$cy" "$cw" "$ch")
more_than "$coins_change" 1 || fail "the coins on screen did not change ($coins_change% of their pixels)"
tower_change=$(changed 01-start 03-built $((${spot_x%.*} - 40)) $((${spot_y%.*} - 100)) 80 110)
more_than "$tower_change" 10 || fail "no tower stands on the spot ($tower_change% of its pixels changed)"
echo "built $key for $price coins, $left left; coins text changed by $coins_change%, spot by $tower_change%"

# Pause, then play.
read -r px py < <(entry_centre vard/ui button/pause_btn)
click_at "$px" "$py"
wait_log "battle speed 0" 5 || fail "the pause button did not pause"
read -r px py < <(entry_centre vard/ui button/play_btn)
click_at "$px" "$py"
wait_log "battle speed 1" 5 2 || fail "the play button did not play"

# Esc opens the in-game menu; its resume button goes back to the battle.
xdotool key --window "$wid" Escape
wait_log "the in-game menu is on screen" 5 || fail "Esc did not open the in-game menu"
sleep 0.5
shot 04-menu
read -r rx ry < <(entry_centre vard/data/ingame button/b1_resume/pos)
click_at "$rx" "$ry"
wait_log "the battle is back on screen" 5 || fail "resume did not go back to the battle"
sleep 0.5
shot 05-resumed

# "Restart this battle?" answered both ways: Esc keeps the level, Enter restarts it.
xdotool key --window "$wid" Escape
wait_log "the in-game menu is on screen" 5 2 || fail "Esc did not open the in-game menu again"
sleep 0.5
read -r qx qy < <(entry_centre vard/data/ingame button/b1_restart/pos)
click_at "$qx" "$qy"
sleep 1  # the question pops in
shot 06-question
xdotool key --window "$wid" Escape
sleep 1
[ "$(grep -c "The level '.*level_01_01.xml' started" "$out")" = 1 ] || fail "declining the question restarted"
# The question of leaving for the level select reads otherwise (its line is drawn around 512, 400).
read -r lx ly < <(entry_centre vard/data/ingame button/b1_levels/pos)
click_at "$lx" "$ly"
sleep 1
shot 06b-leave-question
xdotool key --window "$wid" Escape
sleep 1
question_change=$(changed 06-question 06b-leave-question 262 375 500 50)
more_than "$question_change" 1 || fail "the restart question reads like the question of leaving ($question_change%)"
click_at "$qx" "$qy"
sleep 1
xdotool key --window "$wid" Return
wait_log "The level '.*level_01_01.xml' started" 10 2 || fail "confirming the question did not restart the level"
sleep 0.5
shot 07-restarted

kill -TERM "$pid"
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "exit code $code"
if [ "$failures" != 0 ]; then
    echo "log:"
    grep -v "^$" "$out" | tail -n 40
fi

[ "$failures" = 0 ] && echo "ok (screenshots in $scratch)"
exit $((failures != 0))
