# Sourced first by program tests that play the game in a window, with their own two arguments: the folder of
# the executables and a scratch folder. Runs the script on a virtual screen of its own, brings the helpers of
# lib/, and leaves an empty scratch folder (absolute: XDG_DATA_HOME must be, or the player's own folder would
# be used) with the game's user folder in it. Sets bin, scratch, tool, user (the game's user folder),
# profiles, log (the game's log) and out (where the test sends the game's output).
set -u
bin="$1"
scratch="$2"
source "$(dirname "${BASH_SOURCE[0]}")/own_screen.sh"
source "$(dirname "${BASH_SOURCE[0]}")/game_window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/check.sh"
source "$(dirname "${BASH_SOURCE[0]}")/places.sh"
# Mesa's driver leaks from modules the leak checker cannot name (see window_start.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
rm -rf "$scratch"
mkdir -p "$scratch/xdg/Harlix/Ostvarren"
scratch=$(cd "$scratch" && pwd)
tool="$bin/ostvarren-tool"
user="$scratch/xdg/Harlix/Ostvarren"
profiles="$user/profiles.xml"
log="$user/log.html"
out="$scratch/out.txt"

# Skips the test (status 77) when one of the programs it drives is missing.
need_programs() {  # program...
    local program
    for program in "$@"; do
        command -v "$program" >/dev/null || { echo "$program is missing: skipped"; exit 77; }
    done
}
