#!/bin/bash
# The shop and the way out of a level's result, played with real X input.
#  1. The shop from the main menu, with five upgrades: pressing the down arrow and moving the mouse a pixel
#     before the release scrolls a quarter, not to the bottom; the slider dragged past its end stops where the
#     last plate ends; a double click on a buy button buys one step; a price the gems cannot pay shows a greyed
#     button.
#  2. A level started directly, ended with the testers' cheat keys: Esc on the result window and its corner
#     cross lead to the level select of the episode, and so does Esc in the shop that "done" opens.
# Places come from the layouts (ostvarren-tool layout list). Screenshots of every step stay in the scratch
# folder.
# $1: folder of the executables, $2: scratch folder.
source "$(dirname "$0")/lib/window_test.sh"
need_programs xdotool import convert compare

# A named player with 6 gems who won the first two levels: the towers tab lists five upgrades (archers 2 gems,
# cannons 2, and three at 3 or 4), so the list scrolls.
cat >"$profiles" <<'XML'
<Profiles currentProfile="tester">
    <Profile name="tester" version="4" lastEpisode="0">
        <fs v="false"/>
        <gems amount="6"/>
        <mode v="1"/>
        <tutorial avail="false"/>
        <levels>
            <level n="0" episode="0" mode="1" stars="3" high="100"/>
            <level n="1" episode="0" mode="1" stars="3" high="100"/>
        </levels>
    </Profile>
</Profiles>
XML

start_game() {  # output file, arguments...
    out="$1"
    shift
    XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" "$@" >"$out" 2>&1 &
    pid=$!
    find_game_window 300 || { fail "no game window"; cat "$out"; kill "$pid"; exit 1; }
    window_place
}
end_game() {
    kill -TERM "$pid"
    wait "$pid"
}

# ---- 1. the shop ----------------------------------------------------------------------------------------------

start_game "$scratch/shop.txt"
for i in $(seq 1 20); do
    grep -q "The main menu is on screen" "$out" && break
    click_at 5 5
    sleep 0.3
done
wait_log "The main menu is on screen" || fail "no main menu"
click_entry vard/main_menu button/b1_shop/pos
wait_log "The shop is on screen: 5 upgrades listed, 6 gems" || fail "the shop does not list five upgrades"
move_to 512 700
sleep 1
shot 01-shop

# The slider's column: the thumb (60 high) stands at 221 at the top of its way and at 464 at the bottom.
column_x=870 column_w=34
thumb_left_top() { less_than 300 "$(region_change 01-shop "$1" $column_x 221 $column_w 50)"; }
thumb_at_bottom() { less_than 300 "$(region_change 01-shop "$1" $column_x 470 $column_w 50)"; }

# The down arrow pressed, the mouse moved a pixel, released: a quarter down.
read -r ax ay < <(entry_centre vard/shop button/down_in)
move_to "$ax" "$ay"
sleep 0.2
xdotool mousedown 1
move_to "$ax" $((ay + 1))
sleep 0.1
xdotool mouseup 1
move_to 512 700
shoot_until 02-arrow 10 thumb_left_top 02-arrow || fail "the down arrow did not scroll"
sleep 0.5
shot 02-arrow
thumb_at_bottom 02-arrow && fail "the down arrow pressed and moved a pixel dragged the slider to the bottom"

# The thumb dragged past the end of its way: the list stops with its last plate at the list's lower edge. A
# strip just above that edge shows the plate (dark wood), not the parchment under the list.
read -r px py pw ph < <(entry_rect vard/shop item_plate/Layer_1)
move_to 887 312
sleep 0.2
xdotool mousedown 1
for y in 340 400 460 520 580 640 700; do
    move_to 887 "$y"
    sleep 0.05
done
xdotool mouseup 1
move_to 512 700
shoot_until 03-dragged-to-the-end 10 thumb_at_bottom 03-dragged-to-the-end || fail "the slider did not follow"
sleep 0.5
shot 03-dragged-to-the-end
strip=$(brightness 03-dragged-to-the-end $((px + 10)) 588 550 12)
parchment=$(brightness 01-shop $((px - 12)) 200 10 400)
echo "scrolled to the end: strip above the list's edge $strip, parchment $parchment"
less_than "$strip" "$(awk -v p="$parchment" 'BEGIN { print p * 0.7 }')" ||
    fail "dragged to its end, the list scrolled past its last plate (the strip is parchment: $strip)"

# Back to the top.
move_to 887 494
sleep 0.2
xdotool mousedown 1
for y in 450 380 300 220 150; do
    move_to 887 "$y"
    sleep 0.05
done
xdotool mouseup 1
move_to 512 700
back_at_top() { ! thumb_left_top "$1" && ! thumb_at_bottom "$1"; }
shoot_until 04-top 10 back_at_top 04-top || fail "the slider did not go back to the top"

# All first steps cost 4 gems or less: every buy button is live and green.
read -r bx by bw bh < <(entry_rect vard/shop item_plate/buy_in)
green_before=$(green_share 01-shop "$bx" "$by" "$bw" "$bh")
less_than 0.3 "$green_before" || fail "an affordable buy button is not green ($green_before)"

# A double click on the archers' buy button buys one step (2 gems); a click on the cannons' buys theirs.
move_to $((bx + bw / 2)) $((by + bh / 2))
sleep 0.2
xdotool click --repeat 2 --delay 40 1
sleep 1
click_at $((bx + bw / 2)) $((by + 99 + bh / 2))
wait_log "Shop: upgrade 2 bought to level 0" || fail "the cannons' buy button did not buy"
move_to 512 700
# 2 gems are left: no next step is affordable, and every buy button looks disabled.
greyed() { less_than "$(green_share "$1" "$bx" "$by" "$bw" "$bh")" 0.05; }
shoot_until 05-bought 10 greyed 05-bought ||
    fail "a price the gems cannot pay keeps a green buy button ($(green_share 05-bought "$bx" "$by" "$bw" "$bh"))"
for k in 1 2 3 4; do
    share=$(green_share 05-bought "$bx" $((by + 99 * k)) "$bw" "$bh")
    [ $((by + 99 * k + bh)) -le 610 ] && ! less_than "$share" 0.05 && fail "plate $((k + 1))'s buy button is green ($share)"
done
# Back to the main menu: by then every click above has been handled.
click_entry vard/shop button/back_ac
wait_log "The main menu is on screen" 20 2 || fail "back did not return to the main menu"
grep 'Shop:' "$out"
[ "$(grep -c 'Shop: upgrade 1 bought' "$out")" = 1 ] || fail "the double click bought more than one step"
grep -q '<gems amount="2"/>' "$profiles" || fail "profiles.xml does not hold the 2 gems left"
grep -q '<upgrade id="1" level="0"/>' "$profiles" || fail "profiles.xml does not hold the archers' first step"
end_game

# ---- 2. the way out of a result -------------------------------------------------------------------------------

start_game "$scratch/result.txt" --level 1-2
wait_log "The level 'vard/levels_normal/level_01_02.xml' started" 60 || fail "the level did not start"

# The level's unlock message, one Return per item.
close_unlocks() {  # how many closings were seen before
    local i
    for i in $(seq 1 20); do
        [ "$(grep -c "the unlock message is closed" "$out")" -gt "$1" ] && return 0
        xdotool key --window "$wid" Return
        sleep 0.3
    done
    return 1
}
plate_centre() {  # level index -> x y of its plate on the level select
    local w h
    read -r _ _ w h < <(entry_rect vard/level_select plate/incomplete)
    echo "$((80 + 125 * $1 + w / 2)) $((220 + h / 2))"
}
close_unlocks 0 || fail "the unlock message did not close"

# The testers' keys, turned on in the options of the in-game menu.
xdotool key --window "$wid" Escape
wait_log "the in-game menu is on screen" || fail "Esc did not open the in-game menu"
sleep 0.5
click_entry vard/data/ingame button/b1_options/pos
for i in $(seq 1 30); do
    grep -q "the cheat keys are on" "$out" && break
    sleep 0.3
    click_entry vard/options buttons/cheat/cheat_in
done
wait_log "the cheat keys are on" || fail "the cheat button did not take"
xdotool key --window "$wid" Escape
sleep 0.5
xdotool key --window "$wid" Escape
wait_log "the battle is back on screen" || fail "Esc did not resume the battle"

# Lost, then Esc on the result window: the level select of episode 1.
xdotool key --window "$wid" l
wait_log "level 1-2 lost" || fail "the cheat key did not lose the level"
sleep 1.5
shot 10-result-lost
xdotool key --window "$wid" Escape
wait_log "The level select is on screen: episode 1" || fail "Esc on the result window did not lead to the level select"
sleep 0.8
shot 11-levels-after-esc

# The same level again, lost, and the corner cross: the level select.
click_at $(plate_centre 1)
wait_log "The level 'vard/levels_normal/level_01_02.xml' started" 20 2 || fail "the level did not start again"
close_unlocks 1 || fail "the unlock message did not close"
xdotool key --window "$wid" l
wait_log "level 1-2 lost" 20 2 || fail "the cheat key did not lose the level again"
sleep 1.5
shot 12-result-again
click_entry vard/ui_levelresult button/close
wait_log "The level select is on screen: episode 1" 20 2 || fail "the cross did not lead to the level select"

# Won, "done" opens the shop with both ways out; Esc there: the level select.
click_at $(plate_centre 1)
wait_log "The level 'vard/levels_normal/level_01_02.xml' started" 20 3 || fail "the level did not start a third time"
close_unlocks 2 || fail "the unlock message did not close"
xdotool key --window "$wid" w
wait_log "level 1-2 won" || fail "the cheat key did not win the level"
sleep 1.5
shot 13-result-won
click_entry vard/ui_levelresult button/done
wait_log "The shop is on screen" || fail "done did not open the shop"
move_to 512 400
sleep 1
shot 14-shop-after-result
# The back button looks as it does in the shop of the main menu.
read -r kx ky kw kh < <(entry_rect vard/shop button/back_ac)
less_than "$(region_change 01-shop 14-shop-after-result "$kx" "$ky" "$kw" "$kh")" 200 ||
    fail "the shop after a result shows no back button"
xdotool key --window "$wid" Escape
wait_log "The level select is on screen: episode 1" 20 3 || fail "Esc in the shop after a result did not lead to the level select"
sleep 0.8
shot 15-levels-after-shop
end_game

[ "$failures" = 0 ] && echo "result_shop: all checks passed (screenshots in $scratch)"
exit "$failures"
