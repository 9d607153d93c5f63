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
