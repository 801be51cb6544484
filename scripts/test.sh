#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every
# test (unit and end-to-end) through CTest, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the static checks
# and fuzz runs when they exist. Ends non-zero on the first failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=2

bash "$root/scripts/install-deps.sh" test

echo "== Build with -Werror (build-ci) and all tests"
cmake -S "$root" -B "$root/build-ci" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNELKO_WERROR=ON
cmake --build "$root/build-ci" -j"$jobs"
(cd "$root/build-ci" && ctest --output-on-failure </dev/null)

echo "== Sanitizer build (build-asan) and unit tests"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DNELKO_SANITIZE=ON -DNELKO_WERROR=ON
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && ctest --output-on-failure -E '^e2e\.' </dev/null)

for step in tidy fuzz; do
  if [[ -f "$root/scripts/$step.sh" ]]; then
    echo "== scripts/$step.sh"
    bash "$root/scripts/$step.sh"
  fi
done
echo "== All tests passed"
