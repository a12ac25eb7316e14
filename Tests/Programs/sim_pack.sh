#!/bin/bash
# Headless runs from a data root that holds nothing but the pack "data.dat" give exactly the results of the
# loose data root: sheets, levels, path caches and the sprite sets all come out of the pack.
# Arguments: the bin folder, a scratch folder.
set -u
BIN=$(cd "$1" && pwd) || exit 1
SCRATCH=$2
TOOL="$BIN/ostvarren-tool"
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH/packed" || exit 1
fail=0

"$TOOL" pack build "$BIN" "$SCRATCH/packed/data.dat" >"$SCRATCH/pack.txt" 2>&1 ||
    { echo "FAIL: pack build: $(cat "$SCRATCH/pack.txt")"; exit 1; }
[ "$(ls -A "$SCRATCH/packed")" = data.dat ] || { echo "FAIL: the packed root holds $(ls -A "$SCRATCH/packed")"; exit 1; }

# <episode> <level> <arguments...>: the same run on both roots.
same() {
    local loose packed
    loose=$("$TOOL" sim "$@" --data "$BIN" 2>/dev/null)
    packed=$(cd "$SCRATCH" && "$TOOL" sim "$@" --data "$SCRATCH/packed" 2>/dev/null)
    if [ -z "$loose" ] || [ "$loose" != "$packed" ]; then
        echo "FAIL: sim $*: loose '$loose', packed '$packed'"
        fail=1
    else
        echo "ok sim $*: $packed"
    fi
}

same 1 1 --bot
same 2 1 --bot --speed 2
same 3 3 --bot
same 1 2 --idle --mode 3
cat >"$SCRATCH/script.txt" <<'SCRIPT'
0 build 0 10000
0 build 1 10000
20 upgrade 0 1
40 sell 1
SCRIPT
same 1 3 --script "$SCRATCH/script.txt"

# A pack without the battle layouts plays differently: the packed runs above did read their sprite sets.
mkdir -p "$SCRATCH/bare/vard"
(cd "$BIN/vard" && cp -r ./*.csv ./*.xml levels_normal "$SCRATCH/bare/vard/")
"$TOOL" pack build "$SCRATCH/bare" "$SCRATCH/bare.dat" >/dev/null 2>&1 && rm -rf "$SCRATCH/bare/vard" &&
    mv "$SCRATCH/bare.dat" "$SCRATCH/bare/data.dat" || { echo "FAIL: cannot build the bare pack"; exit 1; }
bare=$("$TOOL" sim 1 1 --bot --data "$SCRATCH/bare" 2>/dev/null)
full=$("$TOOL" sim 1 1 --bot --data "$SCRATCH/packed" 2>/dev/null)
[ -n "$bare" ] && [ "$bare" != "$full" ] || { echo "FAIL: runs without sprite sets equal runs with them: $bare"; fail=1; }
exit $fail
