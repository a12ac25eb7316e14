#!/usr/bin/env bash
# ostvarren-tool tables: the definitions after a profile's upgrades, warnings for broken references, and a
# profiles file that is only ever read.
set -u
bin=$1
scratch=$2
tool="$bin/ostvarren-tool"
rm -rf "$scratch" && mkdir -p "$scratch/root/vard" "$scratch/user" && cd "$scratch" || exit 1
source "$(dirname "$0")/lib/check.sh"

v=root/vard
printf 'id;parent;type;levelid;require;strength;cooldown;r;cost;ammoid;psd;air\n100;-1;1;0;-1;10;2,0;200;50;900;tower_a;1\n101;100;0;1;0;20;1,5;220;60;901;tower_b;1\n103;-1;0;0;-1;ten;1;1;1;0;y;0\n102;555;0;1;0;1;1;1;1;0;x;0\n' >$v/towers_sheet.csv
printf 'id;health;speed;cost\n1;40;40;5\n' >$v/units_sheet.csv
printf 'id;r\n900;40\n' >$v/ammo_sheet.csv
printf '0;0;100,101,1\n' >$v/unlocks.csv
cat >$v/upgrades.xml <<'XML'
<upgrades>
  <upgrade id="1" section="0" icon="a"><targets><target id="100"/><target id="101"/></targets>
    <steps><step cost_r="1"><attributes><a name="strength" value="50"/></attributes></step></steps></upgrade>
  <upgrade id="2" section="2" icon="w"><targets><target id="-1"/></targets>
    <steps><step cost_r="1"><attributes><a name="maxHP" value="4"/></attributes></step></steps></upgrade>
</upgrades>
XML
cat >user/profiles.xml <<'XML'
<Profiles currentProfile="anna">
    <Profile name="anna" version="4">
        <upgrades>
            <upgrade id="1" level="0"/>
            <upgrade id="2" level="0"/>
        </upgrades>
    </Profile>
    <Profile name="bob" version="4"/>
</Profiles>
XML
cp user/profiles.xml profiles.before

"$tool" tables --data root >plain.txt 2>plain.err || fail "tables without a profile failed: $(cat plain.err)"
grep -qP '^towers\t100\t-1\t0\t10\t2\t' plain.txt || fail "sheet values of 100 (decimal comma): $(cat plain.txt)"
grep -q 'row 102 names parent 555' plain.err || fail "no warning for a row whose parent is missing"
grep -q 'row 101 names ammunition 901' plain.err || fail "no warning for a missing ammunition row"
grep -q '1 values of the towers sheet are not numbers' plain.err || fail "no warning for a malformed number"

"$tool" tables --data root --profiles user/profiles.xml >anna.txt 2>anna.err || fail "tables with a profile failed"
grep -qP '^towers\t100\t-1\t0\t15\t' anna.txt || fail "upgraded strength of 100: $(grep 100 anna.txt)"
grep -qP '^towers\t101\t100\t1\t30\t.*\tupgraded$' anna.txt || fail "upgraded strength of 101: $(grep 101 anna.txt)"
grep -q 'extra lives 4' anna.txt || fail "global upgrade not shown"

"$tool" tables --data root --profiles user --profile bob --id 100 >bob.txt 2>&1 || fail "tables for bob failed"
grep -qP '^towers\t100\t-1\t0\t10\t' bob.txt || fail "bob bought nothing: $(cat bob.txt)"
[ "$(grep -c '^towers' bob.txt)" = 1 ] || fail "--id shows one row"

"$tool" tables --data root --profiles user --mode 3 >hard.txt 2>&1 || fail "hardcore failed"
grep -qP '^towers\t100\t-1\t0\t10\t' hard.txt || fail "hardcore ignores upgrades: $(grep 100 hard.txt)"

# --progress: what the profile may open, by the screens' rules, with what it ignored.
printf 'episode;levels;hardcore;stars;x\n0;2;1;0;0\n1;2;0;4;0\n2;3;0;9;0\n' >$v/setup_sheet.csv
cat >user/progress.xml <<'XML'
<Profiles currentProfile="cy">
    <Profile name="cy" version="4">
        <levels>
            <level n="0" episode="0" mode="1" stars="3"/>
            <level n="1" episode="0" mode="1" stars="1"/>
            <level n="0" episode="0" mode="2" stars="-2"/>
            <level n="0" episode="5" mode="1" stars="3"/>
        </levels>
    </Profile>
</Profiles>
XML
cp user/progress.xml progress.before
"$tool" tables --data root --progress user/progress.xml >progress.txt 2>progress.err || fail "--progress failed: $(cat progress.err)"
grep -qP '^stars\t4\tof 72$' progress.txt || fail "star totals: $(cat progress.txt)"
grep -qP '^episode\t1\topen\t0\t4\tlocked$' progress.txt || fail "episode 1: $(cat progress.txt)"
grep -qP '^episode\t2\topen\t4\t0\tnone$' progress.txt || fail "episode 2 opens with 4 stars: $(cat progress.txt)"
grep -qP '^episode\t3\tlocked\t9\t0\tnone$' progress.txt || fail "episode 3 needs 9 stars: $(cat progress.txt)"
grep -qP '^mode\t1\tnormal\t2\t2\t3 1$' progress.txt || fail "normal levels of episode 1: $(cat progress.txt)"
grep -qP '^mode\t1\thard\t1\t2\t0 0$' progress.txt || fail "hard levels of episode 1: $(cat progress.txt)"
grep -q '^mode.*hardcore' progress.txt && fail "hardcore is not open yet: $(cat progress.txt)"
grep -q 'stars=-2 has negative stars' progress.err || fail "negative stars not reported: $(cat progress.err)"
grep -q 'episode=5 .* names no episode' progress.err || fail "unknown episode not reported: $(cat progress.err)"
cmp -s user/progress.xml progress.before || fail "--progress changed the profiles file"
"$tool" tables --data root --progress user/progress.xml --profile nobody >/dev/null 2>&1 &&
    fail "--progress with an unknown profile is an error"

cmp -s user/profiles.xml profiles.before || fail "the profiles file was changed"

"$tool" tables --data root --profiles user --profile nobody >/dev/null 2>err.txt && fail "an unknown profile is an error"
"$tool" tables --data root --id x >/dev/null 2>&1 && fail "a malformed number is an error"
"$tool" tables --data root --id 424242 >/dev/null 2>&1 && fail "an unknown id is an error"
printf '<Profiles><Profile name="a"' >user/profiles.xml
"$tool" tables --data root --profiles user >/dev/null 2>err.txt && fail "a damaged profiles file is an error"
[ "$(ls user | tr '\n' ' ')" = "profiles.xml progress.xml " ] || fail "the tool moved or wrote files in the user folder: $(ls user)"

# The shipped tables load without warnings.
"$tool" tables >shipped.txt 2>shipped.err || fail "shipped tables failed"
[ -s shipped.err ] && fail "shipped tables have problems: $(cat shipped.err)"
[ "$(grep -c '^towers' shipped.txt)" = 20 ] || fail "expected 20 tower rows"

[ "$failures" = 0 ] && echo "tool_tables: all checks passed"
exit "$failures"
