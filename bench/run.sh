#!/bin/bash
# All benchmarks in one run: builds a Release build into build-bench, then
# measures on loopback only and prints the tables. Needs root (raw sockets).
#   bench/run.sh            Not part of the tests: figures depend on the machine.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${NELKO_BENCH_BUILD:-$root/build-bench}
jobs=${NELKO_JOBS:-2}

if [[ $(id -u) -ne 0 ]]; then
    echo "bench/run.sh: run as root: nelko, ping and the first-request listener need raw ICMP sockets" >&2
    exit 1
fi

bash "$root/scripts/install-deps.sh" bench

echo "== Release build ($build)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DNELKO_BENCH=ON -DNELKO_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" >"$build/build.log" 2>&1 || {
    tail -n 30 "$build/build.log" >&2
    echo "bench/run.sh: build failed (log: $build/build.log)" >&2
    exit 1
}

echo "== nelko against ping and fping on 127.0.0.1"
python3 "$root/bench/compare.py" "$build"

if [[ -x $build/bench/iplist_bench ]]; then
    echo
    echo "== IP list: reading an 8192-entry list and writing its DNS cache file (in process)"
    "$build/bench/iplist_bench"
fi

if [[ -f $root/bench/udp_rate.sh ]]; then
    echo
    echo "== UDP throughput test on 127.0.0.1"
    sh "$root/bench/udp_rate.sh" "$build"
fi
