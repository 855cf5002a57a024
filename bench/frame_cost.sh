#!/bin/sh
# Host instructions by component of a frame, counted by callgrind: each
# frame-cost benchmark of brmk_bench runs a fixed number of iterations with
# its work inside frame_cost_* functions; only those are counted, and the
# count is divided by the iterations and the benchmark's "units" counter.
#
#   bench/frame_cost.sh [BUILD_DIR] [COMPONENT...]
#
# BUILD_DIR defaults to build; components default to all of them.
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
bench="$build/bench/brmk_bench"
[ -x "$bench" ] || { echo "no $bench: build the brmk_bench target" >&2; exit 2; }
components=${*:-"render_testcart render_busy render_busy_moving render_testcart_plain render_busy_plain z80_driver z80_idle m68k_busy interrupt psg_tone"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-16s %14s %12s %10s\n' component instructions units per_unit
for c in $components; do
    out="$work/$c.out"
    valgrind --tool=callgrind --callgrind-out-file="$work/$c.cg" --collect-atstart=no \
        --toggle-collect='frame_cost_*' "$bench" --benchmark_filter="BM_FrameCost_$c/" \
        --benchmark_counters_tabular=false >"$out" 2>/dev/null
    ir=$(callgrind_annotate "$work/$c.cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }')
    iters=$(awk '/^BM_FrameCost_/ { for (i = 2; i <= NF; i++) if ($i ~ /^units=/) print $(i - 1) }' "$out")
    units=$(sed -n 's/.*units=\([0-9.k]*\).*/\1/p' "$out" | head -n 1)
    case $units in *k) units=$(awk -v u="${units%k}" 'BEGIN { print u * 1000 }') ;; esac
    if [ -z "$ir" ] || [ -z "$iters" ] || [ -z "$units" ]; then
        printf '%-16s %14s\n' "$c" "(no result)"
        continue
    fi
    per=$(awk -v ir="$ir" -v it="$iters" -v u="$units" 'BEGIN { printf "%.2f", ir / (it * u) }')
    printf '%-16s %14s %12s %10s\n' "$c" "$ir" "$iters x $units" "$per"
done
