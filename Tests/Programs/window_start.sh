#!/bin/bash
# The game opens its window under a virtual display, draws, and closes cleanly on a quit request.
set -u
bin="$1"
scratch="$2"
rm -rf "$scratch" && mkdir -p "$scratch/home"
if [ -z "${DISPLAY:-}" ]; then
    echo "no display: skipped"
    exit 0
fi
export XDG_DATA_HOME="$scratch/home"
cd "$bin"
./ostvarren > "$scratch/out.txt" 2>&1 &
pid=$!
for i in $(seq 1 100); do
    grep -q "started" "$scratch/out.txt" 2>/dev/null && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
sleep 1
if command -v import > /dev/null; then import -window root "$scratch/screen.png" 2>/dev/null; fi
kill -0 $pid 2>/dev/null || { echo "the game did not keep running"; cat "$scratch/out.txt"; exit 1; }
grep -q "Max texture Width" "$scratch/out.txt" || { echo "no renderer"; cat "$scratch/out.txt"; exit 1; }
kill -TERM $pid
for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then
    echo "the game did not close"
    kill -KILL $pid
    exit 1
fi
wait $pid
code=$?
[ $code -eq 0 ] || { echo "exit code $code"; cat "$scratch/out.txt"; exit 1; }
echo "ok"
