#!/bin/sh
# Host instructions of each frame of a scripted play, counted by callgrind:
# the run is dumped before every frame begins, so each dump holds one
# frame's work (video, sound and the game's code). Prints the busiest frame
# from FIRST_FRAME on, with the mean and median of those frames.
#
#   bench/flow_frame_cost.sh EXE IMAGE SCRIPT [FIRST_FRAME]
#
# EXE is a front end (brmk, or brmk_fixture with the fixture's image), the
# script one of its input scripts; the play runs headless at full speed.
set -eu
[ $# -ge 3 ] || { echo "usage: $0 EXE IMAGE SCRIPT [FIRST_FRAME]" >&2; exit 2; }
exe=$1 image=$2 script=$3 first=${4:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --dump-instr=no --dump-line=no \
    '--dump-before=glue_sched_frame_begin*' --callgrind-out-file="$work/cg.%p" \
    "$exe" "$image" --input-script "$script" --turbo >"$work/log" 2>&1 || {
    tail -n 20 "$work/log" >&2
    exit 1
}
# Dump n (from 1) ends where frame n - 1 begins: dump n + 1 is frame n - 1.
grep -m1 -H '^totals:' "$work"/cg.* |
    sed -n 's/.*cg\.[0-9]*\.\([0-9]*\):totals: *\([0-9]*\).*/\1 \2/p' |
    awk -v first="$first" '$1 >= 2 && $1 - 2 >= first { print $1 - 2, $2 }' | sort -n >"$work/frames"
[ -s "$work/frames" ] || { echo "no frames from $first on" >&2; exit 1; }
sort -k2 -n "$work/frames" | awk -v first="$first" '
    { f[NR] = $1; v[NR] = $2; s += $2 }
    END {
        printf "%d frames from frame %d: busiest frame %d with %d host instructions; mean %.0f, median %d\n",
               NR, first, f[NR], v[NR], s / NR, v[int((NR + 1) / 2)]
    }'
