#!/usr/bin/env bash
# The generated art: every sprite set the sheets name exists with its groups and frame counts, the PSD
# layouts read back with their nested names, and the generator is deterministic and skips unchanged work.
set -euo pipefail
bin="$1"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch"
tool="$bin/ostvarren-tool"
generator="$bin/../tools/ostvarren-content"
source_root="$(cd "$(dirname "$0")/../.." && pwd)/Content/root"

if [ ! -x "$generator" ] || [ ! -d "$bin/vard/units" ]; then
    echo "content is not built in this configuration; nothing to check"
    exit 0
fi

fail() { echo "FAIL: $*"; exit 1; }

"$tool" layout check --data "$bin" || fail "layout check found problems"

list="$("$tool" layout list vard/data/ingame --data "$bin")"
grep -q $'^button/b1_resume/pos\t362 262 300 60' <<<"$list" || fail "nested PSD entry missing: $list"
spots="$("$tool" layout list vard/spots --data "$bin")"
grep -q $'^spots/g\t' <<<"$spots" || fail "spots/g missing"
ui="$("$tool" layout list vard/ui --data "$bin")"
grep -q $'^ui/wave_hint\t.*atlas vard/ui/atlas0' <<<"$ui" || fail "atlas entry missing"
if "$tool" layout list vard/no_such_layout --data "$bin" 2>/dev/null; then fail "a missing layout was listed"; fi

# The battle's other pictures and the splash logos.
for f in vard/data/loading.png vard/data/context/small_icons/income.png \
         vard/data/ui_parts/shadows/wywern_shadow.png vard/data/ui_parts/shadows/dragon_shadow.png \
         vard/data/sides/l.png vard/data/sides/r.png vard/spots.psd logo/logo.ini; do
    [ -s "$bin/$f" ] || fail "$f is missing"
done
for layout in vard/mob_dot vard/mob_heal vard/disabletower vard/tower_debuff vard/enemy_spot vard/spell_cast vard/fire; do
    [ "$("$tool" layout list "$layout" --data "$bin" | wc -l)" -ge 4 ] || fail "$layout has too few frames"
done
for name in $(cut -d';' -f3,4 "$source_root/vard/spells_sheet.csv" | tail -n +2 | tr ';' ' '); do
    [ -s "$bin/$name.png" ] || fail "spell icon $name is missing"
done
while IFS= read -r logo; do
    [ -s "$bin/logo/$logo.png" ] || fail "logo $logo is missing"
done < <(cut -d';' -f2 "$bin/logo/logo.ini" | tr ',' '\n' | tr -d ' \r' | grep -v '^$')

# Every layers.xml atlas page and own file that an entry names exists.
for xml in "$bin"/vard/units/*/layers.xml "$bin"/vard/towers/*/layers.xml "$bin"/vard/ui/layers.xml; do
    dir="$(dirname "$xml")"
    for page in $(grep -o 'atlas="[^"]*"' "$xml" | sort -u | cut -d'"' -f2); do
        [ -f "$dir/$page.png" ] || fail "$xml names $page without its picture"
    done
done

# An atlas entry's rectangle, mapped back to atlas pixels (v counted from the top), holds exactly the
# entry's trimmed picture: the crop has the entry's size and its visible pixels touch all four edges.
if command -v convert >/dev/null; then
    for entry in ui/context_gem ui/wave_hint; do
        line="$(grep "^$entry"$'\t' <<<"$ui")"
        read -r w h u v uw vh page < <(awk -F'\t' '{split($2, r, " "); split($6, a, " ");
            print r[3], r[4], a[3], a[4], a[5], a[6], a[2]}' <<<"$line")
        atlas="$bin/${page}.png"
        read -r aw ah < <(identify -format '%w %h\n' "$atlas")
        geometry="$(awk -v w="$w" -v h="$h" -v u="$u" -v v="$v" -v aw="$aw" -v ah="$ah" \
            'BEGIN { printf "%dx%d+%d+%d", w, h, int(u * aw + 0.5), int(v * ah + 0.5) }')"
        trimmed="$(convert "$atlas" -crop "$geometry" +repage -trim -format '%w %h' info:)"
        [ "$trimmed" = "$w $h" ] || fail "$entry: atlas crop $geometry trims to $trimmed, not $w $h"
    done
fi

# Two forced runs draw the same bytes; a third run without changes draws nothing.
"$generator" --root "$source_root" --out "$scratch/a" --only effects --force >/dev/null
"$generator" --root "$source_root" --out "$scratch/b" --only effects --force >/dev/null
diff -r "$scratch/a/vard" "$scratch/b/vard" >/dev/null || fail "two runs drew different pictures"
again="$("$generator" --root "$source_root" --out "$scratch/a" --only effects)"
grep -q "0 drawn, 1 unchanged" <<<"$again" || fail "unchanged inputs were drawn again: $again"
echo "content art: ok"
