#!/usr/bin/env bash
# ostvarren-tool sound list: entries with their files and levels, the extension search of the game, tags the
# game plays that the sheet lacks, missing and broken files; the shipped sounds have no problem.
set -u
bin=$1
scratch=$2
tool="$bin/ostvarren-tool"
rm -rf "$scratch" && mkdir -p "$scratch/root/vard/data/sound" && cd "$scratch" || exit 1
source "$(dirname "$0")/lib/check.sh"

u32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
# wav <file> <frames>: mono 16-bit 8000 Hz, a square wave at half of full scale.
wav() {
    local bytes=$(($2 * 2)) i
    {
        printf 'RIFF'; u32 $((36 + bytes)); printf 'WAVEfmt '; u32 16
        printf '\x01\x00\x01\x00'; u32 8000; u32 16000; printf '\x02\x00\x10\x00'
        printf 'data'; u32 $bytes
        for ((i = 0; i < $2; i++)); do
            if (((i / 8) % 2)); then printf '\x00\x40'; else printf '\x00\xc0'; fi
        done
    } >"$1"
}

v=root/vard
printf 'id;parent;type;ammoid\n100;-1;1;900\n101;100;0;900\n' >$v/towers_sheet.csv
printf 'id;parent;healer\n1;-1;0\n6;-1;1\n' >$v/units_sheet.csv
printf 'id;r\n900;40\n' >$v/ammo_sheet.csv
printf '#;definition;icon;recharge icon;spell\n;900;a;b;0\n' >$v/spells_sheet.csv
wav $v/data/sound/click.wav 4000
wav $v/data/sound/shot.wav 800
printf 'OggS but not really' >$v/data/sound/broken.ogg
cat >$v/sounds_sheet.csv <<'CSV'
# tag;file;volume;group;limit
simple;click;1;0;0
tower 100shot;shot.wav;1;0;0
tower101shot;;1;0;0
tower101shot;shot;1;0;0
ammo900hit;broken;1;0;0
enemy1hit;nowhere;1;0;0
enemy1die;;1;0;0
CSV

"$tool" sound list --data root >list.txt 2>err.txt
[ $? = 1 ] || fail "problems must give exit code 1"
grep -qP '^simple\tvard/data/sound/click.wav\t0.500\t-6.0\t-6.0\t-6.0\tok$' list.txt ||
    fail "click.wav found through .wav and measured: $(grep simple list.txt)"
grep -qP '^tower100shot\tvard/data/sound/shot.wav\t0.100\t' list.txt || fail "spaces are removed from the tag"
grep -qP '^tower101shot\t-\t.*\tno file$' list.txt || fail "an entry without a file is shown"
grep -qP '^tower101shot\tvard/data/sound/shot.wav\t.*\tok$' list.txt || fail "the next entry of the tag"
grep -qP '^ammo900hit\tvard/data/sound/broken.ogg\t.*\tcannot be decoded$' list.txt || fail "broken file not flagged"
grep -qP '^enemy1hit\tvard/data/sound/nowhere\[.ogg\|.wav\]\t.*\tmissing file$' list.txt || fail "missing file not flagged"
grep -qP '^enemy1die\t-\t.*\tno entry with a file$' list.txt || fail "a tag with only empty files"
for tag in context_in loseSound enemy6hit enemy6die enemy6special spell0; do
    grep -qP "^$tag\t.*\tnot in the sheet$" list.txt || fail "$tag the game plays is not flagged"
done
grep -qP '^enemy1special\t' list.txt && fail "an enemy without a special has no special tag"
grep -q '^# 7 entries, 5 files' list.txt || fail "summary: $(tail -1 list.txt)"
grep -q 'file(s) missing' err.txt || fail "no problem summary: $(cat err.txt)"

"$tool" sound frobnicate >/dev/null 2>&1 && fail "an unknown subcommand is an error"
"$tool" sound list --data "$scratch/none" >/dev/null 2>&1 && fail "a missing data root is an error"

# The shipped sheet and sounds, when this configuration builds content.
if [ -f "$bin/vard/sounds_sheet.csv" ]; then
    "$tool" sound list >shipped.txt 2>shipped.err || fail "shipped sounds have problems: $(cat shipped.err)"
    grep -vP '\tok$' shipped.txt | grep -v '^#' | grep -v '^tag' && fail "shipped entries that are not ok"
fi

[ "$failures" = 0 ] && echo "tool_sound: all checks passed"
exit "$failures"
