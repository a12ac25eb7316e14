#!/bin/bash
# "ostvarren --autoplay 1-1": the bot of "ostvarren-tool sim" plays the first level on screen through pointer
# events, the result window shows 1 to 3 stars, and profiles.xml holds the level's record afterwards. The last
# screenshot stays in the scratch folder.
# $1: folder of the executables, $2: scratch folder.
# Labels: long
source "$(dirname "$0")/lib/window_test.sh"
cat >"$profiles" <<'XML'
<Profiles currentProfile="tester"><Profile name="tester" version="4"><fs v="false"/><mode v="1"/><tutorial avail="false"/></Profile></Profiles>
XML

XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" --autoplay 1-1 >"$out" 2>&1 &
pid=$!
for i in $(seq 1 5400); do
    grep -q "autoplay: the level ended" "$out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
grep -q "autoplay: the level ended" "$out" || fail "the level did not end within nine minutes"
sleep 2  # the result window counts its lines up
command -v import >/dev/null && import -window root "$scratch/result.png" 2>/dev/null
grep -q "tower .* built on spot" "$out" || fail "the bot built nothing through the menus"
stars=$(grep -o "level 1-1 won with [0-9] stars" "$out" | grep -o "[0-9] stars" | cut -c1)
case "${stars:-}" in
    1 | 2 | 3) ;;
    *) fail "no win with 1 to 3 stars: $(grep "level 1-1" "$out" | tail -n 2)" ;;
esac
record=$(grep -o '<level [^>]*n="0"[^>]*episode="0"[^>]*mode="1"[^>]*>' "$profiles" |
    grep -o 'stars="[0-9]*"' | grep -o "[0-9]*")
[ "${record:-0}" = "${stars:-x}" ] || fail "profiles.xml holds no record of $stars stars: $(grep -o '<level [^>]*>' "$profiles")"
kill -TERM "$pid"
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "exit code $code"
if [ "$failures" != 0 ]; then
    echo "log:"
    tail -n 40 "$out"
fi
[ "$failures" = 0 ] && echo "ok: $stars stars (screenshot in $scratch)"
exit $((failures != 0))
