#!/bin/bash
# clang-tidy over the sources in src/ with the checks of .clang-tidy.
# Fails on any finding.
#   scripts/tidy.sh [build dir]   (default: build-tidy; configured if needed)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-tidy}
jobs=${NELKO_JOBS:-2}

if ! command -v clang-tidy >/dev/null; then
    echo "tidy.sh: clang-tidy not found; install it: apt-get install clang-tidy" >&2
    exit 1
fi

if [[ ! -f $build/compile_commands.json ]]; then
    cmake -S "$root" -B "$build" -DNELKO_TESTS=OFF >/dev/null
fi
# The Qt meta-object code must exist before the window sources can be parsed.
mapfile -t autogen < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(.*_autogen\)$/\1/p')
if ((${#autogen[@]})); then
    cmake --build "$build" -j"$jobs" --target "${autogen[@]}" >/dev/null
fi

# Only the project's own sources: no tests, no generated code.
mapfile -t sources < <(python3 - "$build/compile_commands.json" "$root/src/" <<'PY'
import json, os, sys
db, src = sys.argv[1], sys.argv[2]
files = {os.path.normpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(db))}
print("\n".join(sorted(f for f in files if f.startswith(src) and f.endswith(".cpp"))))
PY
)
if ((${#sources[@]} == 0)); then
    echo "tidy.sh: no sources of src/ in $build/compile_commands.json" >&2
    exit 1
fi
echo "tidy.sh: ${#sources[@]} files of src/"

# One clang-tidy per file, two at a time; a file's findings are printed
# together, and only when it has any.
status=0
printf '%s\0' "${sources[@]}" | xargs -0 -P "$jobs" -n 1 bash -c '
    out=$(clang-tidy -p "$0" --quiet --use-color=false "$1" 2>&1) && exit 0
    printf "%s\n" "$out" | grep -v -e "^[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated" \
        -e "^Suppressed [0-9]* warnings" -e "^Use -header-filter"
    exit 1' "$build" || status=1

if ((status != 0)); then
    echo "tidy.sh: clang-tidy found problems (above); fix them or, for a check that is wrong here, say why in .clang-tidy" >&2
    exit 1
fi
echo "tidy.sh: clean"
