#!/bin/sh
# The soak of free play on the fixture cartridge: from each level the flows
# play (each set-up of free_play.h), FRAMES frames of seeded random input,
# played translated (register contracts watched) and with the whole program
# in the bench's floor, the cartridge's unlaid bytes watched in both; work RAM compared where both runs stand at the same
# point of the level loop. One fixture_free_play_soak run per set-up, JOBS of
# them at a time.
#
#   bench/fixture_free_play_soak.sh [BUILD_DIR] [FRAMES] [SEED] [JOBS] [SET_UP ...]
#
# Defaults: build, 100000 frames, seed 1, 2 jobs, every set-up. Prints each
# set-up's line (and its faults) as it ends, then a summary; exit status 0
# when every set-up played clean and agreed at every sync point. Not run by
# CI: the floor plays some 600 frames a second, so 100,000 frames take about
# three minutes a set-up.
set -eu
build=${1:-build}
frames=${2:-100000}
seed=${3:-1}
jobs=${4:-2}
[ $# -gt 4 ] && shift 4 || set --
exe="$build/tests/game/cartridge/fixture_free_play_soak"
[ -x "$exe" ] || { echo "no $exe: build the fixture_free_play_soak target" >&2; exit 2; }
if [ $# -eq 0 ]; then
    # The set-ups, as the program's usage line lists them.
    set -- $("$exe" 2>&1 | sed -n 's/.*SET_UP one of: *\(.*\))$/\1/p')
fi
[ $# -gt 0 ] || { echo "no set-ups to soak" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start=$(date +%s)
for s in "$@"; do echo "$s"; done |
    xargs -P "$jobs" -I{} sh -c '
        "$1" "$2" "$3" "$4" >"$5/$2.out" 2>"$5/$2.err"; echo $? >"$5/$2.status"
        grep -v "^\[" "$5/$2.out"
        if [ "$(cat "$5/$2.status")" -ne 0 ] && ! grep -q "^soak " "$5/$2.out"; then
            echo "soak $2 seed $3: ended with status $(cat "$5/$2.status")"
            grep -E "^free play|watchdog" "$5/$2.err" | tail -n 5
        fi
        exit 0' sh "$exe" {} "$seed" "$frames" "$work"
end=$(date +%s)

failed=0
for s in "$@"; do
    [ "$(cat "$work/$s.status")" -eq 0 ] || failed=$((failed + 1))
done
echo "fixture free-play soak: $# set-ups, $frames frames each, seed $seed: $failed failed, $((end - start)) s wall time"
[ "$failed" -eq 0 ]
