#!/bin/bash
# The way from the main menu into a battle, played with real X input on a prepared profile: the episode
# select shows which campaigns are open, a drag turns its pages, a locked one cannot be chosen; the level
# select shows the profile's stars, a locked level does nothing, the shop sells an upgrade (the gems drop on
# screen and in profiles.xml, and "ostvarren-tool tables" shows the upgraded tower); a playable level
# starts. Places come from the layouts (ostvarren-tool layout list) and from the screens' own grid rules.
# Screenshots of every step stay in the scratch folder.
# $1: folder of the executables, $2: scratch folder.
source "$(dirname "$0")/lib/window_test.sh"
need_programs xdotool import convert compare
if ! "$tool" layout list vard/main_menu --data "$bin" >/dev/null 2>&1; then
    echo "the main menu's layout (vard/main_menu) is not in this build, so play cannot be clicked: skipped"
    exit 0
fi

# A named player with 30 gems and 12 stars: the first four levels of episode 1 won on normal, so episode 2
# (12 stars needed) is open and episode 3 (28) is not.
cat >"$profiles" <<'XML'
<Profiles currentProfile="tester">
    <Profile name="tester" version="4" lastEpisode="0">
        <fs v="false"/>
        <gems amount="30"/>
        <mode v="1"/>
        <levels>
            <level n="0" episode="0" mode="1" stars="3" high="100"/>
            <level n="1" episode="0" mode="1" stars="3" high="100"/>
            <level n="2" episode="0" mode="1" stars="3" high="100"/>
            <level n="3" episode="0" mode="1" stars="3" high="100"/>
        </levels>
    </Profile>
</Profiles>
XML

# ---- places -------------------------------------------------------------------------------------------------

# The share of gold pixels (a star) in a rectangle of a screenshot given in layout pixels.
gold_share() {  # shot x y w h
    convert "$scratch/$1.png" -crop "$(geometry "$2" "$3" "$4" "$5")" +repage \
        -fx '(r > 0.8 && g > 0.6 && b < 0.45) ? 1 : 0' -format '%[fx:mean]' info:
}
crop() {  # shot x y w h out
    convert "$scratch/$1.png" -crop "$(geometry "$2" "$3" "$4" "$5")" +repage "$scratch/$6.png"
}

# ---- the run ------------------------------------------------------------------------------------------------

XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" >"$out" 2>&1 &
pid=$!
wait_log "started" 60 || { fail "the game did not start"; cat "$out"; exit 1; }
find_game_window 100 || { fail "no game window"; kill "$pid"; exit 1; }
window_place

# The logos, one click each, then the main menu and its play button.
for i in $(seq 1 10); do
    grep -q "The main menu is on screen" "$out" && break
    click_at 5 5
    sleep 0.3
done
wait_log "The main menu is on screen" || fail "no main menu"
sleep 0.5
click_entry vard/main_menu button/b2_play/pos
wait_log "The episode select is on screen" || fail "play did not open the episode select"
sleep 0.6
shot 01-episodes
grep -q "Episode select: page 1 of 3, open" "$out" || fail "the first campaign is not shown open"
open_light=$(brightness 01-episodes 360 230 300 280)

# A drag to the left turns to the second campaign (open with 12 stars), a second one to the third (locked).
drag_left() {
    local sx sy
    read -r sx sy < <(to_screen 600 384)
    xdotool mousemove "$sx" "$sy"
    sleep 0.1
    xdotool mousedown 1
    for step in $(seq 1 10); do
        xdotool mousemove_relative -- -20 0
        sleep 0.02
    done
    xdotool mouseup 1
    sleep 1.0
}
drag_left
wait_log "Episode select: page 2 of 3, open" 3 || fail "a drag did not turn to the second campaign"
shot 02-episodes-dragged
drag_left
wait_log "Episode select: page 3 of 3, locked" 3 || fail "a second drag did not turn to the locked third campaign"
shot 03-episodes-locked
locked_light=$(brightness 03-episodes-locked 360 230 300 280)
less_than "$locked_light" "$open_light" ||
    fail "the locked campaign is not drawn under its veil ($locked_light, open $open_light)"
# A click on the locked plate and on play choose nothing.
click_at 512 384
click_entry vard/episode_select button/play
sleep 0.5
grep -q "The level select is on screen" "$out" && fail "a locked campaign was opened"

# Back to the first campaign with the arrow, and into its levels.
click_entry vard/episode_select button/arrow_left
sleep 0.8
click_entry vard/episode_select button/arrow_left
sleep 0.8
wait_log "Episode select: page 1 of 3, open" 3 2 || fail "the arrows did not turn back"
click_at 512 384
wait_log "The level select is on screen: episode 1, mode 1, stars 3 3 3 3 0 0, 5 of 6 playable" ||
    fail "the level select does not show the profile's stars: $(grep 'level select' "$out")"
sleep 1.0
shot 04-levels
# Plates stand at (80 + 125 a, 220), as large as their pictures; the stars plate hangs under a won one.
read -r _ _ pw ph < <(entry_rect vard/level_select plate/incomplete)
for a in 0 1 2 3 4; do
    # Below the plate's picture, where only the stars plate reaches.
    share=$(gold_share 04-levels $((80 + 125 * a + 10)) $((220 + ph + 1)) $((pw - 20)) 11)
    if [ "$a" -lt 4 ]; then
        less_than 0.05 "$share" || fail "level $((a + 1)) shows no stars ($share)"
    else
        less_than "$share" 0.02 || fail "level $((a + 1)) shows stars it has not won ($share)"
    fi
done

# The shop from the level select: the archers' first step costs 2 gems.
click_entry vard/level_select button/upgrade
wait_log "The shop is on screen" || fail "the upgrade button did not open the shop"
sleep 0.6
shot 05-shop
read -r gx gy gw gh < <(entry_rect vard/shop text/gems)
crop 05-shop "$gx" "$gy" "$gw" "$gh" 05-gems-before
price=$(awk '/<upgrade id="1"/ { on = 1 } on && /cost_r=/ { match($0, /cost_r="[0-9]+"/); print substr($0, RSTART + 8, RLENGTH - 9); exit }' \
    "$bin/vard/upgrades.xml")
[ -n "$price" ] || fail "no price for upgrade 1 in upgrades.xml"
click_entry vard/shop item_plate/buy_in
wait_log "Shop: upgrade 1 bought to level 0 for $price gems, $((30 - price)) left" ||
    fail "the buy button did not buy: $(grep 'Shop' "$out")"
sleep 0.5
shot 06-shop-bought
crop 06-shop-bought "$gx" "$gy" "$gw" "$gh" 06-gems-after
changed=$(compare -metric AE "$scratch/05-gems-before.png" "$scratch/06-gems-after.png" null: 2>&1 | cut -d' ' -f1)
less_than 20 "${changed:-0}" || fail "the gems on screen did not change ($changed pixels)"
grep -q "<gems amount=\"$((30 - price))\"/>" "$profiles" || fail "profiles.xml does not hold the gems left"
grep -q '<upgrade id="1" level="0"/>' "$profiles" || fail "profiles.xml does not hold the bought level"
plain=$("$tool" tables --data "$bin" --id 10000 | awk -F'\t' '$1 == "towers" { print $5 }')
upgraded=$("$tool" tables --data "$bin" --profiles "$profiles" --profile tester --id 10000 |
    awk -F'\t' '$1 == "towers" { print $5 "\t" $NF }')
[ -n "$plain" ] && less_than "$plain" "${upgraded%%	*}" && [ "${upgraded##*	}" = upgraded ] ||
    fail "ostvarren-tool tables does not show the upgraded archers: $plain -> $upgraded"

# Back to the levels: a locked level does nothing, the next one starts.
click_entry vard/shop button/back_ac
wait_log "level select is on screen.*stars 3 3 3 3 0 0" 10 2 || fail "back did not return to the levels"
sleep 0.5
locked_x=$((80 + 125 * 5 + pw / 2)) plate_y=$((220 + ph / 2))
click_at "$locked_x" "$plate_y"
sleep 0.8
shot 07-locked-level
grep -q "The level '.*' started" "$out" && fail "a locked level started"
click_at $((80 + 125 * 4 + pw / 2)) "$plate_y"
wait_log "The level 'vard/levels_normal/level_01_05.xml' started" || fail "the next level did not start"
sleep 1.5
shot 08-battle

kill -TERM "$pid"
for i in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && { fail "the game did not close"; kill -KILL "$pid"; }
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "exit code $code"
grep -q '<level n="3" episode="0" mode="1" stars="3"' "$profiles" || fail "the profile lost a level record"

[ "$failures" = 0 ] && echo "select_shop: all checks passed (screenshots in $scratch)"
exit "$failures"
