#!/bin/bash
# "ostvarren --autoplay 1-1" for a new player (no profiles.xml: the first start's profile, the tutorial on):
# the bot does what each lesson waits for through its clicks, or leaves the tutorial by its skip button and
# question, and plays the level to the result window; profiles.xml then holds the level's record with its
# stars. Screenshots of the first lesson and of the result stay in the scratch folder.
# $1: folder of the executables, $2: scratch folder.
# Labels: long
source "$(dirname "$0")/lib/window_test.sh"

XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" --autoplay 1-1 >"$out" 2>&1 &
pid=$!
lesson_shot=""
for i in $(seq 1 5400); do
    if [ -z "$lesson_shot" ] && grep -q "autoplay: the tutorial waits for" "$out"; then
        command -v import >/dev/null && import -window root "$scratch/lesson.png" 2>/dev/null
        lesson_shot=1
    fi
    grep -q "autoplay: the level ended\|autoplay: the bot could not act" "$out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
grep -q "autoplay: the level ended" "$out" || fail "the level did not end within nine minutes"
grep -q "autoplay: the bot could not act" "$out" && fail "the bot gave up: $(grep 'could not act' "$out")"
sleep 2  # the result window counts its lines up
command -v import >/dev/null && import -window root "$scratch/result.png" 2>/dev/null
[ -n "$lesson_shot" ] || fail "the bot never saw a lesson of the tutorial"
# Each lesson's wish was brought about (the step is complete) or the tutorial was left through its question.
if grep -q "autoplay: the bot skips the tutorial" "$out"; then
    grep -q '<tutorial avail="false"' "$profiles" || fail "the bot skipped, but the profile keeps the tutorial on"
else
    grep -q '<step id="[0-9]*" state="2"' "$profiles" || fail "no lesson was completed: $(grep -o '<step [^>]*>' "$profiles")"
fi
grep -q "tower .* built on spot" "$out" || fail "the bot built nothing through the menus"
stars=$(grep -o "level 1-1 won with [0-9] stars" "$out" | grep -o "[0-9] stars" | cut -c1)
case "${stars:-}" in
    1 | 2 | 3) ;;
    *) fail "no win with 1 to 3 stars: $(grep "level 1-1" "$out" | tail -n 2)" ;;
esac
record=$(grep -o '<level [^>]*n="0"[^>]*episode="0"[^>]*>' "$profiles" | grep -o 'stars="[0-9]*"' | grep -o "[0-9]*")
[ "${record:-0}" = "${stars:-x}" ] || fail "profiles.xml holds no record of $stars stars: $(grep -o '<level [^>]*>' "$profiles")"
kill -TERM "$pid"
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "exit code $code"
if [ "$failures" != 0 ]; then
    echo "log:"
    grep "autoplay\|Tutorial\|tutorial" "$out" | tail -n 40
fi
[ "$failures" = 0 ] && echo "ok: $stars stars (screenshots in $scratch)"
exit $((failures != 0))
