#!/usr/bin/env bash
# Checks that every tracked C++ source and header is formatted as .clang-format says. Prints the files that
# are not and exits 1 if there is any; `clang-format -i FILE` formats one.
set -euo pipefail
cd "$(dirname "$0")/.."

files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(git ls-files -z -- \
    'Tarnwell/*.cpp' 'Tarnwell/*.h' 'Source/*.cpp' 'Source/*.h' 'Tests/*.cpp' 'Tests/*.h' \
    'Content/*.cpp' 'Content/*.h' 'Bench/*.cpp' 'Bench/*.h' 'Fuzz/*.cpp' 'Fuzz/*.h')

# One run over all files; each misformatted place is reported as "file:line:col: error: ...".
if report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
    exit 0
fi
echo "Not formatted (run clang-format -i on them):"
grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /'
exit 1
