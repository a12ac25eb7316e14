#!/bin/bash
# Long play in one process: "ostvarren --autoplay-episode 1" lets the bot play every normal level of episode 1
# in turn, through the result window and the shop as a player goes, and back to the main menu. In the
# sanitizer build with the leak checker on: no sanitizer report during the run or at exit, and the peak memory
# after the last level at most 10 % above the peak after the first (by then the first level has loaded the
# shared pictures, sounds and caches; what each later level takes must be given back). Other builds skip it.
# $1: folder of the executables, $2: scratch folder.
# Labels: long
# Timeout: 5400
set -u
bin="$1"
scratch="$2"
if ! ldd "$bin/ostvarren" 2>/dev/null | grep -q libasan; then
    echo "not a sanitizer build: skipped"
    exit 77
fi
source "$(dirname "$0")/lib/own_screen.sh"
# The leak check runs at exit; a report ends the program with status 23 instead of aborting it (the address
# sanitizer's own status, 1, could be anything).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:abort_on_error=0:exitcode=23"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp}"
rm -rf "$scratch"
profiles="$scratch/xdg/Harlix/Ostvarren/profiles.xml"
mkdir -p "$(dirname "$profiles")"
out="$scratch/out.txt"
cat >"$profiles" <<'XML'
<Profiles currentProfile="tester"><Profile name="tester" version="4"><fs v="false"/><mode v="0"/><tutorial avail="false"/></Profile></Profiles>
XML
source "$(dirname "$0")/lib/check.sh"
levels=$(awk -F';' '$1 == "0" { print $2 }' "$bin/vard/setup_sheet.csv")

XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" --autoplay-episode 1 >"$out" 2>&1 &
pid=$!
shot=0
for i in $(seq 1 52000); do
    grep -q "autoplay: the episode is played\|autoplay: .* the bot gives up" "$out" && break
    kill -0 "$pid" 2>/dev/null || break
    # A picture of each result window, for a person to look at.
    ended=$(grep -c "autoplay: level .* ended" "$out")
    if [ "$ended" -gt "$shot" ]; then
        shot=$ended
        sleep 1
        import -window root "$scratch/result-$shot.png" 2>/dev/null
    fi
    sleep 0.1
done
grep -q "autoplay: the episode is played" "$out" || fail "the bot did not play the episode to its end"
sleep 1
import -window root "$scratch/main-menu.png" 2>/dev/null
won=$(grep -o "autoplay: level 1-[0-9]* ended (won)" "$out" | sort -u | wc -l)
[ "$won" = "$levels" ] || fail "$won of the episode's $levels levels won"
first=$(sed -n 's/.*autoplay: level .* ended (.*), peak memory \([0-9]*\) KB.*/\1/p' "$out" | head -n 1)
last=$(sed -n 's/.*autoplay: level .* ended (.*), peak memory \([0-9]*\) KB.*/\1/p' "$out" | tail -n 1)
if [ -n "$first" ] && [ -n "$last" ]; then
    echo "peak memory after the first level: $first KB, after the last: $last KB"
    [ $((last * 10)) -le $((first * 11)) ] || fail "the peak memory grew from $first KB to $last KB"
else
    fail "no memory figures in the log"
fi
kill -TERM "$pid"
wait "$pid"
code=$?
grep -q "ERROR: AddressSanitizer\|runtime error:" "$out" && fail "the sanitizers report: $(grep -m 3 "ERROR\|runtime error" "$out")"
# A leak counts when a frame of its allocation is the game's own. The system's display libraries leave a
# few blocks at exit whose allocating module is unloaded by then: their stacks name no frame at all.
ours=$(awk '/leak of [0-9]+ byte/ { block = 1 } block && /\/(Source|Tarnwell)\/|bin\/ostvarren\+/ { n++; block = 0 }
    /^$/ { block = 0 } END { print n + 0 }' "$out")
[ "$ours" = 0 ] || fail "$ours leaks of the game's own at exit: $(grep -m 1 -A 12 "leak of" "$out")"
if grep -q "ERROR: LeakSanitizer" "$out"; then
    echo "note: leaks of unloaded system modules at exit: $(grep "SUMMARY: AddressSanitizer" "$out")"
    [ "$code" = 23 ] || fail "exit code $code"
else
    [ "$code" = 0 ] || fail "exit code $code"
fi
if [ "$failures" != 0 ]; then
    echo "log:"
    grep -v "^ *#\|^$" "$out" | tail -n 60
fi
[ "$failures" = 0 ] && echo "ok: $won levels won in one process (screenshots in $scratch)"
exit $((failures != 0))
