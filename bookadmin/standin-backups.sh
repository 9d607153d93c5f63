#!/usr/bin/env bash
# Stand-in carried backups until database/ builds them: the account-set schema
# as the empty backup, and the same plus one marker row as the demonstration.
# usage: standin-backups.sh SCHEMA.sql OUT_DIR
set -euo pipefail
schema=${1:?schema}; out=${2:?out}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/shopsys-standin.XXXXXX")
trap '"$here/scripts/pgcluster.sh" stop "$work" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
[[ $(id -u) -eq 0 ]] && chown postgres "$work"
FAST_UNSAFE=1 "$here/scripts/pgcluster.sh" start "$work" >/dev/null
psql=(psql -X -q -v ON_ERROR_STOP=1 -h "$work/socket" -U postgres)
mkdir -p "$out"
for kind in empty demo; do
    "${psql[@]}" -d postgres -c "CREATE DATABASE $kind TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'"
    "${psql[@]}" -d "$kind" -f "$schema" >/dev/null
done
"${psql[@]}" -d demo -c "CREATE TABLE standin_demo (n integer); INSERT INTO standin_demo VALUES (1)"
for kind in empty demo; do
    pg_dump -h "$work/socket" -U postgres --format=custom --no-owner --no-acl -f "$out/$kind.backup" "$kind"
done
