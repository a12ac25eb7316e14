#!/usr/bin/env bash
# The generated art: every sprite set the sheets name exists with its groups and frame counts, the PSD
# layouts read back with their nested names, the menu layouts hold the entries their screens look up, and
# the generator is deterministic and skips unchanged work.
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

# The menu layouts hold every entry the screens look up by name.
# Prints "name x y w h" for every entry of a layout.
entries() { "$tool" layout list "$1" --data "$bin" | awk -F'\t' '{print $1, $2}'; }
require() {
    local layout="$1" listing="$2"; shift 2
    for name in "$@"; do
        grep -q "^$name " <<<"$listing" || fail "$layout: entry $name is missing"
    done
}
# Button rules: every "button/<N>/pos" has the pictures of its token (the part of N before the first "_")
# with exactly the size of the rectangle, and its "label", if any, lies inside it.
check_buttons() {
    local layout="$1" listing="$2"
    awk -v layout="$layout" '
        { x[$1] = $2; y[$1] = $3; w[$1] = $4; h[$1] = $5 }
        END {
            bad = 0
            for (n in x) {
                if (n !~ /^button\/[^\/]+\/pos$/) continue
                split(n, part, "/"); sub_ = part[2]; token = sub_; sub(/_.*/, "", token)
                split("normal over", states, " ")
                for (k = 1; k <= 2; ++k) {
                    pic = "button/" token "_" states[k]
                    if (!(pic in x)) { print layout ": " pic " is missing for " sub_; bad = 1; continue }
                    if (w[pic] != w[n] || h[pic] != h[n]) {
                        print layout ": " pic " is " w[pic] "x" h[pic] ", " n " is " w[n] "x" h[n]; bad = 1
                    }
                }
                label = "button/" sub_ "/label"
                if (label in x && (x[label] < x[n] || y[label] < y[n] || x[label] + w[label] > x[n] + w[n] ||
                                   y[label] + h[label] > y[n] + h[n])) {
                    print layout ": " label " lies outside its button"; bad = 1
                }
            }
            exit bad
        }' <<<"$listing" || fail "$layout: button rules broken"
}
# The label of a button is the text whose key is its sub-folder name.
check_labels() {
    local layout="$1" listing="$2"
    for key in $(grep -o '^button/[^/ ]*/label ' <<<"$listing" | cut -d/ -f2); do
        grep -q "^$key;" "$source_root/vard/strings_en.csv" || fail "$layout: no text for the label $key"
    done
}
centre_x() { awk -v n="$2" '$1 == n { print $2 + $4 / 2 }' <<<"$1"; }

menu="$(entries vard/main_menu)"
require vard/main_menu "$menu" back logo en ru greet_back text/greet \
    button/b2_play/pos button/b2_play/label button/b2_normal button/b2_over \
    button/b1_shop/pos button/b1_shop/label button/b1_options/pos button/b1_options/label \
    button/b1_cloze/pos button/b1_cloze/label button/b1_normal button/b1_over
grep -q '^back -171 0 1366 768$' <<<"$menu" || fail "main menu: the title scene does not cover the widest screen"
# Root images in their stacking order: the scene first, the greeting's ribbon last.
order="$("$tool" layout list vard/main_menu --data "$bin" | awk -F'\t' '$1 !~ /\// { print $4 "\t" $1 }' |
    sort -V | cut -f2 | tr '\n' ' ')"
[ "$order" = "back logo en ru greet_back " ] || fail "main menu root images out of order: $order"
check_buttons vard/main_menu "$menu"
check_labels vard/main_menu "$menu"

profiles="$(entries vard/data/profiles)"
require vard/data/profiles "$profiles" back text/caption text/list text/select \
    text/profile1 text/profile2 text/profile3 text/profile4 text/profile5 \
    button/b3_p1/pos button/b3_p2/pos button/b3_p3/pos button/b3_p4/pos button/b3_p5/pos \
    button/b3_normal button/b3_over \
    button/b1_create/pos button/b1_create/label button/b1_rename/pos button/b1_rename/label \
    button/b1_delete/pos button/b1_delete/label button/b1_confirm/pos button/b1_confirm/label \
    button/b1_normal button/b1_over button/b4_back/pos button/b4_normal button/b4_over
if grep -qE '^button/(b3_p[1-5]|b4_back)/label ' <<<"$profiles"; then fail "profiles: marker or back button has a label"; fi
# The screen skips the first two text fields in name order; the next five are the profile rows.
rows="$(grep -o '^text/[^ ]*' <<<"$profiles" | cut -d/ -f2 | LC_ALL=C sort | sed -n 3,7p | tr '\n' ' ')"
[ "$rows" = "profile1 profile2 profile3 profile4 profile5 " ] || fail "profiles: rows are not fields 3..7: $rows"
check_buttons vard/data/profiles "$profiles"
check_labels vard/data/profiles "$profiles"

mm="$("$tool" layout list vard/data/mm --data "$bin" | awk -F'\t' '{print $1, $2}')"
require vard/data/mm "$mm" back input text/caption text/message \
    button/b1_cancel/pos button/b1_cancel/label button/b1_ok/pos button/b1_ok/label button/b1_normal button/b1_over
# A message hides the first button (cancel, first in name order) and moves ok right by 120 to the middle.
[ "$(centre_x "$mm" button/b1_cancel/pos)" = 632 ] || fail "mm: cancel is not centred at 632"
[ "$(centre_x "$mm" button/b1_ok/pos)" = 392 ] || fail "mm: ok is not centred at 392"
# The widget system's message box loads the ok label as an image beneath its button.
"$tool" layout list vard/data/mm --data "$bin" | grep -q $'^button/b1_ok/label\t.*atlas' ||
    fail "mm: the ok label has no picture for the message box"
check_buttons vard/data/mm "$mm"
check_labels vard/data/mm "$mm"

# Every layers.xml atlas page and own file that an entry names exists.
for xml in "$bin"/vard/units/*/layers.xml "$bin"/vard/towers/*/layers.xml "$bin"/vard/ui/layers.xml \
           "$bin"/vard/main_menu/layers.xml "$bin"/vard/data/profiles/layers.xml "$bin"/vard/data/mm/layers.xml; do
    dir="$(dirname "$xml")"
    for page in $(grep -o 'atlas="[^"]*"' "$xml" | sort -u | cut -d'"' -f2); do
        [ -f "$dir/$page.png" ] || fail "$xml names $page without its picture"
    done
done
for f in vard/main_menu/back.png vard/data/profiles/scene.png vard/data/mm/shade.png; do
    [ -s "$bin/$f" ] || fail "$f is missing"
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
for job in effects menus; do
    "$generator" --root "$source_root" --out "$scratch/a" --only $job --force >/dev/null
    "$generator" --root "$source_root" --out "$scratch/b" --only $job --force >/dev/null
done
diff -r "$scratch/a/vard" "$scratch/b/vard" >/dev/null || fail "two runs drew different pictures"
again="$("$generator" --root "$source_root" --out "$scratch/a" --only effects)"
grep -q "0 drawn, 1 unchanged" <<<"$again" || fail "unchanged inputs were drawn again: $again"
again="$("$generator" --root "$source_root" --out "$scratch/a" --only menus)"
grep -q "0 drawn, 1 unchanged" <<<"$again" || fail "unchanged menus were drawn again: $again"
echo "content art: ok"
