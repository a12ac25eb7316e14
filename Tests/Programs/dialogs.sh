#!/bin/bash
# The widget dialogs in the running game, driven with real X input (xdotool):
#  - a damaged profiles file: the message box pops up over the main menu, and a click on its OK button
#    closes it;
#  - the options from the main menu (once the main menu's layout has its options button): dragging the music
#    slider writes the volume to profiles.xml, the window and full-screen switches switch the screen mode and
#    the profile's "fs" follows, OK closes the dialog;
#  - an install whose dialog animations are damaged or missing (a data root of links to the built one, with
#    those files replaced): the message box and the options come up at once without their effect, each
#    opening says so in one log line, and their OK buttons close them, so the game goes on.
# Places come from the layouts (ostvarren-tool layout list), turned into window pixels the way the game fits
# its virtual screen. Screenshots (while the dialogs appear and at rest) stay in the scratch folder.
# $1: folder of the executables, $2: scratch folder.
set -u
bin="$1"
scratch="$2"
source "$(dirname "$0")/lib/own_screen.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
rm -rf "$scratch"
mkdir -p "$scratch"
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 0; }
fail=0
tool="$bin/ostvarren-tool"

# rect <layout> <entry>: "x y w h" of an entry, empty when there is none.
rect() {
    "$tool" layout list "$1" 2>/dev/null | awk -F'\t' -v e="$2" '$1 == e { print $2; exit }'
}
# centre <layout> <entry>: the entry's centre in virtual units.
centre() {
    rect "$1" "$2" | awk '{ print $1 + $3 / 2, $2 + $4 / 2 }'
}

# The game's window: left, top, width, height of its client area on the screen.
window_geometry() {
    local id
    id=$(xdotool search --name '^Ostvarren$' 2>/dev/null | head -n 1)
    [ -n "$id" ] || return 1
    xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
# to_screen <vx> <vy>: the screen pixel of a virtual point. The 1024 x 768 design area is scaled to the
# window's height (or width, when the window is narrower) and centred.
to_screen() {
    read -r wx wy ww wh < <(window_geometry)
    awk -v vx="$1" -v vy="$2" -v wx="$wx" -v wy="$wy" -v w="$ww" -v h="$wh" 'BEGIN {
        s = h / 768; if (w / s < 1024) s = w / 1024
        printf "%d %d\n", wx + (w - 1024 * s) / 2 + s * vx, wy + (h - 768 * s) / 2 + s * vy }'
}
click_at() {  # virtual x, y
    read -r sx sy < <(to_screen "$1" "$2")
    xdotool mousemove "$sx" "$sy"
    sleep 0.1
    xdotool click 1
}
shot() {
    import -window root "$1" 2>/dev/null
}
# changed <a.png> <b.png> <virtual x y w h>: how many pixels of that part of the window differ.
changed() {
    read -r x0 y0 < <(to_screen "$3" "$4")
    read -r x1 y1 < <(to_screen "$(($3 + $5))" "$(($4 + $6))")
    local geometry="$((x1 - x0))x$((y1 - y0))+$x0+$y0"
    convert "$1" -crop "$geometry" +repage "$scratch/crop_a.png"
    convert "$2" -crop "$geometry" +repage "$scratch/crop_b.png"
    compare -metric AE -fuzz 8% "$scratch/crop_a.png" "$scratch/crop_b.png" null: 2>&1 | awk '{print int($1)}'
}
area() {  # the pixel count of a virtual rectangle on the screen
    read -r x0 y0 < <(to_screen "$1" "$2")
    read -r x1 y1 < <(to_screen "$(($1 + $3))" "$(($2 + $4))")
    echo $(((x1 - x0) * (y1 - y0)))
}
# until_changed <before.png> <after.png> <virtual x y w h> [seconds, 20]: takes <after.png> until a third of
# that part of the window differs from <before.png>; prints how many pixels differ at the last look.
until_changed() {
    local i n=0 need
    need=$(($(area "$3" "$4" "$5" "$6") / 3))
    for i in $(seq 1 $((${7:-20} * 4))); do
        shot "$2"
        n=$(changed "$1" "$2" "$3" "$4" "$5" "$6")
        [ "$n" -gt "$need" ] && break
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.25
    done
    echo "$n"
}
# until_still <out.png> <virtual x y w h> [seconds, 20]: takes <out.png> until that part of the window looks
# as it did a moment before (a dialog's effect has ended).
until_still() {
    local i before="$scratch/still_before.png" n
    shot "$before"
    for i in $(seq 1 $((${6:-20} * 4))); do
        sleep 0.25
        shot "$1"
        n=$(changed "$before" "$1" "$2" "$3" "$4" "$5")
        [ "$n" -lt $(($(area "$2" "$3" "$4" "$5") / 100)) ] && return 0
        cp "$1" "$before"
    done
    return 1
}
# until_profile <user folder> <grep pattern> [seconds, 20]: waits until the profiles file says so.
until_profile() {
    local i
    for i in $(seq 1 $((${3:-20} * 10))); do
        profiles_of "$1" | grep -q -- "$2" && return 0
        sleep 0.1
    done
    return 1
}

game_pid=""
start_game() {  # folder with the user data, log name
    XDG_DATA_HOME="$1" "$bin/ostvarren" >"$scratch/$2.txt" 2>&1 &
    game_pid=$!
    local i
    for i in $(seq 1 600); do
        grep -q "The main menu is on screen" "$scratch/$2.txt" && return 0
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "FAIL $2: the main menu did not come"
    cat "$scratch/$2.txt"
    fail=1
    return 1
}
stop_game() {
    kill -TERM "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
}
profiles_of() { cat "$1/Harlix/Ostvarren/profiles.xml" 2>/dev/null; }

# ---- A damaged profiles file: the message over the main menu ----
box=vard/data/msgbox
read -r okx oky < <(centre $box button/b1_normal)
read -r bx by bw bh < <(rect $box back)
if [ -z "${okx:-}" ] || [ -z "${bw:-}" ]; then
    echo "FAIL: the message box layout has no OK button or panel"
    exit 1
fi
data="$scratch/damaged"
mkdir -p "$data/Harlix/Ostvarren"
echo '<Profiles currentProfile=' >"$data/Harlix/Ostvarren/profiles.xml"
if start_game "$data" damaged; then
    shot "$scratch/message_appearing.png"
    until_still "$scratch/message.png" "$bx" "$by" "$bw" "$bh"
    click_at "$okx" "$oky"
    gone=$(until_changed "$scratch/message.png" "$scratch/message_closed.png" "$bx" "$by" "$bw" "$bh")
    [ "$gone" -gt $(($(area "$bx" "$by" "$bw" "$bh") / 3)) ] ||
        { echo "FAIL: the message box did not close after a click on OK ($gone pixels changed)"; fail=1; }
    stop_game
fi

# ---- The options from the main menu ----
read -r menux menuy < <(centre vard/main_menu button/b1_options/pos)
if [ -z "${menux:-}" ]; then
    echo "the main menu's layout has no options button yet: the options part is skipped"
else
    options=vard/options
    read -r barx bary barw barh < <(rect $options main_options/music/music_frame)
    read -r thx thy thw thh < <(rect $options main_options/music/music_begunok)
    read -r winx winy < <(centre $options main_options/window/window_nonselected)
    read -r fsx fsy < <(centre $options main_options/fullscreen/fullscreen_nonselected)
    read -r okx oky < <(centre $options buttons/close/ok_in)
    read -r tx ty tw th < <(rect $options title)
    # The thumb's centre for a volume: from half a thumb into the bar to the bar's end less a thumb and 2.
    thumb_x() { awk -v v="$1" -v x="$barx" -v w="$barw" -v t="$thw" 'BEGIN {print x + t / 2 + v * (w - t - 2)}'; }
    thumb_y=$((thy + thh / 2))
    data="$scratch/options"
    mkdir -p "$data/Harlix/Ostvarren"
    cat >"$data/Harlix/Ostvarren/profiles.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Profiles currentProfile="Tester"><Profile name="Tester" version="4"><fs v="true"/><music v="1"/><sound v="1"/></Profile></Profiles>
XML
    if start_game "$data" options; then
        shot "$scratch/menu.png"
        click_at "$menux" "$menuy"
        sleep 0.1
        shot "$scratch/options_appearing.png"
        shown=$(until_changed "$scratch/menu.png" "$scratch/options.png" "$tx" "$ty" "$tw" "$th")
        [ "$shown" -gt $(($(area "$tx" "$ty" "$tw" "$th") / 3)) ] ||
            { echo "FAIL: the options did not open ($shown pixels changed)"; fail=1; }
        until_still "$scratch/options.png" "$tx" "$ty" "$tw" "$th"
        # Drag the music thumb from the end of the bar to a quarter.
        read -r sx sy < <(to_screen "$(thumb_x 1)" "$thumb_y")
        read -r ex ey < <(to_screen "$(thumb_x 0.25)" "$thumb_y")
        xdotool mousemove "$sx" "$sy"
        sleep 0.1
        xdotool mousedown 1
        for step in 1 2 3 4 5 6 7 8; do
            xdotool mousemove $((sx + (ex - sx) * step / 8)) "$sy"
            sleep 0.05
        done
        xdotool mouseup 1
        until_profile "$data" '<music v="0\.2'
        shot "$scratch/options_music.png"
        music=$(profiles_of "$data" | grep -o '<music v="[^"]*"' | grep -o '[0-9.]*')
        awk -v m="${music:-9}" 'BEGIN {exit !(m > 0.2 && m < 0.3)}' ||
            { echo "FAIL: the dragged music volume is not in profiles.xml: ${music:-none}"; fail=1; }
        # To a window and back.
        click_at "$winx" "$winy"
        until_profile "$data" '<fs v="false"' ||
            { echo "FAIL: the profile's fs did not follow the window"; profiles_of "$data"; fail=1; }
        until_still "$scratch/options_windowed.png" "$tx" "$ty" "$tw" "$th"
        click_at "$fsx" "$fsy"
        until_profile "$data" '<fs v="true"' ||
            { echo "FAIL: the profile's fs did not follow the full screen"; profiles_of "$data"; fail=1; }
        until_still "$scratch/options_back.png" "$tx" "$ty" "$tw" "$th"
        click_at "$okx" "$oky"
        gone=$(until_changed "$scratch/options_back.png" "$scratch/options_closed.png" "$tx" "$ty" "$tw" "$th")
        [ "$gone" -gt $(($(area "$tx" "$ty" "$tw" "$th") / 3)) ] ||
            { echo "FAIL: OK did not close the options ($gone pixels changed)"; fail=1; }
        stop_game
    fi
fi

# ---- Damaged dialog animations: the dialogs open without them and still close ----
read -r menux menuy < <(centre vard/main_menu button/b1_options/pos)
if [ -z "${menux:-}" ]; then
    echo "the main menu's layout has no options button yet: the damaged-animation part is skipped"
else
    root="$scratch/damaged_root"
    mkdir -p "$root"
    bin_abs=$(cd "$bin" && pwd)
    for part in vard data logo; do
        [ -e "$bin_abs/$part" ] && cp -rs "$bin_abs/$part" "$root/$part"
    done
    anim="$root/vard/data/anim"
    rm -f "$anim/msgbox_show.anim" "$anim/options_show.anim" "$anim/options_hide.anim"
    head -c 7 /dev/urandom >"$anim/msgbox_show.anim"  # cut short
    printf 'not an animation at all, but long enough to be read as one' >"$anim/options_hide.anim"
    # options_show.anim stays missing.
    read -r okx oky < <(centre $box button/b1_normal)
    read -r ookx ooky < <(centre vard/options buttons/close/ok_in)
    read -r tx ty tw th < <(rect vard/options title)
    data="$scratch/damaged_anim"
    mkdir -p "$data/Harlix/Ostvarren"
    echo '<Profiles currentProfile=' >"$data/Harlix/Ostvarren/profiles.xml"
    XDG_DATA_HOME="$data" "$bin/ostvarren" --data_path "$root" >"$scratch/damaged_anim.txt" 2>&1 &
    game_pid=$!
    for i in $(seq 1 600); do
        grep -q "The main menu is on screen" "$scratch/damaged_anim.txt" && break
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q "The main menu is on screen" "$scratch/damaged_anim.txt"; then
        echo "FAIL damaged_anim: the main menu did not come"
        cat "$scratch/damaged_anim.txt"
        fail=1
    else
        until_still "$scratch/anim_message.png" "$bx" "$by" "$bw" "$bh"
        click_at "$okx" "$oky"
        gone=$(until_changed "$scratch/anim_message.png" "$scratch/anim_message_closed.png" "$bx" "$by" "$bw" "$bh")
        [ "$gone" -gt $(($(area "$bx" "$by" "$bw" "$bh") / 3)) ] ||
            { echo "FAIL: with a damaged animation the message box did not close ($gone pixels changed)"; fail=1; }
        until_still "$scratch/anim_message_closed.png" "$tx" "$ty" "$tw" "$th"
        click_at "$menux" "$menuy"
        shown=$(until_changed "$scratch/anim_message_closed.png" "$scratch/anim_options.png" "$tx" "$ty" "$tw" "$th")
        [ "$shown" -gt $(($(area "$tx" "$ty" "$tw" "$th") / 3)) ] ||
            { echo "FAIL: with a missing animation the options did not open ($shown pixels changed)"; fail=1; }
        until_still "$scratch/anim_options.png" "$tx" "$ty" "$tw" "$th"
        click_at "$ookx" "$ooky"
        gone=$(until_changed "$scratch/anim_options.png" "$scratch/anim_options_closed.png" "$tx" "$ty" "$tw" "$th")
        [ "$gone" -gt $(($(area "$tx" "$ty" "$tw" "$th") / 3)) ] ||
            { echo "FAIL: with a missing animation OK did not close the options ($gone pixels changed)"; fail=1; }
        for dialog in MessageBox Options; do
            lines=$(grep -c "The dialog \"$dialog\" shows without its effect" "$scratch/damaged_anim.txt")
            [ "$lines" = 1 ] ||
                { echo "FAIL: the $dialog dialog's missing effect was logged $lines times, not once"; fail=1; }
        done
    fi
    stop_game
fi

[ "$fail" = 0 ] && echo "ok (screenshots in $scratch)"
exit $fail
