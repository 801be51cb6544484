#!/usr/bin/env bash
# Installs what is missing, builds a release build and runs the monitor.
# Arguments are passed to nelko; without any it pings 127.0.0.1.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DNELKO_TESTS=OFF >/dev/null
cmake --build "$root/build-release" -j2 --target nelko

if (($# == 0)); then
  set -- 127.0.0.1
fi
exec "$root/build-release/src/app/nelko" "$@"
