#!/bin/bash
# The game installed like a released Linux game: `cmake --install` lays out the programs in bin/, the data
# root in share/ostvarren/ and the desktop entry, icon and AppStream metainfo where the desktop looks. The
# installed game, started from elsewhere, finds its data from its own place and reaches the main menu; the
# installed tool finds the same data without being told. The metainfo and the desktop entry pass their
# validators when those are installed.
# $1: folder of the executables (the build folder is its parent), $2: scratch folder.
set -u
bin=$(cd "$1" && pwd) || exit 1
scratch="$2"
source "$(dirname "$0")/lib/own_screen.sh"
source "$(dirname "$0")/lib/game_window.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # Mesa, see window_start.sh
export SDL_AUDIODRIVER=dummy
rm -rf "$scratch"
mkdir -p "$scratch/elsewhere" "$scratch/xdg/Harlix/Ostvarren"
prefix="$scratch/prefix"
id=io.github.harlix.Ostvarren
fail=0
bad() {
    echo "FAIL: $*"
    fail=1
}

[ -d "$bin/vard" ] || { echo "the build has no data root (TW_BUILD_CONTENT is off): skipped"; exit 77; }
if ! cmake --install "$bin/.." --prefix "$prefix" >"$scratch/install.txt" 2>&1; then
    cat "$scratch/install.txt"
    echo "FAIL: cmake --install failed"
    exit 1
fi

# The layout.
for f in bin/ostvarren bin/ostvarren-tool; do
    [ -x "$prefix/$f" ] || bad "$f is missing or not executable"
done
share="$prefix/share/ostvarren"
for f in data/game.xml logo/logo.ini vard/strings_en.csv vard/units_sheet.csv vard/levels_normal/level_01_01.xml \
    vard/data/fonts/main_32_1.fnt vard/fx/fx2.ptc; do
    [ -f "$share/$f" ] || bad "the data root lacks $f"
done
# Every file of the build's data root is installed, byte for byte; nothing else is.
(cd "$bin" && find vard data logo -type f ! -name '.*' | sort) >"$scratch/built.txt"
(cd "$share" && find . -type f | sed 's|^\./||' | sort) >"$scratch/installed.txt"
diff "$scratch/built.txt" "$scratch/installed.txt" >"$scratch/layout.diff" ||
    { bad "the installed data root differs from the build's:"; head -20 "$scratch/layout.diff"; }
while read -r f; do
    cmp -s "$bin/$f" "$share/$f" || { bad "$f differs from the build's"; break; }
done <"$scratch/built.txt"
[ -z "$(find "$share" -type f -perm -u+x)" ] || bad "executables in the data root"

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
icon="$prefix/share/icons/hicolor/256x256/apps/$id.png"
for f in "$desktop" "$metainfo" "$icon"; do
    [ -f "$f" ] || bad "${f#"$prefix/"} is missing"
done
grep -qx "Exec=ostvarren" "$desktop" || bad "the desktop entry does not start ostvarren"
grep -qx "Icon=$id" "$desktop" || bad "the desktop entry does not name the icon $id"
grep -q "<id>$id</id>" "$metainfo" || bad "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    bad "the metainfo does not launch $id.desktop"
[ "$(identify -format '%w x %h %m' "$icon" 2>/dev/null)" = "256 x 256 PNG" ] ||
    bad "the icon is not a 256 x 256 PNG: $(identify "$icon" 2>&1)"
# Drawn, not empty: the field is blue and the tower's stone lighter than it.
corners=$(convert "$icon" -format '%[fx:p{128,20}.a] %[fx:p{128,150}.r>0.5] %[fx:p{30,200}.b>p{30,200}.r]' info: 2>&1)
[ "$corners" = "1 1 1" ] || bad "the icon does not show the tower on its field ($corners)"

if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.txt" 2>&1 ||
        { bad "appstreamcli rejects the metainfo:"; cat "$scratch/appstream.txt"; }
else
    echo "appstreamcli is missing (scripts/install-deps.sh installs it): the metainfo is not validated"
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" >"$scratch/desktop.txt" 2>&1 && [ ! -s "$scratch/desktop.txt" ] ||
        { bad "desktop-file-validate finds fault with the desktop entry:"; cat "$scratch/desktop.txt"; }
else
    echo "desktop-file-validate is missing (scripts/install-deps.sh installs it): the entry is not validated"
fi

# The installed tool finds the installed data by itself; alone, without it, it finds none.
cd "$scratch/elsewhere" || exit 1
"$prefix/bin/ostvarren-tool" layout check >"$scratch/tool.txt" 2>&1 ||
    { bad "the installed tool does not find its data:"; tail -5 "$scratch/tool.txt"; }
mkdir -p "$scratch/alone/bin" && cp "$prefix/bin/ostvarren-tool" "$scratch/alone/bin/"
"$scratch/alone/bin/ostvarren-tool" layout check >"$scratch/alone.txt" 2>&1 &&
    bad "a tool without data beside or under share/ found some"

# The installed game, started from another folder, reaches the main menu in a window.
profiles="$scratch/xdg/Harlix/Ostvarren/profiles.xml"
log="$scratch/xdg/Harlix/Ostvarren/log.html"
cat >"$profiles" <<XML
<Profiles currentProfile="Player"><Profile name="Player" version="4"><fs v="false"/></Profile></Profiles>
XML
XDG_DATA_HOME="$scratch/xdg" "$prefix/bin/ostvarren" >"$scratch/out.txt" 2>&1 &
pid=$!
if ! find_game_window; then
    bad "the installed game opened no window (the screen $DISPLAY answers: $(xdotool getdisplaygeometry 2>&1))"
    cat "$scratch/out.txt"
    kill "$pid" 2>/dev/null
    exit 1
fi
# Clicks skip the logos.
for i in $(seq 1 200); do
    grep -q "The main menu is on screen" "$log" 2>/dev/null && break
    [ $((i % 3)) = 1 ] && xdotool mousemove --window "$wid" 683 384 click 1
    sleep 0.05
done
grep -q "The main menu is on screen" "$log" || bad "the installed game never showed the main menu"
# The metainfo's newest release is the version the game reports.
version=$(sed -n 's/.*ostvarren \([0-9][0-9.]*\) started.*/\1/p' "$log" | head -n 1)
grep -q "<release version=\"$version\"" "$metainfo" || bad "the metainfo has no release of version '$version'"
root=$(sed -n 's/.*Data root: \(.*\)$/\1/p' "$log" | head -n 1)
[ "$root" = "$(cd "$share" && pwd -P)" ] || bad "the game took '$root' as its data root, not $share"
sleep 0.6
import -window root "$scratch/main-menu.png" 2>/dev/null || bad "no screenshot"
# The menu fills the window with its picture: far from a black or single-coloured screen.
spread=$(convert "$scratch/main-menu.png" -colorspace Gray -format '%[fx:standard_deviation>0.05]' info: 2>&1)
[ "$spread" = 1 ] || bad "the screen shows no main menu (grey deviation test: $spread)"
kill "$pid"
wait "$pid"

[ "$fail" = 0 ] && echo "installed into $prefix; the installed game reached the main menu; screenshot in $scratch"
exit "$fail"
