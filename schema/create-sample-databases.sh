#!/usr/bin/env bash
# Creates the four sample databases in a folder with isql-fb (embedded engine):
#   BackEnd.fdb (letter B), SvrKirrel.fdb (F), Kirrel.fdb (T), Talviren.fdb (O)
# and fills them with sample data.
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
  {
    echo "CREATE DATABASE '$db' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;"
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
