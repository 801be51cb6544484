#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing for building and running
# Nelko ("run") or, in addition, for its tests ("test"). Needs root (or sudo)
# only when something is missing; never asks questions, needs no terminal.
set -euo pipefail

# Building and running (libxcb and pkg-config: the executable asks the X
# server itself, before it loads the toolkit).
RUN_PACKAGES=(g++ cmake make pkgconf qt6-base-dev libxcb1-dev libcap2-bin)
# In addition for the tests, the sanitizer build and the static checks.
TEST_PACKAGES=(libgtest-dev googletest python3 xvfb x11-apps x11-utils xauth iproute2 iputils-ping fping procps
               clang clang-tidy libclang-rt-14-dev man-db dpkg-dev file)
# In addition for bench/run.sh: the tools it measures against and with.
BENCH_PACKAGES=(python3 iputils-ping fping time xvfb procps)

case "${1:-run}" in
  run) wanted=("${RUN_PACKAGES[@]}") ;;
  test) wanted=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  bench) wanted=("${RUN_PACKAGES[@]}" "${BENCH_PACKAGES[@]}") ;;
  *) echo "usage: $0 [run|test|bench]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "installed" ]]; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "Error: packages missing (${missing[*]}); run this script as root or install sudo." >&2
    exit 1
  fi
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update </dev/null
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
