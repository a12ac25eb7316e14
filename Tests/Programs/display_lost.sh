#!/bin/bash
# The X server goes away under a running game: the game notices at its next look at the display, says so in
# its log and ends (with a failure) instead of hanging, and profiles.xml is left as it was saved last:
# whole, with the player's profile. Runs on an X server of its own, which the test ends itself (a battle is
# drawn at that moment, and in a second run the main menu rests).
# $1: folder of the executables, $2: scratch folder.
set -u
bin="$1"
scratch="$2"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
rm -rf "$scratch"
mkdir -p "$scratch"
source "$(dirname "$0")/lib/check.sh"
for program in Xvfb xdotool; do
    command -v "$program" >/dev/null || { echo "$program is missing: skipped"; exit 77; }
done

run() {  # name, arguments...
    local name="$1"
    shift
    local dir="$scratch/$name"
    local folder="$dir/xdg/Harlix/Ostvarren"
    mkdir -p "$folder"
    cat >"$folder/profiles.xml" <<'XML'
<Profiles currentProfile="tester"><Profile name="tester" version="4"><fs v="false"/><tutorial avail="false"/><gems amount="9"/></Profile></Profiles>
XML
    # An X server of this run's own: it picks a free display and says which.
    local fifo="$dir/displayfd" number="" server i
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
    server=$!
    read -r -t 30 number <"$fifo"
    [ -n "$number" ] || { fail "$name: no X server"; kill "$server" 2>/dev/null; return; }
    for i in $(seq 1 100); do
        DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
    DISPLAY=":$number" XDG_DATA_HOME="$dir/xdg" "$bin/ostvarren" "$@" >"$dir/out.txt" 2>&1 &
    local pid=$!
    for i in $(seq 1 600); do
        grep -q "$ready" "$dir/out.txt" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "$ready" "$dir/out.txt" || fail "$name: the game did not get to '$ready': $(tail -n 3 "$dir/out.txt")"
    sleep 2
    cp "$folder/profiles.xml" "$dir/profiles-before.xml"
    kill -KILL "$server"
    wait "$server" 2>/dev/null
    # The game ends by itself; a hang is ended by the test after two minutes.
    for i in $(seq 1 1200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "$name: the game still runs two minutes after its display went away"
        kill -KILL "$pid"
    fi
    wait "$pid"
    local code=$?
    [ "$code" != 0 ] || fail "$name: exit code 0 after the display went away"
    grep -q "The connection to the display was lost" "$folder/log.html" ||
        fail "$name: the log does not say why the game ended: $(tail -n 3 "$dir/out.txt")"
    [ "$(tail -c 14 "$folder/log.html")" = "</body></html>" ] || fail "$name: log.html was not closed"
    # The profiles file is whole: the same as before the display went, or a complete document.
    if ! cmp -s "$dir/profiles-before.xml" "$folder/profiles.xml"; then
        python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$folder/profiles.xml" ||
            fail "$name: profiles.xml is damaged: $(cat "$folder/profiles.xml")"
    fi
    grep -q '<Profile name="tester"' "$folder/profiles.xml" || fail "$name: profiles.xml lost the player"
    grep -q '<gems amount="9"/>' "$folder/profiles.xml" || fail "$name: profiles.xml lost the gems"
}

ready="The level '.*' started"
run battle --level 1-1
ready="The main menu is on screen"
run menu

[ "$failures" = 0 ] && echo "ok"
exit $((failures != 0))
