#!/bin/bash
# Start-up of the game without a display: command-line rules, exit codes and the log in the user-data folder.
# The game finds no screen, says so in the log and ends after its first pass.
# $1: folder of the executables, $2: scratch folder.
set -u
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
bin="$1"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch/xdg" "$scratch/root"
export XDG_DATA_HOME="$scratch/xdg"
log="$scratch/xdg/Harlix/Ostvarren/log.html"
fail=0

check() {  # description, expected exit code, command...
    local what="$1" expected="$2"
    shift 2
    "$@" >"$scratch/out.txt" 2>&1
    local rc=$?
    if [ "$rc" != "$expected" ]; then
        echo "FAIL: $what: exit code $rc, expected $expected"
        cat "$scratch/out.txt"
        fail=1
    fi
}

# Malformed --data_path: exits at once with 0, before the log file exists.
check "--data_path alone" 0 "$bin/ostvarren" --data_path
check "--data_path with two folders" 0 "$bin/ostvarren" --data_path "$scratch/root" extra
check "--data_path with a missing folder" 0 "$bin/ostvarren" --data_path "$scratch/missing"
if [ -e "$log" ]; then
    echo "FAIL: a malformed command line must not open the log"
    fail=1
fi

# A normal start without a window: the log is written and closed.
check "no arguments" 0 "$bin/ostvarren"
if ! grep -q '<body>' "$log" || [ "$(tail -c 14 "$log")" != "</body></html>" ]; then
    echo "FAIL: log.html is not complete:"
    cat "$log"
    fail=1
fi
grep -q "log terminated" "$scratch/out.txt" || { echo "FAIL: no closing line on standard error"; fail=1; }
grep -q "No display" "$log" || { echo "FAIL: the missing display is not in the log"; cat "$log"; fail=1; }

# The second start truncates the log: one header only.
check "--data_path with a folder" 0 "$bin/ostvarren" --data_path "$scratch/root"
if [ "$(grep -c '<html>' "$log")" != 1 ]; then
    echo "FAIL: log.html was not truncated at the second start"
    fail=1
fi

# Unknown arguments are ignored.
check "unknown arguments" 0 "$bin/ostvarren" --unknown --data_path

exit $fail
