#!/bin/bash
# A level whose file is missing cannot be played: "ostvarren --level 1-41" (episode 1 has no 41st level) shows
# the level select with a message box instead of a battle that is won at once; the box's ok (clicked with
# real X input) leaves the level select on screen, and the profile gains no record, stars or gems.
# The bot started on such a level ("--autoplay 1-41") finds nothing to do: after a minute it says why and the
# program ends with a failure. Screenshots stay in the scratch folder.
# $1: folder of the executables, $2: scratch folder.
source "$(dirname "$0")/lib/window_test.sh"
need_programs xdotool import convert compare
# A named player in the 1366 x 768 window: virtual x shows at window x + 171.
cat >"$profiles" <<'XML'
<Profiles currentProfile="tester"><Profile name="tester" version="4"><fs v="false"/><mode v="1"/><gems amount="3"/><tutorial avail="false"/></Profile></Profiles>
XML

centre() {  # layout entry -> window pixels
    "$bin/ostvarren-tool" layout list "$1" --data "$bin" |
        awk -F'\t' -v e="$2" '$1 == e { split($2, r, " "); printf "%d %d\n", r[1] + r[3] / 2 + 171, r[2] + r[4] / 2 }'
}
wait_log() {  # pattern [seconds]
    local i
    for i in $(seq 1 $((${2:-30} * 10))); do
        grep -q -- "$1" "$out" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
shot() { import -window "$wid" "$scratch/$1.png" 2>/dev/null; }

# ---- the message box over the level select ---------------------------------------------------------------
XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" --level 1-41 >"$out" 2>&1 &
pid=$!
wait_log "could not be started: back to the level select" 60 || fail "the missing level was not reported"
find_game_window 100 || { fail "no game window"; kill "$pid"; exit 1; }
wait_log "The level select is on screen" || fail "the level select did not show"
sleep 1
shot 1-message
grep -q "won with\|level 1-41 lost" "$out" && fail "the missing level was played: $(grep 'won with\|lost' "$out")"
# The message box's ok stands 120 units right of its place in the layout (the box has no cancel).
read -r ox oy < <(centre vard/data/mm button/b1_ok/pos)
[ -n "${ox:-}" ] || fail "no ok button in vard/data/mm"
xdotool mousemove --window "$wid" $((ox + 120)) "$oy"
sleep 0.2
xdotool click 1
sleep 1
shot 2-levels
# The box went: the middle of the screen changed, and the game still runs on the level select.
read -r mx my < <(centre vard/data/mm text/message)
for s in 1-message 2-levels; do
    convert "$scratch/$s.png" -crop 300x80+$((mx - 150))+$((my - 40)) +repage "$scratch/$s-middle.png"
done
changed=$(compare -metric AE -fuzz 5% "$scratch/1-message-middle.png" "$scratch/2-levels-middle.png" null: 2>&1 |
    cut -d' ' -f1)
[ "${changed%.*}" -gt 1000 ] 2>/dev/null || fail "the message box did not go on ok ($changed pixels changed)"
kill -0 "$pid" 2>/dev/null || fail "the game ended"
grep -q 'n="40"' "$profiles" && fail "the missing level left a record: $(cat "$profiles")"
grep -q '<gems amount="3"/>' "$profiles" || fail "the gems changed: $(cat "$profiles")"
kill -TERM "$pid"
wait "$pid"

# ---- the bot on the same level ----------------------------------------------------------------------------
XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" --autoplay 1-41 >"$scratch/autoplay.txt" 2>&1 &
pid=$!
for i in $(seq 1 3000); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    fail "the bot did not give up within five minutes"
    kill -TERM "$pid"
fi
wait "$pid"
code=$?
[ "$code" != 0 ] || fail "the program ended with exit code 0 after the bot gave up"
grep -q "autoplay: the bot could not act for 60 s: .*" "$scratch/autoplay.txt" ||
    fail "the bot did not say why it gave up: $(tail -n 5 "$scratch/autoplay.txt")"

[ "$failures" = 0 ] && echo "ok (screenshots in $scratch): $(grep 'could not act' "$scratch/autoplay.txt")"
exit $((failures != 0))
