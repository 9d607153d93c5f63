#!/usr/bin/env bash
# Installs what is missing, builds, starts the local database service beside the
# programs (through scm) and makes sure an account set exists; with a program
# name, then opens it:   ./scripts/run.sh [bookadmin|server|cashdesk]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
program=${1:-}

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"

bin=$build/bin
"$bin/scm" -action 1 -service postgresql
# A demonstration account set when none is listed.
"$bin/bookadmin" --create-account-set DEMO 演示账套 --demo --if-none

if [[ -n "$program" ]]; then
    [[ -x "$bin/$program" ]] || { echo "no program $program in $bin" >&2; exit 2; }
    cd "$bin"
    exec "./$program"
fi
