#!/usr/bin/env bash
# Installs what is missing, builds, starts the local database service beside the
# programs and makes sure an account set exists.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"

service=$build/bin/DATFILE
"$here/scripts/pgcluster.sh" start "$service"
psql=(psql -X -q -v ON_ERROR_STOP=1 -h "$service/socket" -U postgres)
if ! "${psql[@]}" -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = 'DEMO'" | grep -q 1; then
    "${psql[@]}" -d postgres -c "CREATE DATABASE \"DEMO\" TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'"
    "${psql[@]}" -d DEMO -f "$build/database/accountset.sql" >/dev/null
    echo "Account set DEMO created."
fi
echo "The local database service runs in $service (socket $service/socket)."

# ---- cashdesk: `./scripts/run.sh cashdesk` opens the till against the DEMO account set ----
# A till opened this way gets a Link.ini naming the local service and DEMO (kept
# once written), and its printer ports write into build/bin/printer/ unless
# SHOPSYS_PORT_MAP is set already (e.g. SHOPSYS_PORT_MAP="COM1=/dev/ttyUSB0").
if [ "${1:-}" = cashdesk ]; then
    bin=$build/bin
    if [ ! -f "$bin/Link.ini" ]; then
        (umask 077; printf '[POS]\r\nSERVER NAME=127.0.0.1\r\nUSER NAME=sa\r\nPASSWORD=\r\n[SERVER]\r\nDATABASE NAME=DEMO\r\nSERVER NAME=.\r\nUSER NAME=postgres\r\nPASSWORD=\r\n' > "$bin/Link.ini")
    fi
    if [ -z "${SHOPSYS_PORT_MAP:-}" ]; then
        mkdir -p "$bin/printer"
        map=""
        for port in COM1 COM2 COM3 COM4 LPT1 LPT2; do map="$map$port=$bin/printer/$port.out;"; done
        export SHOPSYS_PORT_MAP=$map
    fi
    echo "Till: cashier 001 or 002 with an empty password; receipts go to ${SHOPSYS_PORT_MAP%%;*}."
    exec "$bin/cashdesk"
fi
# ---- end of cashdesk ----
