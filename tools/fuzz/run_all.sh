#!/usr/bin/env bash
# Builds every fuzzer (clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz and runs each for SECONDS, KORV_FUZZ_JOBS at a time (2 unless told; one process each,
# at a low priority, since the machine is shared). Corpora grow in build-fuzz/fuzz/corpus/<target>,
# seeded from tools/fuzz_<target>/seeds and from the sample data the build made; findings go to
# build-fuzz/fuzz/findings/<target>. Prints one line per target: the seconds it ran, its runs, its
# coverage (cov: edges, ft: features) and corpus at the end, and the findings of this run.
#
#   [KORV_FUZZ_JOBS=N] tools/fuzz/run_all.sh SECONDS [TARGET...]
#
# An input that finds a fault, once the fault is mended, belongs in tools/fuzz_<target>/regressions/
# (the test build replays it).
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:?usage: tools/fuzz/run_all.sh SECONDS [TARGET...]}
shift
build=${KORV_FUZZ_BUILD:-build-fuzz}
work=$build/fuzz
jobs=${KORV_FUZZ_JOBS:-2}

# The data tools run sanitised too while the build makes the sample data.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_FUZZ=ON \
    -DKORV_TESTS=OFF -DKORV_BENCH=OFF >/dev/null
nice -n 10 cmake --build "$build" -j4 --target fuzzers gamedata

if (($# > 0)); then
    targets=("$@")
else
    targets=()
    for dir in tools/fuzz_*/; do
        targets+=("$(basename "$dir" | sed 's/^fuzz_//')")
    done
fi

# The sample files each target starts from, as globs under the build's gamedata.
gamedata_seeds() {
    case $1 in
        asm) echo "GameData/Script/compiled/*.asm" ;;
        lang) echo "eng.lang eng.lang.code" ;;
        picture) echo "GameData/Avatar/c_*.pic cursors/*.pic smoke1.png *.dds" ;;
        dds) echo "*.dds" ;;
        wav) echo "sound/*.wav music/*.wav" ;;
        effect) echo "system/*.fx" ;;
        tutorial) echo "tutorial_eng.txt" ;;
        xfile) echo "GameData/Cities/*/Res/*.res" ;;
        gfx) echo "GameData/Cities/*/*.dms GameData/Cities/*/*.lgt GameData/Cities/*/*.par GameData/Cities/*/Terrain/*.map" ;;
        font) echo "Font/*.font Cursors.cif" ;;
        act) echo "GameData/Cities/Tutorial.act" ;;
        city) echo "GameData/Cities/Tutorial.city" ;;
        media) echo "music/* GameData/Movie/*" ;;
        *) echo "" ;;
    esac
}

run_target() {
    local name=$1 seconds=$2 build=$3 work=$4
    local corpus=$work/corpus/$name findings=$work/findings/$name log=$work/logs/$name.log
    mkdir -p "$corpus" "$findings" "$work/logs"
    local seeds=()
    [[ -d tools/fuzz_$name/seeds ]] && seeds+=("tools/fuzz_$name/seeds")
    [[ -d tools/fuzz_$name/regressions ]] && seeds+=("tools/fuzz_$name/regressions")
    # The script sources of the sample data (read recursively) are the compiler's seeds.
    [[ $name == compiler ]] && seeds+=(data/scripts)
    # Large generated seeds are copied from the build's sample data rather than kept in the tree.
    local pattern file
    for pattern in $(gamedata_seeds "$name"); do
        for file in "$build"/gamedata/$pattern; do
            [[ -f $file ]] && cp -n "$file" "$corpus/" 2>/dev/null || true
        done
    done
    local dict=()
    [[ -f tools/fuzz_$name/$name.dict ]] && dict=("-dict=tools/fuzz_$name/$name.dict")
    # Findings older than this run are not this run's.
    touch "$work/logs/$name.start"
    local start=$SECONDS
    nice -n 10 "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1 || true
    echo $((SECONDS - start)) >"$work/logs/$name.seconds"
}
export -f run_target gamedata_seeds

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$build" "$work"

# One line per target from the fuzzer's final statistics and its last status line.
printf '%-10s %8s %12s %8s %8s %8s  %s\n' target seconds runs cov ft corpus findings
for name in "${targets[@]}"; do
    log=$work/logs/$name.log
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*$' || true)
    ft=$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*$' || true)
    corp=$(grep -o 'corp: [0-9]*' <<<"$last" | grep -o '[0-9]*$' || true)
    ran=$(cat "$work/logs/$name.seconds" 2>/dev/null || true)
    found=$(find "$work/findings/$name" -type f -newer "$work/logs/$name.start" -printf '%f ' 2>/dev/null || true)
    printf '%-10s %8s %12s %8s %8s %8s  %s\n' "$name" "${ran:-?}" "${runs:-?}" "${cov:-?}" "${ft:-?}" \
        "${corp:-?}" "${found:-none}"
done
