#!/usr/bin/env bash
# Creates the four sample databases in a folder with isql-fb (embedded engine):
#   BackEnd.fdb (letter B), SvrKirrel.fdb (F), Kirrel.fdb (T), Talviren.fdb (O)
# and fills them with sample data: every exported table gets rows, including
# NULLs, "|", quotes, Windows-1252 letters, multi-line blobs and month-end dates.
# STOCK_ROWS scales the stock master and the stock and document tables;
# SALES_PER_TERMINAL is the POS day's transactions per terminal (at least ten);
# SALES_DATE is the business day the documents and the POS day fall on (today).
# Usage: schema/create-sample-databases.sh [--empty] [--only NAME,...] FOLDER [STOCK_ROWS] [SALES_PER_TERMINAL] [SALES_DATE MM/DD/YYYY]
#   --empty      tables only, no sample rows
#   --only       just these of the four (names without .fdb, e.g. --only BackEnd,Kirrel)
# The databases are created side by side; existing database files of those names are replaced.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
EMPTY=0
ONLY="BackEnd,SvrKirrel,Kirrel,Talviren"
while [ $# -gt 0 ]; do
  case "$1" in
    --empty) EMPTY=1; shift ;;
    --only) ONLY="${2:?--only needs a list of names}"; shift 2 ;;
    *) break ;;
  esac
done
FOLDER="${1:?usage: $0 [--empty] [--only NAME,...] FOLDER [STOCK_ROWS] [SALES_PER_TERMINAL] [SALES_DATE]}"
STOCK_ROWS="${2:-200}"
SALES_PER_TERMINAL="${3:-20}"
SALES_DATE="${4:-$(date +%m/%d/%Y)}"
mkdir -p "$FOLDER"
FOLDER="$(cd "$FOLDER" && pwd)"

fill() { # schema seed database-file
  local db="$FOLDER/$3"
  rm -f "$db"
  # Created first and switched to asynchronous writes, so that filling it does not
  # wait for the disk after every page (sample data, not worth the safety).
  echo "CREATE DATABASE '$db' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;" | isql-fb -q -bail -u SYSDBA
  gfix -write async -user SYSDBA "$db"
  {
    echo "CONNECT '$db';"
    cat "$HERE/$1"
    if [ "$EMPTY" = 0 ]; then
      sed -e "s|{{STOCK_ROWS}}|$STOCK_ROWS|g" \
          -e "s|{{SALES_PER_TERMINAL}}|$SALES_PER_TERMINAL|g" \
          -e "s|{{SALES_DATE}}|$SALES_DATE|g" "$HERE/$2"
    fi
  } | isql-fb -q -bail -ch UTF8 -u SYSDBA
  echo "created $db"
}

pids=()
for name in ${ONLY//,/ }; do
  case "$name" in
    BackEnd) fill backoffice.sql seed-backoffice.sql BackEnd.fdb & ;;
    SvrKirrel) fill pos.sql seed-pos.sql SvrKirrel.fdb & ;;
    Kirrel) fill pos.sql seed-pos.sql Kirrel.fdb & ;;
    Talviren) fill online.sql seed-online.sql Talviren.fdb & ;;
    *) echo "unknown database \"$name\" (BackEnd, SvrKirrel, Kirrel, Talviren)" >&2; exit 2 ;;
  esac
  pids+=($!)
done
# Every database must have been made; one failure fails the whole.
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit "$status"
