#!/usr/bin/env bash
# ostvarren-tool font measure and fx list on the generated game data, and on damaged files.
set -u
BIN="$1"
SCRATCH="$2"
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH"
TOOL="$BIN/ostvarren-tool"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$TOOL" font measure "$BIN/vard/data/fonts/main_42_1" "AV AV AV AV" --wrap 150 --align 3) || fail "font measure failed"
echo "$out"
echo "$out" | grep -q '^line 1: ' || fail "no wrapped second line"
echo "$out" | grep -q 'wrapped' || fail "no wrapped line"
echo "$out" | grep -Eq '^box: [0-9.]+ x 84$' || fail "box height is not two lines of 42"

kerned=$("$TOOL" font measure "$BIN/vard/data/fonts/main_42_1" "AV" | sed -n 's/^box: \([0-9.]*\) x.*/\1/p')
apart=$("$TOOL" font measure "$BIN/vard/data/fonts/main_42_1" "A" | sed -n 's/^box: \([0-9.]*\) x.*/\1/p')
apart2=$("$TOOL" font measure "$BIN/vard/data/fonts/main_42_1" "V" | sed -n 's/^box: \([0-9.]*\) x.*/\1/p')
awk -v k="$kerned" -v a="$apart" -v b="$apart2" 'BEGIN { exit !(k < a + b) }' || fail "AV is not kerned ($kerned vs $apart + $apart2)"

list=$("$TOOL" fx list "$BIN/vard/fx/fx2.ptc") || fail "fx list failed"
for name in blik_1 blik_2 blik_4 blik_6 fog_01 active active_btn active_lvl build hammer portal_1 blow_bub \
            damage_h mg_00 t_line; do
    echo "$list" | grep -Eq "(^|/)$name: " || fail "effect $name missing"
done

printf 'ptc 1\nemitter broken\n particle\n' > "$SCRATCH/broken.ptc"
"$TOOL" fx list "$SCRATCH/broken.ptc" 2> "$SCRATCH/err.txt" && fail "a damaged effect file was accepted"
grep -q 'has no "end"' "$SCRATCH/err.txt" || fail "no clear message for the damaged effect file"

printf '<font><info face="x"/></font>' > "$SCRATCH/broken.fnt"
"$TOOL" font measure "$SCRATCH/broken" "x" 2> "$SCRATCH/err2.txt" && fail "a damaged font was accepted"
grep -q 'is missing' "$SCRATCH/err2.txt" || fail "no clear message for the damaged font"
echo "OK"
