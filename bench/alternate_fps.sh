#!/bin/sh
# Frames per second of two builds of a front end on one cartridge image, run
# alternately so that both see the same machine load: the "fps" of each
# run's benchmark line, then the median of each build.
#
#   bench/alternate_fps.sh BEFORE_EXE AFTER_EXE IMAGE [FRAMES] [ROUNDS]
set -eu
[ $# -ge 3 ] || { echo "usage: $0 BEFORE_EXE AFTER_EXE IMAGE [FRAMES] [ROUNDS]" >&2; exit 2; }
before=$1 after=$2 image=$3 frames=${4:-3000} rounds=${5:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$1" "$image" --benchmark "$frames" 2>/dev/null |
        sed -n 's/.*"fps":\([0-9.]*\).*/\1/p'
}
i=1
while [ "$i" -le "$rounds" ]; do
    b=$(run "$before"); a=$(run "$after")
    echo "round $i: before $b fps, after $a fps"
    echo "$b" >>"$work/before"; echo "$a" >>"$work/after"
    i=$((i + 1))
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mb=$(median "$work/before"); ma=$(median "$work/after")
echo "median: before $mb fps, after $ma fps, ratio $(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.2f", a / b }')"
