#!/usr/bin/env bash
# Builds a seed corpus for every fuzz target from the game data that the release build generates:
#   scripts/fuzz-corpus.sh [bin-folder] [corpus-folder]      (defaults: build/bin, build-fuzz/corpus)
# Each target gets a folder named after it. Small images are also converted to the other formats the
# image path reads (ImageMagick's convert); ImageDecodeFuzz takes the extension from the first byte of
# its input (0 .png, 1 .jpg, 2 .gif, 3 .tga, 4 .bmp, 5 .dds).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
out=${2:-build-fuzz/corpus}
small=65536  # larger seeds only slow the fuzzers down

if [ ! -d "$bin/vard" ]; then
  echo "fuzz-corpus: no game data in $bin (build the release preset first)" >&2
  exit 1
fi
for f in Fuzz/*Fuzz.cpp; do
  mkdir -p "$out/$(basename "$f" .cpp)"
done

# seed <target> <file> [prefix byte in octal]: copies the file under a name made from its path.
seed() {
  local name
  name=$(echo "${2#"$bin"/}" | sed "s|^$tmp/||" | tr '/' '_')
  if [ -n "${3:-}" ]; then
    { printf "\\$3"; cat "$2"; } >"$out/$1/$name"
  else
    cp "$2" "$out/$1/$name"
  fi
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

find "$bin" -name '*.fnt' | while read -r f; do seed BMFontFuzz "$f"; done
find "$bin" -name '*.csv' -o -name 'upgrades.xml' | while read -r f; do seed GameTablesFuzz "$f"; done
find "$bin" -name 'layers.xml' | while read -r f; do seed LayersXmlFuzz "$f"; done
find "$bin" -name '*.psd' | while read -r f; do seed PsdFuzz "$f"; done
find "$bin" -name '*.ptc' | while read -r f; do seed PtcFuzz "$f"; done
find "$bin" -name 'profiles.xml' | while read -r f; do seed ProfilesFuzz "$f"; done
find "$bin" -name '*.anim' | while read -r f; do seed AnimDataFuzz "$f"; done
find "$bin" -name '*.lib' | while read -r f; do seed MeshLibraryFuzz "$f"; done
find "$bin"/vard/levels_* -name '*.xml' | while read -r f; do seed LevelFuzz "$f"; done
find "$bin" \( -name '*.ogg' -o -name '*.wav' \) -size -${small}c | while read -r f; do seed SoundDecodeFuzz "$f"; done
seed SoundSheetFuzz "$bin/vard/sounds_sheet.csv"
seed TutorialScriptFuzz "$bin/vard/tutorial.xml"
seed StartupConfigFuzz "$bin/data/game.xml"
seed LogoListFuzz "$bin/logo/logo.ini"
# A profile as the game writes it after some play, when the build holds none.
if [ -z "$(ls -A "$out/ProfilesFuzz")" ]; then
  cat >"$out/ProfilesFuzz/profiles.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Profiles currentProfile="Tester">
    <Profile name="Tester">
        <fs v="0"/>
    </Profile>
</Profiles>
EOF
fi

# The episode table, then a profile with level records in three modes.
{
  cat "$bin/vard/setup_sheet.csv"
  printf '\n---\n'
  cat <<'EOF'
<Profiles currentProfile="Tester">
    <Profile name="Tester" version="4">
        <levels>
            <level episode="1" n="1" mode="0" stars="3"/>
            <level episode="1" n="2" mode="1" stars="1"/>
            <level episode="1" n="1" mode="3" stars="1"/>
            <level episode="2" n="1" mode="0" stars="2"/>
        </levels>
    </Profile>
</Profiles>
EOF
} >"$out/ProgressionFuzz/setup-and-profile.txt"

# A pack of the smaller text files of the data root.
mkdir -p "$tmp/root/vard/fx"
cp "$bin"/vard/*.csv "$tmp/root/vard/"
cp "$bin"/vard/fx/*.ptc "$tmp/root/vard/fx/"
"$bin/ostvarren-tool" pack build "$tmp/root" "$out/PackFuzz/vard.pack" >/dev/null

find "$bin" -name '*.png' -size -${small}c | while read -r f; do seed ImageDecodeFuzz "$f" 000; done
if command -v convert >/dev/null; then
  # At most 48 pixels a side, so that the converted seeds stay small.
  find "$bin" -name '*.png' -size -8192c | sort | head -n 8 | while read -r f; do
    n=$(echo "${f#"$bin"/}" | tr / _)
    n=${n%.png}
    convert "$f" -resize '48x48>' "$tmp/$n.png"
    for e in jpg gif tga bmp; do
      convert "$tmp/$n.png" "$tmp/$n.$e"
    done
    seed ImageDecodeFuzz "$tmp/$n.jpg" 001
    seed ImageDecodeFuzz "$tmp/$n.gif" 002
    seed ImageDecodeFuzz "$tmp/$n.tga" 003
    seed ImageDecodeFuzz "$tmp/$n.bmp" 004
    for c in dxt1 dxt5 none; do
      convert "$tmp/$n.png" -define dds:compression=$c -define dds:mipmaps=0 "$tmp/$n-$c.dds"
      seed ImageDecodeFuzz "$tmp/$n-$c.dds" 005
      seed DdsReaderFuzz "$tmp/$n-$c.dds"
    done
  done
fi

for d in "$out"/*/; do
  echo "$(basename "$d"): $(find "$d" -type f | wc -l) seeds"
done
