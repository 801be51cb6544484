#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every
# test (unit and end-to-end) through CTest, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the static checks
# and fuzz runs when they exist. Every stage runs even when an earlier one
# failed, so that one run shows all failures; the exit code is non-zero if
# any stage failed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=2
failed=()

bash "$root/scripts/install-deps.sh" test

# Runs one stage in a subshell that stops at its first failing command
# (not inside "if", where bash would ignore set -e).
stage() {
  local name=$1 status
  shift
  echo "== $name"
  set +e
  (set -euo pipefail; "$@")
  status=$?
  set -e
  if ((status != 0)); then
    failed+=("$name")
  fi
}

all_tests() {
  cmake -S "$root" -B "$root/build-ci" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNELKO_WERROR=ON
  cmake --build "$root/build-ci" -j"$jobs"
  cd "$root/build-ci"
  ctest --output-on-failure </dev/null
}

sanitized_unit_tests() {
  cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DNELKO_SANITIZE=ON -DNELKO_WERROR=ON
  cmake --build "$root/build-asan" -j"$jobs"
  cd "$root/build-asan"
  ctest --output-on-failure -E '^e2e\.' </dev/null
}

stage "build-ci: -Werror build, all tests" all_tests
stage "build-asan: sanitizer build, unit tests" sanitized_unit_tests
for step in tidy fuzz; do
  if [[ -f "$root/scripts/$step.sh" ]]; then
    stage "scripts/$step.sh" bash "$root/scripts/$step.sh"
  fi
done

if ((${#failed[@]} > 0)); then
  printf '== FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "== All tests passed"
