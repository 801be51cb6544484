#!/bin/sh
# Datagrams per second of the UDP throughput test on loopback (-z 0 -w 1000,
# one loop of 3 s, 32-byte datagrams) next to a minimal stop-and-wait loop
# in C, measured in the same run.
#
# usage: bench/udp_rate.sh [build directory (build-bench)] [port (28400)]
# The build directory must hold nelko and the benchmarks, for example:
#   cmake -S . -B build-bench -DNELKO_BENCH=ON && cmake --build build-bench --target nelko udp_stop_and_wait_bench
set -eu
build=${1:-build-bench}
port=${2:-28400}
length=32
seconds=3
nelko=$build/src/app/nelko
reference=$build/bench/udp_stop_and_wait_bench
for program in "$nelko" "$reference"; do
    [ -x "$program" ] || { echo "missing $program: build it first (see the head of $0)" >&2; exit 1; }
done

out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$nelko" -p "$port" -r 127.0.0.1 >/dev/null </dev/null &
receiver=$!
sleep 0.5
"$nelko" -z 0 -w 1000 -T "$seconds" -n 1 -l "$length" -p "$port" -c 127.0.0.1 </dev/null >"$out"
# The transmitter's end datagram ends the receiver; give it a moment, then make sure.
sleep 0.5
kill "$receiver" 2>/dev/null || true
wait "$receiver" 2>/dev/null || true

# "Transfer time:<ms>ms    <rate> KByte/s": datagrams/s = rate * 1024 / length.
awk -v bytes="$length" '/Transfer time:/ {
    sub(/.*Transfer time:/, ""); ms = $1 + 0; rate = $2; unit = $3
    per_second = (unit == "KByte/s") ? rate * 1024 / bytes : rate / bytes
    printf "nelko -c: %s %s over %d ms = %.0f datagrams/s\n", rate, unit, ms, per_second
}' "$out"
"$reference" "$seconds" "$length"
