#!/bin/bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time over a copy of
# its checked-in seed corpus. Fails on any crash, leak, sanitizer finding or
# broken property.
#   scripts/fuzz.sh [seconds per target]   (default 20, or NELKO_FUZZ_SECONDS)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${NELKO_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-${NELKO_FUZZ_SECONDS:-20}}
jobs=${NELKO_JOBS:-2}
targets=(fuzz_ip_list fuzz_options fuzz_datagram)

for tool in clang clang++; do
    if ! command -v $tool >/dev/null; then
        echo "fuzz.sh: $tool not found; install clang and libclang-rt-14-dev" >&2
        exit 1
    fi
done

# The sanitizers for everything; libFuzzer's coverage hooks for the libraries,
# its main only for the targets (fuzz/CMakeLists.txt).
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNELKO_FUZZ=ON -DNELKO_TESTS=OFF -DNELKO_SANITIZE=ON -DNELKO_WERROR=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]}" >"$build/build.log" 2>&1 || {
    tail -n 40 "$build/build.log" >&2
    echo "fuzz.sh: building the fuzz targets failed (log: $build/build.log)" >&2
    exit 1
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"

failed=0
for target in "${targets[@]}"; do
    name=${target#fuzz_}
    # New inputs go into the copy; the checked-in corpus stays as it is.
    cp -r "$root/fuzz/corpus/$name" "$work/$name"
    log=$build/$target.log
    # -close_fd_mask=2 drops the messages of the code under test (the list
    # reader's debug lines would fill gigabytes); libFuzzer keeps its own
    # output and the sanitizer reports.
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -close_fd_mask=2 \
        -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
        "$work/$name" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz.sh: $target: ${runs:-?} runs in ${seconds}s, no crash"
    else
        failed=1
        grep -v '^#[0-9]' "$log" | tail -n 40 >&2
        echo "fuzz.sh: $target found a crash (log: $log; input: $build/artifacts/$target-*)." >&2
        echo "  Reproduce with: $build/fuzz/$target <input>; keep it fixed with a unit test." >&2
    fi
done
exit $failed
