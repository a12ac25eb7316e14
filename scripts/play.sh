#!/usr/bin/env bash
# Installs what the game needs, builds it (release) and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/bin/ostvarren "$@"
