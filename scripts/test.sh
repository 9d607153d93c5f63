#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh [--sanitize] [ctest arguments...]
# --sanitize builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan (or $BUILD_DIR) and runs the tests there; any finding fails its test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

sanitize=0
if [[ ${1:-} == --sanitize ]]; then
    sanitize=1
    shift
fi

"$here/scripts/install-deps.sh"
if ((sanitize)); then
    export BUILD_DIR=${BUILD_DIR:-$here/build-asan}
    export CMAKE_EXTRA_ARGS="-DSHOPSYS_SANITIZE=ON -DSHOPSYS_BENCHMARKS=OFF"
fi
build=${BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
