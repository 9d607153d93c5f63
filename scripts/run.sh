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
service=$bin/DATFILE
"$bin/scm" -action 1 -service postgresql
# Account sets made by an earlier build are upgraded in place, as bookadmin does at start.
"$bin/bookadmin" --upgrade-account-sets || echo "Not every account set could be upgraded (see above)." >&2
# A demonstration account set when none is listed, made as bookadmin makes one.
"$bin/bookadmin" --create-account-set DEMO 演示账套 --demo --if-none \
    || echo "No demonstration account set was created (see above)." >&2
echo "The local database service runs in $service (socket $service/socket)."

# ---- cashdesk: `./scripts/run.sh cashdesk` opens the till against the DEMO account set ----
# A till opened this way gets a Link.ini naming the local service and DEMO (kept
# once written), and its printer ports write into build/bin/printer/ unless
# SHOPSYS_PORT_MAP is set already (e.g. SHOPSYS_PORT_MAP="COM1=/dev/ttyUSB0").
if [ "$program" = cashdesk ]; then
    if [ ! -f "$bin/Link.ini" ]; then
        (umask 077; printf '[POS]\r\nSERVER NAME=127.0.0.1\r\nUSER NAME=sa\r\nPASSWORD=\r\n[SERVER]\r\nDATABASE NAME=DEMO\r\nSERVER NAME=.\r\nUSER NAME=shop_till\r\nPASSWORD=\r\n' > "$bin/Link.ini")
    fi
    if [ -z "${SHOPSYS_PORT_MAP:-}" ]; then
        mkdir -p "$bin/printer"
        map=""
        for port in COM1 COM2 COM3 COM4 LPT1 LPT2; do map="$map$port=$bin/printer/$port.out;"; done
        export SHOPSYS_PORT_MAP=$map
    fi
    # The demonstration's till sells at once: the first time, cashdesk itself takes DEMO's store and
    # the sale number of its till id (as 初始设置 does) and runs one 数据传送 (goods, cashiers, payment
    # methods, pass code). A till set up already, or by hand, is left as it is.
    if grep -qE '^DATABASE NAME=DEMO\s*$' "$bin/Link.ini"; then
        "$bin/cashdesk" --prepare-till \
            || echo "The till was not prepared (see above): take DEMO's store in 系统 > 初始设置 and run 系统 > 数据传送." >&2
    fi
    echo "Till: cashier 001 or 002 with an empty password; receipts go to ${SHOPSYS_PORT_MAP%%;*}."
    echo "Sales go up to the account set at 系统 > 数据传送. Discounts, returns and the shift report ask for the"
    echo "supervisor pass code (DEMO's is the build setting SHOPSYS_SUPERVISOR_CODE, 8888 unless set otherwise)."
    exec "$bin/cashdesk"
fi
# ---- end of cashdesk ----

# Any other program opens from its folder (bookadmin writes QMV.DAT beside itself).
if [[ -n "$program" ]]; then
    [[ -x "$bin/$program" ]] || { echo "no program $program in $bin" >&2; exit 2; }
    cd "$bin"
    exec "./$program"
fi

# ---- server: with no program named, the back office opens on the listed account sets ----
# Choose DEMO (演示账套) and log in as SYSTEM with an empty password.
if [[ -z "$program" ]]; then
    if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]]; then
        echo "No display: open the back office later with $bin/server (DEMO, SYSTEM, empty password)."
        exit 0
    fi
    echo "Back office: choose DEMO and log in as SYSTEM with an empty password."
    cd "$bin"
    exec ./server
fi
# ---- end of server ----
