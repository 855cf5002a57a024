#!/bin/sh
# The whole game's speed against an earlier commit: builds COMMIT beside this
# tree (a git worktree in a cache directory, Release, only the products
# brmk_fixture and brmk_testcart, through ccache when it is installed),
# builds this tree the same way, then runs both alternately on three
# workloads, headless and unpaced (--benchmark):
#
#   attract   the fixture cartridge from reset, no input, 3000 frames: the
#             start-up logo, the presentations and the title
#   level     the fixture cartridge, the first flow's way into level 2
#             (tests/game/cartridge/flows/main.script up to the player's
#             landing, as bench/fixture_level_idle.sh cuts it), then standing
#             in the level: 4000 frames in all
#   testcart  the test cartridge, 3000 frames
#
# Each side's figure is the best "cpu_seconds" of the benchmark line (the
# process's CPU time in the frame loop, start-up excluded) over RUNS runs;
# the speed-up is the earlier commit's time over this tree's. The last
# column says whether the two sides ended in the same machine and sound
# state (state_fnv1a64 and audio_state_fnv1a64): work on speed keeps them.
#
#   bench/compare_builds.sh [--runs N] [--jobs N] [--workloads LIST]
#                           [--build DIR] [--base-build DIR] [--clean] COMMIT
#
#   --runs N          runs of each workload on each side (default 5)
#   --jobs N          parallel compile jobs (default: the processor count)
#   --workloads LIST  comma-separated subset of attract,level,testcart
#   --build DIR       this tree's build directory (default build-release;
#                     configured Release when it does not exist yet)
#   --base-build DIR  an existing build of the earlier side to use instead of
#                     building COMMIT (COMMIT is then only a label)
#   --clean           remove COMMIT's worktree and build when done
#
# The worktree and its build stay in ${BRMK_COMPARE_CACHE:-~/.cache/brmk-compare}
# so that a second comparison with the same commit builds nothing.
set -eu

usage() {  # [STATUS]
    sed -n '/^#   bench/,/^#   --clean/p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit "${1:-2}"
}

runs=5
jobs=$(nproc 2>/dev/null || echo 2)
workloads=attract,level,testcart
build=
base_build=
clean=0
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --workloads) workloads=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --base-build) base_build=$2; shift 2 ;;
        --clean) clean=1; shift ;;
        -h|--help) usage 0 ;;
        -*) echo "unknown option $1" >&2; usage ;;
        *) break ;;
    esac
done
[ $# -eq 1 ] || usage
commit=$1

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${build:-$repo/build-release}
cache=${BRMK_COMPARE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brmk-compare}

configure_and_build() {  # SOURCE_DIR BUILD_DIR
    mkdir -p "$2"
    if [ ! -f "$2/CMakeCache.txt" ]; then
        set -- "$1" "$2" -DCMAKE_BUILD_TYPE=Release
        command -v ninja >/dev/null 2>&1 && set -- "$@" -G Ninja
        command -v ccache >/dev/null 2>&1 &&
            set -- "$@" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
        src=$1 dir=$2
        shift 2
        cmake -S "$src" -B "$dir" "$@" >"$dir/compare-configure.log" 2>&1 ||
            { cat "$dir/compare-configure.log" >&2; exit 1; }
        set -- "$src" "$dir"
    fi
    cmake --build "$2" -j "$jobs" --target brmk_fixture brmk_testcart >"$2/compare-build.log" 2>&1 ||
        { tail -n 40 "$2/compare-build.log" >&2; exit 1; }
}

if [ -z "$base_build" ]; then
    sha=$(git -C "$repo" rev-parse --verify --quiet "$commit^{commit}") ||
        { echo "no commit $commit" >&2; exit 2; }
    tree="$cache/$sha"
    if [ ! -d "$tree" ]; then
        mkdir -p "$cache"
        git -C "$repo" worktree add --detach "$tree" "$sha" >/dev/null 2>&1 ||
            { echo "cannot make a worktree of $commit in $tree" >&2; exit 1; }
    fi
    base_build="$tree/build-release"
    echo "building $commit ($sha) in $base_build" >&2
    configure_and_build "$tree" "$base_build"
fi
echo "building this tree in $build" >&2
configure_and_build "$repo" "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The level workload's script: the first flow up to the level's start
# ($FFFCF5, presentation_state, 1 in level play) and the player's landing
# ($FFF9B8); then it waits, and the frame count ends the run.
flow="$repo/tests/game/cartridge/flows/main.script"
sed -e '/^SCREENSHOT/d' -e '/^WAIT_RAM8 FFFCF5 01$/q' "$flow" >"$work/to_level.script"
grep -q '^WAIT_RAM8 FFFCF5 01$' "$work/to_level.script" ||
    { echo "$flow no longer enters its level that way" >&2; exit 2; }
printf 'WAIT_RAM8 FFF9B8 FF\nASSERT_RAM16 FFF844 0002\n' >>"$work/to_level.script"
cp "$work/to_level.script" "$work/level.script"
printf 'WAIT 1000000\n' >>"$work/level.script"
printf 'EXIT 0\n' >>"$work/to_level.script"

# run SIDE_BUILD WORKLOAD [OPTIONS...]: one benchmark run; prints its line.
run() {
    dir=$1 workload=$2
    shift 2
    case $workload in
        attract) set -- "$dir/tests/game/cartridge/brmk_fixture" "$dir/tests/game/cartridge/fixture_cartridge.bin" \
                     --benchmark 3000 "$@" ;;
        level) set -- "$dir/tests/game/cartridge/brmk_fixture" "$dir/tests/game/cartridge/fixture_cartridge.bin" \
                   --input-script "$work/level.script" --benchmark 4000 "$@" ;;
        testcart) set -- "$dir/tests/testcart/brmk_testcart" "$dir/tests/testcart/testcart.bin" --benchmark 3000 "$@" ;;
        *) echo "unknown workload $workload" >&2; exit 2 ;;
    esac
    mkdir -p "$work/home"
    APPIMAGE="$work/home/brmk.AppImage" HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$@" 2>"$work/err" | grep '^CARTFORGE_BENCHMARK {' || {
        tail -n 20 "$work/err" >&2
        echo "$workload: no benchmark line from $1" >&2
        exit 1
    }
}

field() { sed -n "s/.*\"$1\":\"\{0,1\}\([^,\"]*\).*/\1/p"; }

# Both sides must really stand in the level for the level workload.
reaches_level() {
    APPIMAGE="$work/home/brmk.AppImage" HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$1/tests/game/cartridge/brmk_fixture" "$1/tests/game/cartridge/fixture_cartridge.bin" \
        --input-script "$work/to_level.script" --turbo --max-frames 4000 >/dev/null 2>&1
}

printf '%-9s %12s %12s %9s  %s\n' workload "$commit" "this tree" speed-up "state"
for workload in $(echo "$workloads" | tr ',' ' '); do
    if [ "$workload" = level ]; then
        mkdir -p "$work/home"
        for side in "$base_build" "$build"; do
            reaches_level "$side" || { echo "level: $side does not reach level 2 by frame 4000" >&2; exit 1; }
        done
    fi
    : >"$work/base" && : >"$work/this"
    i=1
    while [ "$i" -le "$runs" ]; do
        # Alternate which side goes first, so that both see the same load.
        if [ $((i % 2)) -eq 1 ]; then
            b=$(run "$base_build" "$workload"); t=$(run "$build" "$workload")
        else
            t=$(run "$build" "$workload"); b=$(run "$base_build" "$workload")
        fi
        echo "$b" >>"$work/base"
        echo "$t" >>"$work/this"
        i=$((i + 1))
    done
    best_b=$(field cpu_seconds <"$work/base" | sort -g | head -n 1)
    best_t=$(field cpu_seconds <"$work/this" | sort -g | head -n 1)
    state_b=$(head -n 1 "$work/base" | field state_fnv1a64)/$(head -n 1 "$work/base" | field audio_state_fnv1a64)
    state_t=$(head -n 1 "$work/this" | field state_fnv1a64)/$(head -n 1 "$work/this" | field audio_state_fnv1a64)
    same=same
    [ "$state_b" = "$state_t" ] || same="differs ($state_b, $state_t)"
    printf '%-9s %12s %12s %8sx  %s\n' "$workload" "$best_b" "$best_t" \
        "$(awk -v b="$best_b" -v t="$best_t" 'BEGIN { printf "%.2f", b / t }')" "$same"
done

if [ "$clean" -eq 1 ] && [ -n "${tree:-}" ]; then
    git -C "$repo" worktree remove --force "$tree"
fi
