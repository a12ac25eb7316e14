#!/usr/bin/env bash
# ostvarren-tool anim on the game's own dialog animations: what list shows of tracks, keys and the mesh
# library next to the file, what eval gives at the start and the end of a pop, and the answers to files and
# arguments it cannot use.
# Arguments: the bin folder, a scratch folder.
set -u
BIN=$(cd "$1" && pwd) || exit 1
SCRATCH=$2
TOOL="$BIN/ostvarren-tool"
ANIM="$BIN/vard/data/anim"
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH" && cd "$SCRATCH" || exit 1
source "$(dirname "$0")/lib/check.sh"
# expect <exit code> <pattern of the output> <command...>
expect() {
    local code="$1" pattern="$2"
    shift 2
    "$@" >out.txt 2>&1
    local got=$?
    [ "$got" = "$code" ] || fail "$*: exit code $got, expected $code: $(cat out.txt)"
    grep -Eq -- "$pattern" out.txt || fail "$*: no '$pattern' in: $(cat out.txt)"
}

for f in options_show options_hide msgbox_show msgbox_hide; do
    expect 0 "^track 0 \"dialog\": mesh panel in dialog_panel" "$TOOL" anim list "$ANIM/$f.anim"
    grep -q "^library dialog_panel: version 2012, 1 meshes" out.txt || fail "$f: the library is not listed"
    grep -q "mesh panel: texture images/panel.png$" out.txt || fail "$f: the texture is not found"
done
expect 0 "scl.x +3 key\(s\) constant/constant" "$TOOL" anim list "$ANIM/options_show.anim"
grep -q "^  red      1 key(s)$" out.txt || fail "the show's colour envelopes are not listed"

# The options pop: 60 % and transparent at the start, scaled about the screen centre (512, 384); whole and
# in place at its end, 0.3 s.
expect 0 "^scale +0.6 0.6 1$" "$TOOL" anim eval "$ANIM/options_show.anim" dialog 0
grep -q "^position 204.8 153.6 0$" out.txt || fail "the pop does not start about the centre: $(cat out.txt)"
grep -q "^opacity  0$" out.txt || fail "the pop does not start transparent"
expect 0 "^scale +1 1 1$" "$TOOL" anim eval "$ANIM/options_show.anim" 0 0.3
grep -q "^position 0 0 0$" out.txt || fail "the pop does not end in place: $(cat out.txt)"
grep -q "^colour   1 1 1  tint 0$" out.txt || fail "the pop's colour: $(cat out.txt)"
# The fall: transparent and 60 units down at its end.
expect 0 "^position 0 60 0$" "$TOOL" anim eval "$ANIM/options_hide.anim" dialog 0.22
grep -q "^opacity  0$" out.txt || fail "the fall does not end transparent"
grep -q "^colour   (none" out.txt || fail "the fall has colour"

# What it cannot use.
head -c 40 "$ANIM/options_show.anim" >cut.anim
expect 1 "cut.anim: .*cut short|longer than the file" "$TOOL" anim list cut.anim
expect 1 "cannot open" "$TOOL" anim list missing.anim
expect 1 "has no track 'nope'" "$TOOL" anim eval "$ANIM/options_show.anim" nope 0
expect 1 "has no track '7'" "$TOOL" anim eval "$ANIM/options_show.anim" 7 0
expect 2 "is not a time" "$TOOL" anim eval "$ANIM/options_show.anim" dialog soon
expect 2 "is not a time" "$TOOL" anim eval "$ANIM/options_show.anim" dialog nan
expect 2 "^usage: ostvarren-tool anim list" "$TOOL" anim
expect 2 "^usage" "$TOOL" anim eval "$ANIM/options_show.anim" dialog
# A track whose library is missing next to the file is listed and fails the check.
mkdir -p alone && cp "$ANIM/options_show.anim" alone/
expect 1 "library dialog_panel: .*dialog_panel.lib is missing" "$TOOL" anim list alone/options_show.anim

[ "$failures" = 0 ] && echo "ok"
exit $((failures > 0))
