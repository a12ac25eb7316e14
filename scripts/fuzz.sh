#!/usr/bin/env bash
# Fuzzes every reader of outside data: builds the libFuzzer targets with clang (preset "fuzz"), makes their
# seed corpora from the game data of the release build (scripts/fuzz-corpus.sh) and runs each target in turn.
#   scripts/fuzz.sh [seconds] [target...]      (defaults: 60 seconds each, every target in Fuzz/)
# Exits non-zero when a target finds a crash, a leak, a timeout or an out-of-memory, or has no seeds. The
# input that did it lands in build-fuzz/findings/<target>/, with the command that replays it in the summary.
# Each target's grown corpus stays in build-fuzz/work/<target>/, so later runs go on from where this one
# stopped; the logs are in build-fuzz/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-60}
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [seconds] [target...]" >&2
  exit 2
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in Fuzz/*Fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
for t in "${targets[@]}"; do
  [ -f "Fuzz/$t.cpp" ] || { echo "fuzz: no target $t (Fuzz/$t.cpp)" >&2; exit 2; }
done

bash scripts/install-deps.sh
jobs=$(nproc)
# The release build makes the data root that the seeds come from.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz-targets -j "$jobs"

out=$root/build-fuzz
rm -rf "$out/corpus"
bash scripts/fuzz-corpus.sh build/bin "$out/corpus" >/dev/null
mkdir -p "$out/logs"

# Leaks count as findings; the sound targets' SDL and driver allocations that live to the end are known.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$root/Tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy

failed=0
summary=()
for t in "${targets[@]}"; do
  exe=$out/fuzz/$t
  seeds=$out/corpus/$t
  work=$out/work/$t
  findings=$out/findings/$t
  log=$out/logs/$t.txt
  mkdir -p "$work" "$findings"
  if [ -z "$(ls -A "$seeds" 2>/dev/null)" ]; then
    summary+=("$(printf '%-20s %s' "$t" "FAILED: no seeds (scripts/fuzz-corpus.sh makes none for it)")")
    failed=1
    continue
  fi
  echo "fuzz: $t for $seconds s"
  status=0
  # New inputs go to the work corpus (the first folder); the seeds are only read.
  "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -n 1)
  inputs=$(find "$work" -type f | wc -l)
  if [ "$status" = 0 ]; then
    result="ok"
  else
    failed=1
    kind=$(grep -m 1 -oE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer): [a-z-]+|runtime error: .*|timeout after [0-9]+ seconds|out-of-memory' "$log" || echo "exit status $status")
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    result="FAILED: $kind; replay: $exe ${artifact:-<see $log>}"
  fi
  summary+=("$(printf '%-20s %10s runs %6s inputs %6s MB  %s' "$t" "${runs:-?}" "$inputs" "${rss:-?}" "$result")")
done

echo
echo "fuzz: $seconds s per target, logs in $out/logs"
printf '%s\n' "${summary[@]}"
exit "$failed"
