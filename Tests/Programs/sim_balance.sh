#!/bin/bash
# The campaign's balance, played headless: the bot wins every normal level in normal mode with at least one
# star, nobody (the idle player) wins any level, and a run gives the same result twice.
# Arguments: the bin folder, a scratch folder.
set -u
BIN=$1
SCRATCH=$2
mkdir -p "$SCRATCH"
TOOL="$BIN/ostvarren-tool"
fail=0

levels() {  # levels <episode> <mode>: the level count of the setup sheet
    awk -F';' -v e="$1" -v m="$2" 'NR > 1 && $1 == e { print (m == 3 ? $3 : $2) }' "$BIN/vard/setup_sheet.csv"
}

field() {  # field <json> <name>
    sed -n "s/.*\"$2\": \([a-z0-9.]*\).*/\1/p" <<<"$1"
}

episodes=$(awk -F';' 'NR > 1 && $1 ~ /^[0-9]+$/ { n++ } END { print n }' "$BIN/vard/setup_sheet.csv")
[ "$episodes" -ge 3 ] || { echo "FAIL: only $episodes episodes"; exit 1; }
for ((e = 0; e < episodes; e++)); do
    for mode in 1 3; do
        count=$(levels $e $mode)
        [ "$mode" = 1 ] && [ "$count" -lt 6 ] && { echo "FAIL: episode $((e + 1)) has $count levels"; fail=1; }
        for ((l = 1; l <= count; l++)); do
            [ -f "$BIN/vard/levels_$([ $mode = 3 ] && echo hardcore || echo normal)/$(printf 'level_%02d_%02d.xml' $((e + 1)) $l)" ] ||
                { echo "FAIL: level $((e + 1))-$l (mode $mode) has no file"; fail=1; continue; }
            idle=$("$TOOL" sim $((e + 1)) $l --mode $mode --idle 2>/dev/null)
            if [ "$(field "$idle" won)" != false ]; then
                echo "FAIL: level $((e + 1))-$l mode $mode is won without playing: $idle"
                fail=1
            fi
            [ "$mode" = 3 ] && continue
            bot=$("$TOOL" sim $((e + 1)) $l --mode 1 --bot 2>/dev/null)
            stars=$(field "$bot" stars)
            if [ "$(field "$bot" won)" != true ] || [ "${stars:-0}" -lt 1 ]; then
                echo "FAIL: the bot does not win level $((e + 1))-$l: $bot"
                fail=1
            else
                echo "ok $((e + 1))-$l: $bot"
            fi
        done
    done
done

first=$("$TOOL" sim 1 2 --bot --speed 2 2>/dev/null)
second=$("$TOOL" sim 1 2 --bot --speed 2 2>/dev/null)
[ -n "$first" ] && [ "$first" = "$second" ] || { echo "FAIL: two runs differ: $first / $second"; fail=1; }
exit $fail
