#!/usr/bin/env bash
# Builds the benchmark in release and prints, per program, the engine's time, Lua's time, their
# ratio, and the geometric mean of the ratios.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORV_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_vm_vs_lua -j "${JOBS:-6}" >/dev/null
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$build/bin/bench_vm_vs_lua" --benchmark_format=json --benchmark_min_time="${MIN_TIME:-0.5}" >"$json" 2>/dev/null
python3 - "$json" <<'PY'
import json, math, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
times = {}
for r in runs:
    if r.get("error_occurred"):
        print("error:", r["name"], r.get("error_message")); sys.exit(1)
    engine, index = r["name"].split("/")[:2]
    times.setdefault(int(index), {})[engine] = (r["label"], r["real_time"], r["time_unit"])
print(f"{'program':10} {'vesk':>12} {'lua':>12} {'ratio':>7}")
ratios = []
for index in sorted(times):
    label, vesk, unit = times[index]["BM_Vesk"]
    _, lua, _ = times[index]["BM_Lua"]
    ratios.append(vesk / lua)
    print(f"{label:10} {vesk:10.1f}{unit:>2} {lua:10.1f}{unit:>2} {vesk / lua:7.2f}")
print(f"{'geomean':10} {'':>12} {'':>12} {math.exp(sum(map(math.log, ratios)) / len(ratios)):7.2f}")
PY
