#!/bin/bash
# A renderer that cannot start: the log says so, the fatal message is shown (on standard error when no
# message box can be opened), and the program ends with exit code 0 instead of waiting for anyone.
# Runs on SDL's offscreen driver, asked for by name, with the GL version held below what the renderer needs.
# $1: folder of the executables, $2: scratch folder.
set -u
bin="$1"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch/xdg"
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=offscreen MESA_GL_VERSION_OVERRIDE=2.1 XDG_DATA_HOME="$scratch/xdg"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # Mesa, see window_start.sh
fail=0
timeout 60 "$bin/ostvarren" >"$scratch/out.txt" 2>&1
code=$?
if grep -q "Max texture Width" "$scratch/out.txt"; then
    echo "the renderer started all the same on this machine: skipped"
    exit 0
fi
[ "$code" = 0 ] || { echo "FAIL: exit code $code (124: it hung)"; fail=1; }
grep -q "Failed to init DirectX 9 render: video card does'n support vertex shaders 1.1 and(or) pixel shaders 2.0" \
    "$scratch/out.txt" || { echo "FAIL: the fatal message was not shown"; fail=1; }
log="$scratch/xdg/Harlix/Ostvarren/log.html"
grep -q "The renderer cannot start" "$log" || { echo "FAIL: the log does not say why the program ends"; fail=1; }
[ "$(tail -c 14 "$log")" = "</body></html>" ] || { echo "FAIL: log.html incomplete"; fail=1; }
[ "$fail" = 0 ] || cat "$scratch/out.txt"
exit $fail
