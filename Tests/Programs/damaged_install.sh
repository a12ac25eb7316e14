#!/bin/bash
# A damaged installation never costs the player's data. With the pack "data.dat" cut short, with the data root
# read-only, with the user-data folder read-only and with it full (a small tmpfs), the game says what is
# wrong, then goes on or (the damaged pack: in a message box, shot and closed with Return) exits without
# crashing, and the player's profiles.xml is afterwards unchanged or, when the game could save, still holds
# the player's progress. The read-only and full folders are mounts in a mount namespace of the test's own
# (unshare), so nothing outside the test sees them.
# $1: folder of the executables, $2: scratch folder.
set -u
bin=$(cd "$1" && pwd) || exit 1
scratch="$2"
[ -d "$bin/vard" ] || { echo "the build has no data root (TW_BUILD_CONTENT is off): skipped"; exit 77; }
source "$(dirname "$0")/lib/own_screen.sh"
if [ -z "${TW_OWN_NAMESPACE:-}" ]; then
    if ! unshare -rm true 2>/dev/null; then
        echo "no mount namespace can be made here (unshare -rm): skipped"
        exit 77
    fi
    TW_OWN_NAMESPACE=1 exec unshare -rm bash "$0" "$@"
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # Mesa, see window_start.sh
export SDL_AUDIODRIVER=dummy
rm -rf "$scratch"
mkdir -p "$scratch"
fail=0
bad() {
    echo "FAIL: $*"
    fail=1
}

# A player with progress, gems and settings.
write_profiles() {
    mkdir -p "$1"
    cat >"$1/profiles.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Profiles currentProfile="keeper">
    <Profile name="keeper" version="4">
        <fs v="false"/>
        <tutorial avail="false"/>
        <gems amount="42"/>
        <levels>
            <level episode="0" n="0" mode="1" stars="3"/>
            <level episode="0" n="1" mode="1" stars="2"/>
        </levels>
    </Profile>
</Profiles>
XML
    cp "$1/profiles.xml" "$scratch/original.xml"
}

# run <name> <user-data home> [game arguments...]: starts the game, clicks through the logos for up to 60 s
# or until the main menu shows, then closes it. Sets `code` (the exit status), `out` and `boxed` (1 when a
# message box was shown and closed).
run() {
    local name=$1 home=$2
    shift 2
    out="$scratch/$name.txt"
    XDG_DATA_HOME="$home" "$bin/ostvarren" "$@" >"$out" 2>&1 &
    local pid=$! wid="" box=""
    boxed=0
    for i in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || break
        grep -q "The main menu is on screen" "$out" "$home/Harlix/Ostvarren/log.html" 2>/dev/null && break
        # A fatal error shows a small message box titled with the game's name: shot, then closed with Return.
        box=$(xwininfo -root -children 2>/dev/null |
            awk '/"Ostvarren": / { split($(NF - 1), g, /[x+]/); if (g[2] < 400) print $1 }' | head -n 1)
        if [ -n "$box" ] && [ "$boxed" = 0 ]; then
            sleep 0.3
            import -window root "$scratch/$name-message.png" 2>/dev/null
            xdotool key --window "$box" Return
            boxed=1
        fi
        [ -z "$wid" ] && wid=$(xdotool search --name '^Ostvarren$' 2>/dev/null | head -n 1)
        [ -n "$wid" ] && [ $((i % 4)) = 1 ] && xdotool mousemove --window "$wid" 683 384 click 1 2>/dev/null
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        import -window root "$scratch/$name.png" 2>/dev/null
        kill -TERM "$pid"
    fi
    wait "$pid"
    code=$?
    if [ "$code" -ge 128 ] || grep -q "ERROR: AddressSanitizer\|runtime error:" "$out"; then
        bad "$name: the game crashed (exit status $code)"
        tail -n 20 "$out"
    fi
}

# The profiles file is the one written above, or one the game saved that still holds the progress.
check_profiles() {
    local name=$1 file=$2
    cmp -s "$file" "$scratch/original.xml" && return
    grep -q '<gems amount="42"/>' "$file" && grep -q 'stars="3"' "$file" && grep -q 'stars="2"' "$file" ||
        { bad "$name: profiles.xml lost the player's progress:"; cat "$file"; }
}

# 1. The pack cut in half: the game says the pack is damaged and stops instead of showing a black window.
root="$scratch/root"
mkdir -p "$root"
cp -r "$bin/data" "$bin/logo" "$root/"
"$bin/ostvarren-tool" pack build "$bin" "$root/data.dat" >"$scratch/pack.txt" 2>&1 ||
    { bad "the pack could not be built:"; cat "$scratch/pack.txt"; }
truncate -s $(($(stat -c %s "$root/data.dat") / 2)) "$root/data.dat"
write_profiles "$scratch/pack-home/Harlix/Ostvarren"
run pack "$scratch/pack-home" --data_path "$root"
grep -q "The pack '.*data.dat' is cut short" "$out" || bad "pack: nothing says that data.dat is cut short"
grep -q "data pack 'data.dat' is damaged: reinstall" "$out" || bad "pack: nothing tells the player what to do"
# The player sees it in a message box (or on standard error where X has no fonts for one).
[ "$boxed" = 1 ] || grep -q "^Ostvarren: The game's data pack" "$out" || bad "pack: no message box said it"
[ "$code" != 0 ] || bad "pack: the game went on (a black window) with a damaged pack"
check_profiles pack "$scratch/pack-home/Harlix/Ostvarren/profiles.xml"

# 2. The data root read-only: the game plays as usual.
mount --bind "$bin" "$bin" && mount -o remount,bind,ro "$bin" || bad "the data root could not be made read-only"
write_profiles "$scratch/ro-root-home/Harlix/Ostvarren"
run ro-root "$scratch/ro-root-home"
grep -q "The main menu is on screen" "$scratch/ro-root-home/Harlix/Ostvarren/log.html" ||
    bad "ro-root: the main menu did not show with a read-only data root"
check_profiles ro-root "$scratch/ro-root-home/Harlix/Ostvarren/profiles.xml"

# 3. The user-data folder read-only: the log and the saves fail, and the game says so.
home="$scratch/ro-home"
write_profiles "$home/Harlix/Ostvarren"
mount --bind "$home" "$home" && mount -o remount,bind,ro "$home" || bad "the user-data folder could not be made read-only"
run ro-home "$home"
grep -qi "cannot\|could not\|read-only" "$out" || bad "ro-home: nothing says that the user-data folder cannot be written"
check_profiles ro-home "$home/Harlix/Ostvarren/profiles.xml"
cmp -s "$home/Harlix/Ostvarren/profiles.xml" "$scratch/original.xml" || bad "ro-home: profiles.xml changed"

# 4. The user-data folder full: saving at exit fails and leaves the last saved file whole.
home="$scratch/full-home"
mkdir -p "$home"
mount -t tmpfs -o size=256k tmpfs "$home" || bad "no tmpfs for the full folder"
write_profiles "$home/Harlix/Ostvarren"
dd if=/dev/zero of="$home/filler" bs=4k 2>/dev/null
run full "$home"
grep -qi "cannot save the profiles\|no space" "$out" "$home/Harlix/Ostvarren/log.html" 2>/dev/null ||
    bad "full: nothing says that the profiles could not be saved"
check_profiles full "$home/Harlix/Ostvarren/profiles.xml"
cmp -s "$home/Harlix/Ostvarren/profiles.xml" "$scratch/original.xml" || bad "full: profiles.xml changed"
ls "$home/Harlix/Ostvarren" | grep -q "\.tmp-" && bad "full: a half-written temporary file was left behind"

[ "$fail" = 0 ] && echo "ok: the player's data outlived a damaged pack, a read-only data root and a read-only or full user folder (logs and screenshots in $scratch)"
exit "$fail"
