#!/usr/bin/env bash
# The test run's database cluster: a fresh one per run, holding the account-set
# template "acct_template" that every test clones.
#   testcluster.sh setup DIR SCHEMA.sql     start anew and load the template
#   testcluster.sh cleanup DIR              stop it and remove it
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:?}; dir=${2:?}

case "$cmd" in
    setup)
        schema=${3:?schema file}
        "$here/pgcluster.sh" stop "$dir" 2>/dev/null || true
        rm -rf "$dir"
        FAST_UNSAFE=1 "$here/pgcluster.sh" start "$dir"
        psql=(psql -X -q -v ON_ERROR_STOP=1 -h "$dir/socket" -U postgres)
        "${psql[@]}" -d postgres -c "CREATE DATABASE acct_template TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'"
        "${psql[@]}" -d acct_template -f "$schema" >/dev/null
        # The logins the programs use: one that may create databases, the back
        # office's, and the tills' (what each may do in a set: grant_logins).
        "${psql[@]}" -d postgres -c "CREATE ROLE shop_admin LOGIN CREATEDB PASSWORD 'test-admin'; CREATE ROLE shop_user LOGIN PASSWORD 'test-user'; CREATE ROLE shop_till LOGIN PASSWORD 'test-till';"
        # The list of account sets lives in "master", owned by the login that creates sets.
        "${psql[@]}" -d postgres -c "CREATE DATABASE master OWNER shop_admin TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'"
        ;;
    cleanup)
        "$here/pgcluster.sh" stop "$dir" || true
        rm -rf "$dir"
        ;;
    *) echo "unknown command: $cmd" >&2; exit 2 ;;
esac
