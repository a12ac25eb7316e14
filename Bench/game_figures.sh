#!/usr/bin/env bash
# The whole game's figures on a virtual screen, measured in one run of a release build:
#   Bench/game_figures.sh [bin-folder]        (default: build/bin)
# 1. start-up: from the program's start to its window on screen, and to the main menu when every logo is
#    clicked away at once (as the game logs it, and as seen from outside); the file cache is emptied first
#    where the machine allows it (cold)
# 2. idle: processor time the main menu takes while nobody touches it, as a share of one core over 10 s,
#    while its decorations still move and once it rests (half a minute after the last input)
# 3. battle: peak resident memory while the bot plays the episode's largest level on screen
# Targets: main menu within 1.5 s, idle at most 15 % of a core, peak memory at most 300 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/xdg"
profiles="$XDG_DATA_HOME/Harlix/Ostvarren"
mkdir -p "$profiles"
cat >"$profiles/profiles.xml" <<'XML'
<Profiles currentProfile="bench"><Profile name="bench" version="4"><fs v="false"/><mode v="2"/><tutorial avail="false"/></Profile></Profiles>
XML

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$0" "$@"
fi

now() { date +%s.%N; }
since() { echo "$(now) $1" | awk '{ printf "%.2f", $1 - $2 }'; }
log="$profiles/log.html"

# 1. Start-up.
sync
echo 3 >/proc/sys/vm/drop_caches 2>/dev/null && cold="cold (file cache emptied)" || cold="warm (the file cache could not be emptied)"
rm -f "$log"
start=$(now)
"$bin/ostvarren" >"$work/start.txt" 2>&1 &
pid=$!
wid=""
first=""
while ! grep -q "The main menu is on screen" "$log" 2>/dev/null; do
  kill -0 "$pid" 2>/dev/null || { echo "the game ended before its main menu"; cat "$work/start.txt"; exit 1; }
  if [ -z "$wid" ]; then
    wid=$(xdotool search --onlyvisible --name '^Ostvarren$' 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && first=$(since "$start")
  fi
  [ -n "$wid" ] && { xdotool mousemove --window "$wid" 683 384 click 1 2>/dev/null || true; }
  sleep 0.01
done
menu=$(since "$start")
# The game's own figure runs from the system's record of its start to its first menu picture; the one
# seen from here also holds this loop's reaction time (its clicks and log polls).
inside=$(grep -o "on screen, [0-9.]* s after the program started" "$log" | grep -o "[0-9][0-9.]*" || echo "?")
echo "start-up, $cold: window after ${first:-?} s, main menu after $inside s as the game measures it," \
  "$menu s as seen from outside (target 1.5 s)"

# 2. Idle in the main menu: its decorations move for half a minute after the last input, then it rests.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
busy() {  # seconds: processor use over that time, in % of one core
  local t0 t1
  t0=$(ticks)
  sleep "$1"
  t1=$(ticks)
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$1" 'BEGIN { printf "%.1f", (b - a) / hz / s * 100 }'
}
sleep 2
echo "idle main menu, moving (the first half minute): $(busy 10) % of one core"
while ! grep -q "The screen rests" "$log"; do sleep 0.5; done
echo "idle main menu, at rest: $(busy 10) % of one core (target 15 %)"
kill -TERM "$pid"
wait "$pid" || true

# 3. The largest level of the first episode on screen, played by the bot.
level=$(awk -F';' '$1 == "0" { print $2 }' "$bin/vard/setup_sheet.csv")
"$bin/ostvarren" --autoplay "1-$level-2" >"$work/battle.txt" 2>&1 &
pid=$!
peak=0
while kill -0 "$pid" 2>/dev/null && ! grep -q "autoplay: the level ended" "$work/battle.txt"; do
  rss=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
  [ "${rss:-0}" -gt "$peak" ] && peak=$rss
  sleep 1
done
rss=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
[ "${rss:-0}" -gt "$peak" ] && peak=$rss
grep -o "autoplay: level .* ended ([a-z]*)" "$work/battle.txt" || true
echo "battle 1-$level (hard) on screen: peak memory $((peak / 1024)) MB (target 300 MB)"
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
