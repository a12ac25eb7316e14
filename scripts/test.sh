#!/usr/bin/env bash
# Installs what the project needs, builds it twice (release, and with address and undefined-behaviour
# sanitizers) and runs every test of both builds. Tests that open a window run under a virtual X server.
# --ci: both runs leave out the tests labelled "long" (whole levels played by the bot, every tutorial lesson,
# the soak), which keeps CI inside its time; without it, as the README gives it, every test runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
export SDL_AUDIODRIVER=dummy

ci=0
[ "${1:-}" = "--ci" ] && ci=1

run_ctest() {
    local preset=$1
    shift
    # -noreset: a server that resets when its last client leaves refuses the tests that connect meanwhile.
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --preset "$preset" -j "$jobs" --timeout 900 "$@"
}

# Unformatted code fails the run before anything is built.
bash scripts/check-format.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
if [ "$ci" = 1 ]; then run_ctest release -LE long; else run_ctest release; fi

# The sanitizer build gives its content tools and its tests the sanitizer options they need itself
# (TW_RUN_ENV, TW_TEST_ENV): nothing is exported here, so this runs what the README's commands run.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
if [ "$ci" = 1 ]; then run_ctest asan -LE long; else run_ctest asan; fi
