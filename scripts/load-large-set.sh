#!/usr/bin/env bash
# Puts the large generated account set (bench/README.md, "The large account set") into the
# local database service as an account set the programs open, by default LARGE:
#   ./scripts/load-large-set.sh [--replace] [--without-receipt-lines] [NAME]
# The set is created as bookadmin creates one (listed, owned by the administrator login), its
# content is replaced by the kept backup of the large set (generated first when missing, which
# takes minutes), the 1,000,000 receipt lines of the report benchmarks are added unless
# --without-receipt-lines is given, and the user and till logins get the rights a new set
# gives them (the backup carries none). A listed set is replaced only with --replace.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
bin=$build/bin

replace=0
receipts=1
name=LARGE
while (($#)); do
    case $1 in
    --replace) replace=1 ;;
    --without-receipt-lines) receipts=0 ;;
    -h | --help)
        sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    -*)
        echo "unknown option $1 (see --help)" >&2
        exit 2
        ;;
    *) name=$1 ;;
    esac
    shift
done
# bookadmin keeps set names in capitals.
name=${name^^}

for program in "$bin/bookadmin" "$bin/scm" "$build/bench/bench_demo"; do
    [[ -x $program ]] || {
        echo "$program is missing: build first (./scripts/build.sh)." >&2
        exit 2
    }
done

"$bin/scm" -action 1 -service postgresql
admin=${SHOPSYS_ADMIN_LOGIN:-shop_admin}
socket=$bin/DATFILE/socket
# A database name as a connection string value: in single quotes, quotes and backslashes escaped.
conninfo() {
    local value=${1//\\/\\\\}
    value=${value//\'/\\\'}
    printf "dbname='%s'" "$value"
}
admin_psql() {
    local database=$1
    shift
    psql -X -q -v ON_ERROR_STOP=1 -h "$socket" -U "$admin" -d "$(conninfo "$database")" "$@"
}

# A fresh service has no list of account sets until bookadmin makes one.
listed=0
if [[ $(admin_psql master -At -c "SELECT to_regclass('server_db') IS NOT NULL") == t ]]; then
    listed=$(admin_psql master -At -v name="$name" <<'SQL'
SELECT count(*) FROM Server_db WHERE dbname = :'name';
SQL
)
fi
if ((listed > 0)); then
    if ((!replace)); then
        echo "Account set $name exists already; run again with --replace to replace its content by the large set." >&2
        exit 1
    fi
    in_use=$(admin_psql master -At -v name="$name" <<'SQL'
SELECT count(*) FROM pg_stat_activity WHERE datname = :'name' AND pid <> pg_backend_pid();
SQL
)
    if ((in_use > 0)); then
        echo "Account set $name is in use ($in_use connections): close the programs that have it open and run again." >&2
        exit 1
    fi
fi
backup=$("$build/bench/bench_demo" --kept-backup)
if ((listed == 0)); then
    "$bin/bookadmin" --create-account-set "$name" "大数据账套"
fi
echo "Replacing the content of $name by $backup ..."
# What the set holds belongs to the administrator login; dropping it leaves the set's database
# as bookadmin made it.
admin_psql "$name" -c 'DROP OWNED BY CURRENT_USER'
jobs=$(($(nproc) > 4 ? 2 : 1))
pg_restore --no-owner --no-acl --role="$admin" --exit-on-error -j "$jobs" -h "$socket" -U "$admin" \
    -d "$(conninfo "$name")" "$backup" || {
    echo "The restore into $name failed; the set is incomplete: run again with --replace." >&2
    exit 1
}
# ANALYZE by the administrator login passes over the shared catalogues with a warning each.
export PGOPTIONS="-c client_min_messages=error"
if ((receipts)); then
    echo "Adding 1,000,000 receipt lines ..."
    "$build/bench/bench_demo" --receipt-lines-sql | admin_psql "$name" --single-transaction
else
    admin_psql "$name" -c ANALYZE
fi
"$bin/bookadmin" --grant-logins "$name"
echo "Account set $name holds the large set: open it in the back office as SYSTEM with an empty password."
