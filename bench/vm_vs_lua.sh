#!/usr/bin/env bash
# Builds the benchmark in release and prints, per program (compiled from bench/scripts, then the
# hand-written assembly), the engine's and Lua's min and median time over ROUNDS interleaved
# runs, their ratios, and the geometric means of the ratios.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORV_TESTS=OFF -DKORV_BENCH=ON >/dev/null
cmake --build "$build" --target bench_vm_vs_lua -j "${JOBS:-4}" >/dev/null
"$build/bin/bench_vm_vs_lua" "${ROUNDS:-7}"
