#!/usr/bin/env bash
# Builds the two carried account-set backups from the one schema source:
#   empty.backup  the schema with the seed rows of a new account set
#   demo.backup   the same plus the demonstration supermarket
# Both are pg_dump custom-format files without owners or privileges, restored with
#   createdb -T template0 -E UTF8 --locale-provider=icu --icu-locale=zh-CN --locale=C.UTF-8 NAME
#   pg_restore --no-owner --no-acl -d NAME FILE
#
# usage: build-backups.sh SCHEMA.sql DEMO.sql OUT_DIR SUPERVISOR_CODE DEMO_SEED DEMO_DATE
#
# The work runs in a private cluster in a temporary folder that is stopped and
# removed at the end. On any failure both backups are removed, so a failed
# build leaves no half-made file behind.
set -euo pipefail

schema=${1:?schema script}
demo=${2:?demonstration data script}
out=${3:?output folder}
supervisor_code=${4:?supervisor pass code}
demo_seed=${5:?demonstration seed}
demo_date=${6:?demonstration date}

here=$(cd "$(dirname "$0")" && pwd)
pgcluster=$here/../../scripts/pgcluster.sh

empty_out=$out/empty.backup
demo_out=$out/demo.backup
mkdir -p "$out"
rm -f "$empty_out" "$demo_out"

work=$(mktemp -d "${TMPDIR:-/tmp}/shopsys-backups.XXXXXX")
log=$(mktemp "${TMPDIR:-/tmp}/shopsys-backups-log.XXXXXX")
step="starting the build cluster"

finish() {
    local rc=$?
    "$pgcluster" stop "$work" >/dev/null 2>&1 || true
    rm -rf "$work"
    if ((rc != 0)); then
        rm -f "$empty_out" "$demo_out" "$empty_out.part" "$demo_out.part"
        echo "Building the account-set backups failed while $step." >&2
        tail -n 30 "$log" >&2 || true
    fi
    rm -f "$log"
    exit $rc
}
trap finish EXIT
trap 'exit 130' INT TERM

FAST_UNSAFE=1 "$pgcluster" start "$work" >>"$log" 2>&1

psql=(psql -X -q -v ON_ERROR_STOP=1 -h "$work/socket" -U postgres)
create_db() {
    "${psql[@]}" -d postgres -c "CREATE DATABASE $1 TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'" >>"$log" 2>&1
}
dump_db() {
    pg_dump -h "$work/socket" -U postgres --format=custom --no-owner --no-acl --compress=9 \
        -f "$2.part" "$1" >>"$log" 2>&1
}

step="loading the schema and seed rows"
create_db shop_empty
"${psql[@]}" -d shop_empty -v supervisor_code="$supervisor_code" -f "$schema" >>"$log" 2>&1

step="generating the demonstration data"
"${psql[@]}" -d postgres -c "CREATE DATABASE shop_demo TEMPLATE shop_empty" >>"$log" 2>&1
"${psql[@]}" -d shop_demo -v seed="$demo_seed" -v scale=1 -v as_of="$demo_date" -f "$demo" >>"$log" 2>&1

step="writing the backups"
"${psql[@]}" -d shop_empty -c "VACUUM ANALYZE" >>"$log" 2>&1
"${psql[@]}" -d shop_demo -c "VACUUM ANALYZE" >>"$log" 2>&1
dump_db shop_empty "$empty_out"
dump_db shop_demo "$demo_out"
mv "$empty_out.part" "$empty_out"
mv "$demo_out.part" "$demo_out"
