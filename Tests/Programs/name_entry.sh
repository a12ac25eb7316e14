#!/bin/bash
# The name entry with real X input: a name of sixteen wide letters is typed and confirmed, and the rename
# entry then offers it again: the letters stay inside the field (the dialog right of the field looks as it
# does with a short name), OK is hidden because the name is unchanged, and the reason shows under the field.
# Screenshots stay in the scratch folder.
# $1: folder of the executables, $2: scratch folder.
source "$(dirname "$0")/lib/window_test.sh"
need_programs xdotool import convert compare
cat >"$profiles" <<XML
<Profiles currentProfile="Player01234567890123456789"><Profile name="Player01234567890123456789" version="4"><fs v="false"/></Profile></Profiles>
XML
wide=wwwwwwwwwwwwwwww

XDG_DATA_HOME="$scratch/xdg" "$bin/ostvarren" >"$out" 2>&1 &
pid=$!
find_game_window 300 || { fail "no game window"; cat "$out"; kill "$pid"; exit 1; }
window_place
for i in $(seq 1 20); do
    grep -q "The main menu is on screen" "$out" && break
    click_at 5 5
    sleep 0.3
done
wait_log "The main menu is on screen" || fail "no main menu"

# The field, the dialog right of it up to the panel's edge, and the place of the reason under it.
read -r fx fy fw fh < <(entry_rect vard/data/mm input)
read -r hx hy hw hh < <(entry_rect vard/data/mm text/hint) || fail "the name entry has no place for the reason"
right_x=$((fx + fw + 2)) right_w=70
# The bottom band opens the profiles; "create" the name entry with a short offered name.
click_at 512 745
sleep 1
shot 01-profiles
click_entry vard/data/profiles button/b1_create/pos
field_shown() { less_than 500 "$(region_change 01-profiles "$1" "$fx" "$fy" "$fw" "$fh")"; }
shoot_until 02-offered 10 field_shown 02-offered || fail "create did not open the name entry"
sleep 0.5
shot 02-offered

xdotool windowfocus --sync "$wid" 2>/dev/null
for i in $(seq 1 16); do
    xdotool key --delay 40 BackSpace
done
xdotool type --delay 60 "$wide"
click_entry vard/data/mm button/b1_ok/pos
for i in $(seq 1 100); do
    grep -q "name=\"$wide\"" "$profiles" && break
    sleep 0.2
done
grep -q "name=\"$wide\"" "$profiles" || fail "the sixteen letters did not make a profile"
sleep 0.5
shot 03-created

# The rename entry offers the sixteen letters.
click_entry vard/data/profiles button/b1_rename/pos
shoot_until 04-rename 10 field_shown 04-rename || fail "rename did not open the name entry"
sleep 0.5
shot 04-rename
spill=$(region_change 02-offered 04-rename "$right_x" "$fy" "$right_w" "$fh")
echo "right of the field: $spill pixels differ from the entry with a short name"
less_than "$spill" 30 || fail "sixteen wide letters run out of the field ($spill pixels)"
reason=$(region_change 02-offered 04-rename "$hx" "$hy" "$hw" "$hh")
echo "under the field: $reason pixels differ from the entry with a valid name"
less_than 300 "$reason" || fail "the unchanged name shows no reason under the field ($reason pixels)"
read -r ox oy ow oh < <(entry_rect vard/data/mm button/b1_ok/pos)
less_than 300 "$(region_change 02-offered 04-rename "$ox" "$oy" "$ow" "$oh")" ||
    fail "OK is still shown for the unchanged name"

xdotool key --window "$wid" Escape
sleep 0.5
kill -TERM "$pid"
wait "$pid"
[ "$failures" = 0 ] && echo "name_entry: all checks passed (screenshots in $scratch)"
exit "$failures"
