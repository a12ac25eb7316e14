#!/usr/bin/env bash
# ostvarren-tool pack: build, list and extract round trip, and refusal of damaged or unsafe packs.
set -u
bin=$1
scratch=$2
tool="$bin/ostvarren-tool"
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1

source "$(dirname "$0")/lib/check.sh"

# expect <exit code> <text in the output, or ""> <command...>: runs the command, checks code and output.
expect() {
    local want=$1 text=$2
    shift 2
    "$@" >out.txt 2>err.txt
    local got=$?
    [ "$got" = "$want" ] || fail "$* exited $got, expected $want: $(cat err.txt)"
    if [ -n "$text" ] && ! grep -qF -- "$text" out.txt err.txt; then
        fail "$*: no '$text' in: $(cat out.txt err.txt)"
    fi
}

u32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
# A directory entry: name (ASCII), size, offset.
entry() {
    local name=$1 i
    u32 ${#name}
    for ((i = 0; i < ${#name}; i++)); do printf '%s\x00' "${name:i:1}"; done
    u32 "$2"
    u32 "$3"
    printf '\x00'
    u32 0
}
header() { u32 6; printf 'twpack'; u32 "$1"; }

# ---- round trip over a tree with nested folders and letter case -----------------------------------------
mkdir -p root/vard/data/fonts root/vard/Sub root/vard/empty
printf 'abc' >root/vard/a
printf 'upper' >root/vard/B.txt
printf 'lower' >root/vard/b.txt
head -c 3000000 /dev/urandom >root/vard/data/fonts/big.bin
: >root/vard/Sub/zero
expect 0 "5 files" "$tool" pack build root data.dat
expect 0 "" "$tool" pack list data.dat
[ "$(head -n1 out.txt | cut -f1,2)" = "$(printf 'B.txt\t5')" ] || fail "first listed entry: $(head -n1 out.txt)"
[ "$(cut -f1 out.txt | tr '\n' ' ')" = "B.txt Sub/zero a b.txt data/fonts/big.bin " ] || fail "order: $(cat out.txt)"
# The first entry starts right after the directory: 14 + sum(17 + 2 * name length).
[ "$(head -n1 out.txt | cut -f3)" = "$((14 + 5 * 17 + 2 * (5 + 8 + 1 + 5 + 18)))" ] || fail "offset: $(head -n1 out.txt)"
expect 0 "" "$tool" pack extract data.dat out
diff -r -x empty root/vard out >/dev/null || fail "extracted tree differs from the source"
[ -d out/empty ] && fail "empty folders are not packed"

mkdir -p emptyroot/vard
expect 0 "0 files" "$tool" pack build emptyroot empty.dat
[ "$(stat -c %s empty.dat)" = 14 ] || fail "empty pack is not 14 bytes"
expect 1 "no folder vard/" "$tool" pack build "$scratch" none.dat
expect 1 "cannot enter" "$tool" pack build no-such-root none.dat

# ---- damaged packs ---------------------------------------------------------------------------------------
expect 1 "cannot open" "$tool" pack list missing.dat
printf 'garbage, not a pack' >garbage.dat
expect 1 "not a pack" "$tool" pack list garbage.dat
: >zero.dat
expect 1 "not a pack" "$tool" pack list zero.dat
{ header 4294967295; entry a 1 33; printf 'A'; } >huge-count.dat
expect 1 "cut short after 1 entries" "$tool" pack list huge-count.dat
grep -qF "$(printf 'a\t1\t33')" out.txt || fail "entries before the cut are listed"
{ header 1; entry a 100 33; printf 'A'; } >past-end.dat
expect 1 "past the end" "$tool" pack list past-end.dat
expect 1 "cut short by the end" "$tool" pack extract past-end.dat past-out
head -c 20 data.dat >cut.dat
expect 1 "cut short" "$tool" pack extract cut.dat cut-out

# ---- names that would write outside the target folder -----------------------------------------------------
for bad in '../x' '/abs' 'a//b' 'a\b' 'a/../../x' './x'; do
    { header 1; entry "$bad" 1 $((14 + 17 + 2 * ${#bad})); printf 'X'; } >bad.dat
    expect 1 "refusing entry" "$tool" pack extract bad.dat bad-out
    [ -e bad-out ] && fail "'$bad': something was written"
    [ -e x ] || [ -e /abs ] && fail "'$bad' escaped the folder"
    rm -rf bad-out
done
# A symbolic link inside the target folder is not followed.
mkdir -p linked && ln -s "$scratch/elsewhere" linked/data && mkdir -p elsewhere
expect 1 "cannot create the folder" "$tool" pack extract data.dat linked
[ -e elsewhere/fonts ] && fail "extraction followed a symbolic link"

# ---- usage -------------------------------------------------------------------------------------------------
expect 2 "usage" "$tool" pack
expect 2 "usage" "$tool" pack list
expect 2 "unknown command" "$tool" no-such-command

[ "$failures" = 0 ] && echo "tool_pack: all passed"
exit $((failures > 0))
