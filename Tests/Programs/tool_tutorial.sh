#!/usr/bin/env bash
# ostvarren-tool tutorial check: the shipped script passes; a broken copy fails with one line per fault
# (events the game never sends where the step waits, folders, text places and string keys that are missing,
# unknown commands, steps left out), and so does one whose hint boxes cover their targets or whose targets
# name nothing; a script or strings file that cannot be read fails on stderr. "tutorial targets" lists where
# the shipped script's targets are.
# Arguments: the bin folder, a scratch folder.
set -u
BIN=$(cd "$1" && pwd) || exit 1
SCRATCH=$2
TOOL="$BIN/ostvarren-tool"
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH" && cd "$SCRATCH" || exit 1
source "$(dirname "$0")/lib/check.sh"

# The shipped script.
"$TOOL" tutorial check >out.txt 2>err.txt
rc=$?
[ "$rc" = 0 ] || fail "the shipped script: exit $rc: $(cat out.txt err.txt)"
grep -q "^tutorial: [1-9][0-9]* steps, 0 problems$" out.txt || fail "the shipped script: $(cat out.txt)"
[ -s err.txt ] && fail "the shipped script: engine errors: $(cat err.txt)"

# A broken copy: every kind of fault once, next to steps that are fine.
cat >broken.xml <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<tutorial>
  <step id="0" activate="level_1_1_start" complete="unlock_window_close">
    <condition episode="0" level="0"/>
    <show folder="welcome"><text place="welcome/text" string="tutorial_welcome"/></show>
  </step>
  <step id="20" activate="tower_buildd" complete="game_play">
    <condition shop="-1"/>
    <show folder="play"><text place="play/text" string="tutorial_play"/></show>
    <cmds><cmd param="pause" value="1"/><cmd param="blockUi" value="2"/></cmds>
    <onComplete><cmd param="completeStep" value="77"/></onComplete>
  </step>
  <step id="21" activate="wave_vanish_9" complete="level_1_2_start">
    <condition episode="0" level="0"/>
    <show folder="nowhere"/>
  </step>
  <step id="22" activate="tower_select_3" complete="level_9_1_start">
    <condition episode="0" level="1"/>
    <show folder="build">
      <text place="build/caption" string="tutorial_build"/>
      <text place="build/arrow" string="tutorial_build"/>
      <text place="build/text" string="no_such_key"/>
    </show>
  </step>
  <step id="23" activate="game_play" complete="tower_built">
    <show folder="play"/>
  </step>
  <step id="24" activate="game_play" complete="tower_built">
    <condition episode="4" level="0"/>
    <show folder="play"/>
    <cmds><cmd param="addMoney" value="1x"/></cmds>
  </step>
  <step id="20" activate="game_play" complete="tower_built">
    <condition shop="-1"/>
    <show folder="Play"/><!-- folders are looked up in lower case, as the game lists them -->
  </step>
</tutorial>
XML
"$TOOL" tutorial check --script broken.xml >out.txt 2>err.txt
rc=$?
[ "$rc" = 1 ] || fail "the broken copy: exit $rc instead of 1"
expect() {  # expect <text>: a line of the report holds it
    grep -qF -- "$1" out.txt || fail "the broken copy's report lacks \"$1\""
}
expect 'step 20: the game never sends the activate event "tower_buildd"'
expect 'step 20: unknown command "blockUi"'
expect 'step 20: "completeStep" names step 77, which the script does not have'
expect 'step 21: the activate event "wave_vanish_9" never comes: level 1-1 has 6 waves'
expect 'step 21: the complete event "level_1_2_start" comes only in another level than 1-1'
expect 'step 21: the show folder "nowhere" is missing from the layout'
expect 'step 22: the activate event "tower_select_3" never comes: level 1-2 has no build spot at (896, 563)'
expect 'step 22: the game never sends the complete event "level_9_1_start": there is no level 9-1'
expect 'step 22: the text place "build/caption" is missing from the layout folder "build"'
expect 'step 22: the text place "build/arrow" is a picture'
expect 'step 22: the string key "no_such_key" is missing from the strings file'
expect 'no "condition" element'
expect 'the step is left out'
expect 'step 24: its condition binds it to level 5-1, which the game does not have'
expect 'is not a whole number: '"'"'1x'"'"
expect 'step 20: the id is used by more than one step'
grep -q '^step 0:' out.txt && fail "the broken copy: the good step 0 is reported: $(grep '^step 0:' out.txt)"
grep -q "^tutorial: 6 steps, 1[0-9] problems$" out.txt || fail "the broken copy's summary: $(tail -n 1 out.txt)"

# Targets: a hint box or the skip button over what the step points at, and targets that name nothing the
# game has. The shipped script's targets are where the layouts and level files put them.
cat >targets.xml <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<tutorial>
  <step id="30" activate="tower_built" complete="game_play">
    <condition episode="0" level="3"/>
    <show folder="spell">
      <target spot="1"/>
      <target layout="vard/shop" entry="caption_ribbon"/>
      <target layout="vard/ui" entry="button/play_btn"/>
    </show>
  </step>
  <step id="31" activate="tower_built" complete="game_play">
    <condition episode="0" level="0"/>
    <show folder="play">
      <target layout="vard/ui" entry="button/nothing"/>
      <target spot="99"/>
      <target spot="1" menu="sell"/>
      <target wave="9"/>
      <target/>
    </show>
  </step>
  <step id="32" activate="tower_built" complete="game_play">
    <condition shop="-1"/>
    <show folder="play"><target spot="1"/></show>
  </step>
</tutorial>
XML
"$TOOL" tutorial check --script targets.xml >out.txt 2>err.txt
rc=$?
[ "$rc" = 1 ] || fail "the targets copy: exit $rc instead of 1"
[ -s err.txt ] && fail "the targets copy: engine errors: $(cat err.txt)"
expect 'step 30: the hint box "spell/panel" covers its target spot 1'
expect 'step 30: the skip button covers its target vard/shop caption_ribbon'
expect 'step 31: the target "button/nothing" is missing from the layout "vard/ui"'
expect 'step 31: the target spot 99 is not in level 1-1, which has 10 spots'
expect 'step 31: the target'"'"'s menu "sell" is none of build, buy and tower'
expect 'step 31: the target wave 9 has no marker in level 1-1'
expect 'step 31 (line 11): "target" (line 18) names not one of a layout entry, a spot or a wave'
expect 'step 32: its spot or wave target needs the level the step is bound to'
grep -q "^tutorial: 3 steps, 9 problems$" out.txt || fail "the targets copy's summary: $(tail -n 1 out.txt)"
grep -q 'play_btn' out.txt && fail "the targets copy: a target no box covers is reported: $(grep play_btn out.txt)"
"$TOOL" tutorial targets >out.txt 2>err.txt || fail "tutorial targets: exit $?: $(cat err.txt)"
play=$("$TOOL" layout list vard/ui | awk -F'\t' '$1 == "button/play_btn" { print $2 }')
grep -qP "^step 2\tvard/ui button/play_btn\t$play\$" out.txt || fail "tutorial targets: no play button at $play: $(cat out.txt)"
grep -qP '^step 1\tspot 9 build menu entry 10000\t760 531 64 80$' out.txt ||
    fail "tutorial targets: no build menu entry round spot 9 of level 1-1: $(cat out.txt)"

# What cannot be read: no report, a line on stderr, exit 1.
fails() {  # fails <what> <stderr text> <arguments...>
    local what=$1 text=$2
    shift 2
    "$TOOL" tutorial check "$@" >out.txt 2>err.txt
    local rc=$?
    [ "$rc" = 1 ] || fail "$what: exit $rc instead of 1"
    grep -qF -- "$text" err.txt || fail "$what: stderr lacks \"$text\": $(cat err.txt)"
    grep -q "^tutorial:" out.txt && fail "$what: a report was printed"
}
fails "a missing script" "cannot read the script" --script missing.xml
head -c 3000 "$TOOL" >garbage.xml
fails "a script that is no XML" "is no tutorial document" --script garbage.xml
echo '<steps><step id="1"/></steps>' >foreign.xml
fails "a script of another kind" "is no tutorial document" --script foreign.xml
mkdir -p bare/vard
cp "$BIN/vard/tutorial.xml" bare/vard/
fails "a data root without strings" "cannot read the strings file" --data bare
"$TOOL" tutorial >out.txt 2>err.txt
[ "$?" = 2 ] || fail "tutorial without check: not a usage error"

[ "$failures" = 0 ] && echo "ok"
exit $((failures > 0))
