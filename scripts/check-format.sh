#!/usr/bin/env bash
# Checks that the C++ sources are as clang-format (with the checked-in
# .clang-format) writes them; lists the files that are not and fails.
#   scripts/check-format.sh            every tracked .cpp and .h file
#   scripts/check-format.sh BASE       only those changed since BASE (a commit)
# Apply the format with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    echo "clang-format is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
if (($# > 0)); then
    mapfile -t files < <(git diff --name-only --diff-filter=d "$1" -- '*.cpp' '*.h')
else
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
((${#files[@]} == 0)) && exit 0
# Batches of files, four clang-formats at a time; each names the files it would change.
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
    xargs -0 -n 40 -P 4 clang-format --dry-run -Werror 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if ((${#bad[@]} > 0)); then
    echo "Not formatted (clang-format -i these):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
