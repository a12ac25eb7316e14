#!/usr/bin/env bash
# ostvarren-tool asked to read what cannot be read: the engine's error lines show on stderr, no result is
# printed and the exit code is not 0. The same commands on sound data still succeed, and a script that pauses
# the game still ends.
# Arguments: the bin folder, a scratch folder.
set -u
BIN=$(cd "$1" && pwd) || exit 1
SCRATCH=$2
TOOL="$BIN/ostvarren-tool"
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH" && cd "$SCRATCH" || exit 1
source "$(dirname "$0")/lib/check.sh"

# share <root> <path under vard/>: a data root that shares the game's data through links, except for that
# path, which the caller writes (every folder on its way is a folder of its own).
share() {
    local dir="$1/vard" from="$BIN/vard" rest="$2" part
    mkdir -p "$dir"
    while :; do
        part=${rest%%/*}
        for f in "$from"/*; do [ "$(basename "$f")" = "$part" ] || ln -s "$f" "$dir/"; done
        [ "$part" = "$rest" ] && break
        dir="$dir/$part" from="$from/$part" rest=${rest#*/}
        mkdir -p "$dir"
    done
}

LEVEL=levels_normal/level_01_01.xml
share garbage $LEVEL && head -c 4000 "$TOOL" >garbage/vard/$LEVEL
share truncated $LEVEL && head -c 300 "$BIN/vard/$LEVEL" >truncated/vard/$LEVEL
share empty $LEVEL && : >empty/vard/$LEVEL
share folder $LEVEL && mkdir folder/vard/$LEVEL
share missing $LEVEL
mkdir -p nothing
mkdir -p badpack && head -c 1000 "$TOOL" >badpack/data.dat
share garbagesheet units_sheet.csv && head -c 4000 "$TOOL" >garbagesheet/vard/units_sheet.csv
share nosheet units_sheet.csv
share badlayout disabletower/layers.xml && head -c 200 "$BIN/vard/disabletower/layers.xml" >badlayout/vard/disabletower/layers.xml
share foreignlayout disabletower/layers.xml && echo '<Other/>' >foreignlayout/vard/disabletower/layers.xml

# fails <what> <stderr text> <tool arguments...>
fails() {
    local what=$1 text=$2
    shift 2
    "$TOOL" "$@" >out.txt 2>err.txt
    local rc=$?
    [ "$rc" != 0 ] || fail "$what: exit 0 for 'ostvarren-tool $*' (stdout: $(head -c 300 out.txt))"
    [ -s out.txt ] && fail "$what: printed a result: $(head -c 300 out.txt)"
    grep -qF -- "$text" err.txt || fail "$what: stderr lacks '$text': $(head -c 600 err.txt)"
}

fails "a garbage level" "is not a level document" sim 1 1 --idle --data garbage
fails "a truncated level" "is not a level document" sim 1 1 --idle --data truncated
fails "an empty level" "error: cannot read the level file 'vard/$LEVEL'" sim 1 1 --idle --data empty
fails "a level that is a folder" "error: cannot read the level file" sim 1 1 --idle --data folder
fails "a missing level" "error: cannot read the level file" sim 1 1 --bot --data missing
fails "a level the campaign lacks" "level_99_99.xml" sim 99 99 --data "$BIN"
fails "an empty --data" "the data root given with --data is empty" sim 1 1 --data ""
fails "an empty data root" "cannot read the level 'vard/$LEVEL'" sim 1 1 --idle --data nothing
fails "a damaged data.dat" "is not a pack" sim 1 1 --idle --data badpack
fails "a script that is a folder" "cannot read the script" sim 1 1 --script nothing --data "$BIN"
fails "an empty --script" "the script file given with --script is empty" sim 1 1 --script ""
fails "a garbage units sheet" 'error: units_sheet.csv: the first line names no "id" column' tables --data garbagesheet
fails "a missing units sheet" "the units sheet is missing" tables --data nosheet
fails "a damaged layers.xml" "layers.xml does not parse" layout list vard/disabletower --data badlayout
fails "a layers.xml of another kind" "layers.xml has no Layers element" layout list vard/disabletower --data foreignlayout

# A level with two goals is a data error that level check names.
sed 's|</points>|<p id="9990" x="5" y="5"><prop name="goal" value="1"/></p></points>|' "$BIN/vard/$LEVEL" >twogoals.xml
"$TOOL" level check twogoals.xml >out.txt 2>err.txt && fail "level check passes a level with two goals"
grep -q "are marked as the goal: a level has one" out.txt || fail "level check: no goal problem: $(cat out.txt)"

# Sound data: results, exit 0, no engine errors.
"$TOOL" sim 1 1 --idle --data "$BIN" >out.txt 2>err.txt || fail "sim on the game's data failed: $(cat err.txt)"
grep -q '"won": ' out.txt || fail "sim printed no result"
[ -s err.txt ] && fail "sim on the game's data wrote to stderr: $(head -c 600 err.txt)"
"$TOOL" tables --data missing >out.txt 2>err.txt || fail "tables on sound sheets failed: $(cat err.txt)"
"$TOOL" layout list vard/disabletower --data missing >out.txt 2>err.txt || fail "layout list failed: $(cat err.txt)"
grep -q 'atlas vard/disabletower/' out.txt || fail "layout list printed no entry"

# A script that pauses the game ends at the frame limit of the run.
printf '0 speed 0\n' >pause.txt
timeout 120 "$TOOL" sim 1 1 --script pause.txt --data "$BIN" >out.txt 2>err.txt ||
    fail "a paused script run did not end well: $? $(cat err.txt)"
grep -q '"won": false.*"frames": 432000}' out.txt || fail "the paused run: $(cat out.txt)"

[ "$failures" = 0 ] && echo "tool_errors: all checks passed"
exit "$failures"
