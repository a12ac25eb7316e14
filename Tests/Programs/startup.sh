#!/bin/bash
# Start-up of the game without a display: command-line rules, exit codes and the log in the user-data folder.
# The game finds no screen, says so in one line and in the log, and ends with a failure after its first pass.
# "--help" and "--version" answer without starting the game.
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

# Questions about the program: answered on standard output, nothing started, no log.
check "--help" 0 "$bin/ostvarren" --help
for option in --data_path --pack --level --autoplay --autoplay-episode --help --version; do
    [ "$(grep -c -- "^ *$option " "$scratch/out.txt")" = 1 ] ||
        { echo "FAIL: --help does not show $option on a line of its own"; cat "$scratch/out.txt"; fail=1; }
done
check "--version" 0 "$bin/ostvarren" --version
grep -qx "ostvarren [0-9][0-9.]*" "$scratch/out.txt" || { echo "FAIL: --version says: $(cat "$scratch/out.txt")"; fail=1; }
check "--help after other options" 0 "$bin/ostvarren" --level 1-1 --help
grep -q "^Usage: ostvarren" "$scratch/out.txt" || { echo "FAIL: no usage after other options"; fail=1; }
if [ -e "$log" ]; then
    echo "FAIL: --help and --version must not start the game"
    fail=1
fi

# A normal start without a window: the missing display is said once, the log is written and closed, and the
# exit code tells the failure.
check "no arguments" 1 "$bin/ostvarren"
[ "$(grep -ci "display" "$scratch/out.txt")" = 1 ] ||
    { echo "FAIL: the missing display is not said in exactly one line:"; cat "$scratch/out.txt"; fail=1; }
if ! grep -q '<body>' "$log" || [ "$(tail -c 14 "$log")" != "</body></html>" ]; then
    echo "FAIL: log.html is not complete:"
    cat "$log"
    fail=1
fi
grep -q "log terminated" "$scratch/out.txt" || { echo "FAIL: no closing line on standard error"; fail=1; }
grep -q "No display" "$log" || { echo "FAIL: the missing display is not in the log"; cat "$log"; fail=1; }

# The second start truncates the log: one header only.
check "--data_path with a folder" 1 "$bin/ostvarren" --data_path "$scratch/root"
if [ "$(grep -c '<html>' "$log")" != 1 ]; then
    echo "FAIL: log.html was not truncated at the second start"
    fail=1
fi

# Unknown arguments are ignored: the start goes on as far as the missing display.
check "unknown arguments" 1 "$bin/ostvarren" --unknown --data_path

exit $fail
