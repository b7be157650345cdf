#!/usr/bin/env bash
# Creates the four sample databases in a folder with isql-fb (embedded engine):
#   BackEnd.fdb (letter B), SvrKirrel.fdb (F), Kirrel.fdb (T), Talviren.fdb (O)
# and fills them with sample data: every exported table gets rows, including
# NULLs, "|", quotes, Windows-1252 letters, multi-line blobs and month-end dates.
# STOCK_ROWS scales the stock master and the stock and document tables;
# SALES_PER_TERMINAL is the POS day's transactions per terminal (at least ten);
# SALES_DATE is the business day the documents and the POS day fall on (today).
# Usage: schema/create-sample-databases.sh FOLDER [STOCK_ROWS] [SALES_PER_TERMINAL] [SALES_DATE MM/DD/YYYY]
# Existing database files in FOLDER are replaced.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
FOLDER="${1:?usage: $0 FOLDER [STOCK_ROWS] [SALES_PER_TERMINAL] [SALES_DATE]}"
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
    sed -e "s|{{STOCK_ROWS}}|$STOCK_ROWS|g" \
        -e "s|{{SALES_PER_TERMINAL}}|$SALES_PER_TERMINAL|g" \
        -e "s|{{SALES_DATE}}|$SALES_DATE|g" "$HERE/$2"
  } | isql-fb -q -bail -ch UTF8 -u SYSDBA
  echo "created $db"
}

fill backoffice.sql seed-backoffice.sql BackEnd.fdb
fill pos.sql seed-pos.sql SvrKirrel.fdb
fill pos.sql seed-pos.sql Kirrel.fdb
fill online.sql seed-online.sql Talviren.fdb
