#!/bin/sh
# Builds everything (warnings are errors) and runs every test, then the test
# programs that must also pass under a sanitizer, each in its own build tree.
set -eu
cd "$(dirname "$0")/.."
jobs=${BRMK_JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRMK_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# sanitizer: build dir, sanitizer name, test programs to build and run.
sanitized() {
    dir=$1; san=$2; shift 2
    [ "$#" -gt 0 ] || return 0
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRMK_WERROR=ON \
          -DBRMK_BENCHMARKS=OFF -DBRMK_SANITIZE="$san"
    cmake --build "$dir" -j "$jobs" --target "$@"
    # Every listed program must have tests; then all of them run in one
    # ctest, so that the jobs stay busy across programs.
    for t in "$@"; do
        ctest --test-dir "$dir" -N -R "^${t}\\." | grep -q '^Total Tests: [1-9]' || {
            echo "run-tests.sh: $dir has no tests of $t" >&2
            exit 1
        }
    done
    names=$(printf '%s|' "$@")
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -R "^(${names%|})\\." \
          --no-tests=error
}

# Test programs whose code runs on more than one thread, or owns heap blobs
# handed between modules, run again under the matching sanitizer.
ASAN_TESTS="genesis_bus_test genesis_machine_test genesis_machine_z80_test fiber_compat_test glue_memory_test glue_sched_test glue_state_test glue_cosim_test glue_force_interp_test vdp_render_test png_write_test recomp_dispatch_test game_interrupts_test runtime_evidence_test m68k_decoder_test m68k_interp_test crash_report_test rbe_snap_ring_test host_sim_step_test host_settings_test host_args_test host_picture_test rb_state_test state_file_test state_file_sram_test cmd_server_core_test cmd_server_commands_test cmd_server_refusals_test cmd_server_history_test chip_trace_test rb_probe_test rb_probe_machine_test local_states_test input_script_test testcart_loop_test"
TSAN_TESTS="host_audio_test"
# shellcheck disable=SC2086
sanitized build-asan address $ASAN_TESTS
# shellcheck disable=SC2086
sanitized build-tsan thread $TSAN_TESTS

# Fuzz targets, built with clang's libFuzzer under the address and undefined
# behaviour sanitizers, each run briefly (BRMK_FUZZ_SECONDS, default 30) from
# its seed corpus; what it finds new is kept in the build tree. A target
# changes its working directory, so the corpus paths are absolute.
FUZZ_TARGETS="state_file rollback settings input_script cmd_server"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRMK_FUZZ=ON \
      -DBRMK_SANITIZE=address,undefined -DBRMK_BENCHMARKS=OFF
# shellcheck disable=SC2046
cmake --build build-fuzz -j "$jobs" --target $(for t in $FUZZ_TARGETS; do printf '%s_fuzz ' "$t"; done)
# The targets run side by side, as many at a time as there are jobs (each
# has its own temporary directory and port), every one for the full time.
fuzz() {
    mkdir -p "$PWD/build-fuzz/corpus/$1"
    status=0
    "./build-fuzz/tests/fuzz/${1}_fuzz" -max_total_time="${BRMK_FUZZ_SECONDS:-30}" \
        "$PWD/build-fuzz/corpus/$1" "$PWD/tests/fuzz/corpus/$1" >"build-fuzz/${1}_fuzz.log" 2>&1 || status=$?
    echo "$status" >"build-fuzz/${1}_fuzz.status"
}
# shellcheck disable=SC2086
set -- $FUZZ_TARGETS
while [ "$#" -gt 0 ]; do
    batch=; n=0
    while [ "$#" -gt 0 ] && [ "$n" -lt "$jobs" ]; do
        fuzz "$1" &
        batch="$batch $1"; n=$((n + 1))
        shift
    done
    wait
    for t in $batch; do
        if [ "$(cat "build-fuzz/${t}_fuzz.status")" != 0 ]; then
            tail -n 60 "build-fuzz/${t}_fuzz.log"
            echo "fuzz target ${t}_fuzz failed (its log: build-fuzz/${t}_fuzz.log)" >&2
            exit 1
        fi
        grep -E '^#[0-9]+[[:space:]]+DONE' "build-fuzz/${t}_fuzz.log" | sed "s/^/${t}_fuzz: /"
    done
done
echo "All tests passed."
