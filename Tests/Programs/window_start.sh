#!/bin/bash
# The game opens its window on a (virtual) screen, draws the loading picture, keeps running, and closes
# cleanly when asked: SDL turns SIGTERM into a quit request, which closes the window and ends
# the main loop with exit code 0. Every run keeps a screenshot in the scratch folder.
# $1: folder of the executables, $2: scratch folder.
set -u
bin="$1"
scratch="$2"
source "$(dirname "$0")/lib/own_screen.sh"
# In the sanitizer build: Mesa's driver leaks from modules that the leak checker cannot name, so with a GL
# context the game is checked for addresses and undefined behaviour only (startup.sh checks leaks).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
rm -rf "$scratch"
mkdir -p "$scratch"
fail=0

screen_size() {
    xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}

# The saved screen choice of the player's profile: "" (none: full screen), "0" windowed, "1" full screen.
write_profile() {  # folder, fs value
    local folder="$1/Harlix/Ostvarren"
    mkdir -p "$folder"
    [ -z "$2" ] && return
    cat >"$folder/profiles.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Profiles currentProfile="Tester"><Profile name="Tester"><fs v="$2"/></Profile></Profiles>
XML
}

# One run: name, signal, fs value, expected window size ("screen" for the whole screen).
run() {
    local name="$1" signal="$2" fs="$3" size="$4"
    local dir="$scratch/$name"
    mkdir -p "$dir/xdg"
    write_profile "$dir/xdg" "$fs"
    [ "$size" = screen ] && size=$(screen_size)
    XDG_DATA_HOME="$dir/xdg" "$bin/ostvarren" >"$dir/out.txt" 2>&1 &
    local pid=$!
    local i
    for i in $(seq 1 600); do
        grep -q "started" "$dir/out.txt" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    sleep 2  # frames run
    import -window root "$dir/screen.png" 2>/dev/null
    local window
    window=$(xwininfo -root -tree | grep '"Ostvarren"' | head -n 1)
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "FAIL $name: the game did not keep running"
        cat "$dir/out.txt"
        fail=1
        return
    fi
    grep -q "Max texture Width" "$dir/out.txt" || { echo "FAIL $name: no renderer"; fail=1; }
    grep -q "the font is missing\|no particle effects\|loading picture is missing\|no enemy shader" "$dir/out.txt" &&
        { echo "FAIL $name: the game's own data did not load"; fail=1; }
    case "$window" in
        *" ${size}+"*) ;;
        *) echo "FAIL $name: no window \"Ostvarren\" of $size: $window"; fail=1 ;;
    esac
    kill "-$signal" "$pid"
    for i in $(seq 1 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL $name: the game did not close after SIG$signal"
        kill -KILL "$pid"
        fail=1
    fi
    wait "$pid"
    local code=$?
    [ "$code" = 0 ] || { echo "FAIL $name: exit code $code"; cat "$dir/out.txt"; fail=1; }
    grep -q "log terminated" "$dir/out.txt" || { echo "FAIL $name: the log was not closed"; fail=1; }
    local log="$dir/xdg/Harlix/Ostvarren/log.html"
    [ "$(tail -c 14 "$log" 2>/dev/null)" = "</body></html>" ] || { echo "FAIL $name: log.html incomplete"; fail=1; }
    grep -q "<Profiles" "$dir/xdg/Harlix/Ostvarren/profiles.xml" 2>/dev/null ||
        { echo "FAIL $name: the profiles file was not written at exit"; fail=1; }
    if [ -n "$(xwininfo -root -tree | grep '"Ostvarren"')" ]; then
        echo "FAIL $name: the window is still there"
        fail=1
    fi
}

run fullscreen TERM "" screen
run windowed TERM 0 1366x768

[ "$fail" = 0 ] && echo "ok (screenshots in $scratch)"
exit $fail
