#!/bin/bash
# A second start while the game runs brings the first window back and ends at once with exit code 0,
# without touching the first one's log. The lock and socket in the user-data folder are the user's own
# (mode 0600); bytes from a stranger on the socket are ignored; a crashed instance does not block the next.
# $1: folder of the executables, $2: scratch folder.
set -u
bin="$1"
scratch="$2"
source "$(dirname "$0")/lib/own_screen.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # Mesa, see window_start.sh
rm -rf "$scratch"
mkdir -p "$scratch/xdg"
export XDG_DATA_HOME="$scratch/xdg"
user="$scratch/xdg/Harlix/Ostvarren"
fail=0

start_first() {  # output file; waits until the game has started
    "$bin/ostvarren" >"$1" 2>&1 &
    first=$!
    local i
    for i in $(seq 1 600); do
        grep -q "started" "$1" && return 0
        kill -0 "$first" 2>/dev/null || break
        sleep 0.1
    done
    echo "FAIL: the first instance did not start"
    cat "$1"
    exit 1
}

wait_for() {  # file, text: up to 10 s
    local i
    for i in $(seq 1 100); do
        grep -q "$2" "$1" && return 0
        sleep 0.1
    done
    return 1
}

start_first "$scratch/first.txt"
cp "$user/log.html" "$scratch/log-before.html"

for f in instance.lock instance.sock; do
    mode=$(stat -c %a "$user/$f" 2>/dev/null)
    [ "$mode" = 600 ] || { echo "FAIL: $f has mode '$mode', not 600"; fail=1; }
done

# Stray bytes on the socket change nothing.
python3 - "$user/instance.sock" <<'PY'
import socket, sys
for junk in (b"", b"/etc/passwd", b"raise raise", b"\x00" * 64):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(sys.argv[1])
    s.sendall(junk)
    s.close()
PY
sleep 1
grep -q "asked for the window" "$scratch/first.txt" && { echo "FAIL: stray bytes were taken as a poke"; fail=1; }

timeout 30 "$bin/ostvarren" >"$scratch/second.txt" 2>&1
code=$?
[ "$code" = 0 ] || { echo "FAIL: the second start ended with $code"; cat "$scratch/second.txt"; fail=1; }
grep -q "Another instance is running" "$scratch/second.txt" || { echo "FAIL: the second start did not say why it ended"; fail=1; }
grep -q "Max texture Width" "$scratch/second.txt" && { echo "FAIL: the second start made its own window"; fail=1; }
wait_for "$scratch/first.txt" "A second start asked for the window" || { echo "FAIL: the first window was not asked back"; fail=1; }
kill -0 "$first" 2>/dev/null || { echo "FAIL: the first instance ended"; fail=1; }
# The first one's log is still its own: the second start neither truncated nor wrote it.
head -c "$(stat -c %s "$scratch/log-before.html")" "$user/log.html" | cmp -s - "$scratch/log-before.html" ||
    { echo "FAIL: the second start touched the first one's log"; fail=1; }

# A crashed first instance leaves its files; the next start runs as the first one.
kill -KILL "$first"
wait "$first" 2>/dev/null
start_first "$scratch/third.txt"
kill -TERM "$first"
wait "$first"
code=$?
[ "$code" = 0 ] || { echo "FAIL: the start after a crash ended with $code"; fail=1; }
[ -e "$user/instance.sock" ] && { echo "FAIL: the socket file outlived a clean exit"; fail=1; }

[ "$fail" = 0 ] && echo ok
exit $fail
