#!/usr/bin/env bash
# A two-site exchange on embedded Firebird, laid out in a demo folder:
#   store/   a store (default mode): task "Send sales" sends the day's POS summary
#            of store S001, terminal T01, and the store, department, category and
#            payment masters, at once and then every minute; the store keeps
#            selling (a few sales added to its POS database every minute);
#   centre/  the centre: "vantreo" (default mode) receives them at once and then
#            every minute into the centre's on-line sales and back-office
#            databases; "talviren" (on-line sales mode, same folder) shows them
#            on its sales monitor when a display is there. The receiver also
#            serves the takings in a browser on 127.0.0.1 (address and a
#            throwaway login printed at its start).
# The data files travel through an FTPS server started here on 127.0.0.1 (free
# port, throwaway password, a throwaway certificate whose fingerprint the sites
# pin), through the same server in plain FTP with --plain-ftp, or through a
# shared folder with --folder.
# Every start builds the demo afresh: the store's databases seeded for today,
# the centre's empty. Ctrl+C stops everything the script started.
#
# Usage: scripts/demo.sh [--folder | --plain-ftp] [--once] [--headless] [--build-dir DIR] [--dir DEMO_DIR]
#   --folder     send through the folder DEMO_DIR/shared instead of FTPS
#   --plain-ftp  send through FTP without TLS
#   --once       one exchange headless (each site's task run once), then check that
#                the centre has the store's OL_SALES row and master rows, that a second
#                exchange after a few more sales raises the centre's takings, and that
#                the centre's web view answers with them: status 0 only then
#   --headless   no windows even where there is a display
#   --build-dir  the build folder holding vantreo (default build-run)
#   --dir        the demo folder (default BUILD_DIR/demo)
set -euo pipefail
HERE="$(cd "$(dirname "$0")/.." && pwd)"

BUILD_DIR=build-run
DEMO=
TRANSPORT=ftp
TLS=1
ONCE=0
HEADLESS=0
while [ $# -gt 0 ]; do
  case "$1" in
    --folder) TRANSPORT=folder; shift ;;
    --plain-ftp) TRANSPORT=ftp; TLS=0; shift ;;
    --once) ONCE=1; shift ;;
    --headless) HEADLESS=1; shift ;;
    --build-dir) BUILD_DIR="${2:?--build-dir needs a folder}"; shift 2 ;;
    --dir) DEMO="${2:?--dir needs a folder}"; shift 2 ;;
    -*) echo "unknown option $1 (see the top of $0)" >&2; exit 2 ;;
    # The earlier form: the build folder as the only argument.
    *) BUILD_DIR="$1"; shift ;;
  esac
done
BINARY="$(realpath "$BUILD_DIR/vantreo")"
[ -x "$BINARY" ] || { echo "no built program at $BUILD_DIR/vantreo" >&2; exit 2; }
DEMO="${DEMO:-$BUILD_DIR/demo}"
mkdir -p "$DEMO"
DEMO="$(cd "$DEMO" && pwd)"
STORE="$DEMO/store"
CENTRE="$DEMO/centre"
# Masters the store sends in mode A and the centre must then hold alike.
MASTERS="MAS_STORE_ZON MAS_STORE_REGION MAS_STORE_AREA MAS_STORE_GROUP MAS_STORE MAS_STORE_TERMINAL
         MAS_GROUP MAS_DEPARTMENT MAS_SUB_DEPARTMENT MAS_CATEGORY MAS_PAYMENT"

# --- processes this script started, each in a process group of its own -----
PIDS=()
SLEEP_PID=
start() { # log-file command...
  local log="$1"
  shift
  setsid "$@" >>"$log" 2>&1 </dev/null &
  PIDS+=("$!")
}
stop_all() {
  trap - INT TERM EXIT
  [ -z "$SLEEP_PID" ] || kill "$SLEEP_PID" 2>/dev/null || true
  local pid deadline=$((SECONDS + 30))
  for pid in "${PIDS[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  # A run in progress ends at its next safe point; after 30 s the rest is killed.
  for pid in "${PIDS[@]}"; do
    while kill -0 -- "-$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  PIDS=()
}
trap 'stop_all' EXIT
trap 'echo; echo "Stopping the demo..."; stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM

# --- Firebird: every process of the demo shares the database files ----------
# The embedded engine locks a database for one process in its default mode;
# SuperClassic lets the sites, the sales monitor and isql-fb open the same files
# at once. The library's root folder holds that setting and what the library
# looks for beside it: the message file and the character set module (copied:
# the engine refuses a module whose real path differs from the one it loaded).
setup_firebird() {
  local install fb="$DEMO/firebird"
  install=
  for install in /usr/lib/*-linux-gnu/firebird/3.0; do [ -f "$install/firebird.msg" ] && break; done
  [ -f "$install/firebird.msg" ] || { echo "Firebird 3 is not installed (scripts/install-deps.sh)" >&2; exit 2; }
  mkdir -p "$fb/intl" "$fb/lock" "$fb/tmp"
  ln -sfn "$install/firebird.msg" "$fb/firebird.msg"
  cp "$install/intl/libfbintl.so" "$fb/intl/libfbintl.so"
  printf 'ServerMode = SuperClassic\n' >"$fb/firebird.conf"
  export FIREBIRD="$fb" FIREBIRD_LOCK="$fb/lock" FIREBIRD_TMP="$fb/tmp"
}

# --- the layout ---------------------------------------------------------------
# Only a folder this script made (or an empty one) is reused, and only what it
# makes there is removed.
clear_folder() {
  if [ -e "$DEMO/.vantreo-demo" ]; then
    :
  elif [ -f "$DEMO/vantreo.ini" ] && grep -qx 'Application_Name=Vantreo Demo' "$DEMO/vantreo.ini"; then
    rm -rf "${DEMO:?}"/{db,outbox,inbox,Data,Log,vantreo,vantreo.ini} # the earlier one-site demo
  elif [ -n "$(ls -A "$DEMO")" ]; then
    echo "$DEMO holds other files; choose an empty folder with --dir" >&2
    exit 2
  fi
  rm -rf "${DEMO:?}"/{store,centre,ftp,ftp-tls,shared,firebird,ftp.port,ftp-server.log}
  touch "$DEMO/.vantreo-demo"
}

lay_out() {
  clear_folder
  setup_firebird
  mkdir -p "$STORE/db" "$STORE/Data/Task0001" "$CENTRE/db" "$CENTRE/Data/Task0001"
  ln -s "$BINARY" "$STORE/vantreo"
  ln -s "$BINARY" "$CENTRE/vantreo"
  ln -s "$BINARY" "$CENTRE/talviren"
  echo "Creating the databases (store: seeded for today; centre: empty)..."
  "$HERE/schema/create-sample-databases.sh" --only BackEnd,Kirrel "$STORE/db" 40 10 >/dev/null &
  local store_pid=$!
  "$HERE/schema/create-sample-databases.sh" --empty --only BackEnd,Talviren "$CENTRE/db" >/dev/null
  wait "$store_pid"
}

# The stored FTP site entry; the password reaches the program on standard input only.
ftp_entry() { # working-directory flag
  local enciphered
  if ! enciphered="$(printf '%s\n' "$FTP_PASSWORD" | "$BINARY" --encipher-password ftp)" || [ -z "$enciphered" ]; then
    echo "cannot encipher the FTP password" >&2
    return 1
  fi
  printf '*T*->127.0.0.1->%s->%s->%s->%s->%s->T' "$FTP_PORT" "$FTP_USER" "$enciphered" "$1" "$2"
  # FTPS, the server's certificate pinned by its fingerprint (it is self-signed).
  [ "$TLS" = 0 ] || printf -- '->FTPS->%s->->' "$FTP_FINGERPRINT"
}

# A throwaway self-signed certificate for the demo's FTPS server.
make_certificate() {
  local tls="$DEMO/ftp-tls"
  mkdir -p "$tls"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 -subj /CN=127.0.0.1 \
    -keyout "$tls/key.pem" -out "$tls/cert.pem" 2>/dev/null ||
    { echo "cannot make the demo's certificate (openssl)" >&2; exit 1; }
  FTP_FINGERPRINT="$(openssl x509 -noout -fingerprint -sha256 -in "$tls/cert.pem" | sed 's/^.*=//')"
}

start_ftp_server() {
  FTP_USER=demo
  FTP_PASSWORD="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
  mkdir -p "$DEMO/ftp/sales"
  local tls=()
  if [ "$TLS" = 1 ]; then
    make_certificate
    tls=("$DEMO/ftp-tls/cert.pem" "$DEMO/ftp-tls/key.pem")
  fi
  # pyftpdlib comes with the system interpreter, whatever python3 is first on PATH.
  DEMO_FTP_USER="$FTP_USER" DEMO_FTP_PASSWORD="$FTP_PASSWORD" \
    start "$DEMO/ftp-server.log" /usr/bin/python3 "$HERE/scripts/demo-ftp-server.py" "$DEMO/ftp" "$DEMO/ftp.port" \
    "${tls[@]}"
  local waited
  for ((waited = 0; waited < 300; waited++)); do
    [ -s "$DEMO/ftp.port" ] && break
    kill -0 "${PIDS[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$DEMO/ftp.port" ] || { echo "the FTP server did not start:" >&2; cat "$DEMO/ftp-server.log" >&2; exit 1; }
  FTP_PORT="$(cat "$DEMO/ftp.port")"
}

write_settings() { # send-entry fetch-entry
  cat >"$STORE/vantreo.ini" <<INI
[Setting]
Application_Name=Vantreo Demo Store S001
Log_Events=1
Total_Count=1

[Database]
DB_Connect=1
DB_Filename_BackEnd=$STORE/db/BackEnd.fdb
DB_Filename_Kirrel=$STORE/db/Kirrel.fdb

[1]
General_Task_Name=Send sales
General_Task_Disabled=0
Processing_Type=2
Processing_Directory=$STORE/Data/Task0001
Processing_File_Dat=1
Processing_File_Encrypt=1
Processing_Days=1
Processing_Min_Day=1
Processing_Store_Code=S001
Processing_Terminal_Code=T01
Processing_File_Store_Zone=0,0,-1,0
Processing_File_Store_Region_Area=0,0,-1,0
Processing_File_Store_Group=0,0,-1,0
Processing_File_Store=0,0,-1,0
Processing_File_Group=0,0,-1,0
Processing_File_Department=0,0,-1,0
Processing_File_Category=0,0,-1,0
Processing_File_POS_POSKIRREL=0,-1,0,0
Processing_File_POS_Payment=0,0,-1,0
Schedule_Type=5
Schedule_Timer=1
Schedule_Auto_Run_Time_From=00:00
Schedule_Auto_Run_Time_To=23:59

[1_Source]
Source_File_Count=1
Source_File_1=*F*->$STORE/Data/Task0001/File0001.dat->T

[1_Destination]
Destination_File_Count=1
Destination_File_1=$1
INI
  cat >"$CENTRE/vantreo.ini" <<INI
[Setting]
Application_Name=Vantreo Demo Centre
Log_Events=1
Total_Count=1

[Database]
DB_Connect=1
DB_Filename_BackEnd=$CENTRE/db/BackEnd.fdb
DB_Filename_Lodrin=$CENTRE/db/Talviren.fdb

[Web]
; the takings in a browser, on a free port of 127.0.0.1 (the log names it)
Web_Listen=127.0.0.1:0

[1]
General_Task_Name=Receive sales
General_Task_Disabled=0
Processing_Type=1
Processing_Directory=$CENTRE/Data/Task0001
Processing_File_Encrypt=1
Schedule_Type=5
Schedule_Timer=1
Schedule_Auto_Run_Time_From=00:00
Schedule_Auto_Run_Time_To=23:59

[1_Source]
Source_File_Count=1
Source_File_1=$2

[1_Destination]
Destination_File_Count=1
Destination_File_1=*D*->$CENTRE/Data/Task0001->T
INI
  # The sales monitor beside the receiver: the same databases; the receiver's
  # imports leave the flag file in this folder that makes it refresh.
  cat >"$CENTRE/talviren.ini" <<INI
[Setting]
Application_Name=Vantreo Demo Centre
Log_Events=1

[Database]
DB_Connect=1
DB_Filename_BackEnd=$CENTRE/db/BackEnd.fdb
DB_Filename_Lodrin=$CENTRE/db/Talviren.fdb
INI
}

# --- what arrived -------------------------------------------------------------
isql() { # database, SQL on standard input
  isql-fb -q -u SYSDBA "$1" 2>/dev/null
}
# "TABLE COUNT" lines for the masters of a back office.
master_counts() { # database
  local sql="set heading off;" table sep=""
  for table in $MASTERS; do
    sql+="$sep select cast('$table' as varchar(31)), count(*) from $table"
    sep=" union all"
  done
  echo "$sql;" | isql "$1" | awk 'NF == 2 { print $1, $2 }'
}
online_rows() {
  isql "$CENTRE/db/Talviren.fdb" <<'SQL' | sed -e 's/[[:space:]]*$//' -e '/^$/d'
set heading off;
select trim(O_STORE) || '/' || trim(O_TERMINAL) || ' ' || cast(cast(O_CLOSEDATE as date) as varchar(10))
       || '  gross ' || coalesce(cast(cast(O_GROSS as numeric(12, 2)) as varchar(20)), '-')
       || '  net ' || coalesce(cast(cast(O_NET as numeric(12, 2)) as varchar(20)), '-')
       || '  cash ' || coalesce(cast(cast(O_CS as numeric(12, 2)) as varchar(20)), '-')
       || '  (' || coalesce(trim(O_STORE_DESCRIPTION), 'no store description') || ')'
  from OL_SALES order by O_STORE, O_TERMINAL;
SQL
}
report() {
  local rows masters last
  rows="$(online_rows | sed '2,$s/^/                             /')" || true
  masters="$(master_counts "$CENTRE/db/BackEnd.fdb" | paste -sd ',' | sed 's/,/, /g')" || true
  echo "[$(date +%H:%M:%S)] centre OL_SALES: ${rows:-(no rows yet)}"
  echo "           centre back office: ${masters:-(not readable yet)}"
  # Log lines start with their date and time (20 characters).
  last="$(cat "$CENTRE"/Log/Task0001/*.log 2>/dev/null | grep ' - Processing In ' | tail -n 1 | cut -c1-19)" || true
  echo "           last file imported: ${last:-none yet}"
  echo "           logs: $STORE/Log and $CENTRE/Log (console output: */console.log)"
}
# The store keeps selling: a few more cash sales of today on its till S001/T01,
# numbered on from its last transaction, so each exchange carries new takings.
sell() {
  isql "$STORE/db/Kirrel.fdb" <<'SQL' >/dev/null
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER;
  DECLARE k INTEGER = 0;
  DECLARE net DOUBLE PRECISION;
  DECLARE closeDate TIMESTAMP;
BEGIN
  closeDate = CAST(CURRENT_DATE AS TIMESTAMP);
  SELECT COALESCE(MAX(SALES_TRANSNO), 0) FROM POS_SALES
    WHERE SALES_STORE = 'S001' AND SALES_CTRNO = 'T01' INTO :n;
  WHILE (k < 2 + CAST(RAND() * 3 AS INTEGER)) DO
  BEGIN
    n = n + 1;
    k = k + 1;
    net = 3 + CAST(RAND() * 6000 AS INTEGER) / 100.0;
    INSERT INTO POS_SALES (SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_OPERID, SALES_SHIFT, SALES_CLOSEDATE,
        SALES_DATETIME, SALES_STATUS, SALES_GROSS, SALES_SUMDISCBYMNY, SALES_NETSALES, SALES_TAX, SALES_ITEMS,
        SALES_IMPORT)
      VALUES ('S001', 'T01', :n, 'OP1', 2, :closeDate, CURRENT_TIMESTAMP, 'NS', :net, 0, :net,
        ROUND(:net * 0.0762, 2), 1, 'N');
    INSERT INTO POS_PAYMENT (PYMT_STORE, PYMT_CTRNO, PYMT_TRANSNO, PYMT_SEQNO, PYMT_CLOSEDATE, PYMT_PAYBYCODE,
        PYMT_ACTPAID, PYMT_TENDERED, PYMT_CHANGE, PYMT_STATUS, PYMT_IMPORT)
      VALUES ('S001', 'T01', :n, 1, :closeDate, 'CS', :net, CEILING(:net / 5) * 5, CEILING(:net / 5) * 5 - :net,
        'NS', 'N');
  END
END^
SET TERM ; ^
COMMIT;
SQL
}
# The centre's net takings of S001/T01 in OL_SALES, as the web view writes them ("1,234.50").
centre_net() {
  echo "set heading off; select cast(O_NET as numeric(15, 2)) from OL_SALES where O_STORE = 'S001' and O_TERMINAL = 'T01';" |
    isql "$CENTRE/db/Talviren.fdb" | awk 'NF { print $1; exit }' | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'
}

# --- the web view of the centre -------------------------------------------------
# A user with a throwaway password; the password reaches the program on standard input only.
add_web_user() {
  WEB_USER=demo
  WEB_PASSWORD="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
  printf '%s\n' "$WEB_PASSWORD" | "$CENTRE/vantreo" --add-web-user "$WEB_USER" >>"$CENTRE/console.log" 2>&1 ||
    { echo "cannot add the web user, see $CENTRE/console.log" >&2; return 1; }
}
# Waits (at most 60 s) for the centre's log to name the address it listens on.
web_address() {
  local waited address=
  for ((waited = 0; waited < 600; waited++)); do
    address="$(cat "$CENTRE"/Log/Task0000/*.log 2>/dev/null |
      grep -o '"Web View" - Listening on http://127\.0\.0\.1:[0-9]*/' | tail -n 1 | sed 's/.*Listening on //')" || true
    [ -n "$address" ] && break
    sleep 0.1
  done
  [ -n "$address" ] || return 1
  WEB_URL="$address"
}
# Logs in as the demo user and waits (at most 60 s) until the takings page shows
# S001's net takings as `centre_net` reads them from OL_SALES.
web_shows_takings() {
  local jar="$DEMO/web-cookies" code page want waited
  want="$(centre_net)"
  [ -n "$want" ] || { echo "the centre has no takings of S001/T01"; return 1; }
  code="$(printf '%s' "$WEB_PASSWORD" | curl -s -o /dev/null -w '%{http_code}' -c "$jar" \
    --data-urlencode "user=$WEB_USER" --data-urlencode 'password@-' "${WEB_URL}login")" || true
  [ "$code" = 303 ] || { echo "the web view refused the login (HTTP $code)"; return 1; }
  for ((waited = 0; waited < 600; waited++)); do
    page="$(curl -s -b "$jar" "${WEB_URL}?pick=1&m=Net" | sed 's#</tr>#</tr>\n#g' |
      grep '<tr class="sales" data-store="S001">' | grep -o 'data-measure="Net">[^<]*' | sed 's/.*>//')" || true
    if [ "$page" = "$want" ]; then
      echo "Web view: ${WEB_URL} shows S001's net takings $page, as OL_SALES holds them."
      rm -f "$jar"
      return 0
    fi
    sleep 0.1
  done
  rm -f "$jar"
  echo "the web view did not show S001's net takings $want (it showed: ${page:-nothing})"
  return 1
}

# True when the centre holds the store's summary row and the same master rows as the store.
arrived() {
  local store centre
  online_rows | grep '^S001/T01 ' >/dev/null || return 1
  store="$(master_counts "$STORE/db/BackEnd.fdb")"
  centre="$(master_counts "$CENTRE/db/BackEnd.fdb")"
  [ -n "$store" ] && [ "$store" = "$centre" ] && [ -n "$(echo "$store" | awk '$2 > 0')" ]
}

# --- run ------------------------------------------------------------------------
lay_out
if [ "$TRANSPORT" = ftp ]; then
  start_ftp_server
  # Both sites use the folder "sales": the store replaces the file there, the centre deletes what it fetched.
  site="$(ftp_entry sales T)"
  write_settings "$site" "$site"
  if [ "$TLS" = 1 ]; then
    echo "FTPS server: 127.0.0.1:$FTP_PORT, user $FTP_USER, a throwaway password (files under $DEMO/ftp/sales);"
    echo "  its certificate is pinned by the sites: SHA-256 $FTP_FINGERPRINT"
  else
    echo "FTP server: 127.0.0.1:$FTP_PORT, user $FTP_USER, a throwaway password (files under $DEMO/ftp/sales)"
  fi
else
  mkdir -p "$DEMO/shared"
  write_settings "*D*->$DEMO/shared->T" "*D*->$DEMO/shared->T"
  echo "Shared folder: $DEMO/shared"
fi
unset FTP_PASSWORD

# The first exchange at once: each site runs its task by hand, the store first,
# so the centre's run already finds the store's file.
status=0
exchange() {
  echo "Store: Send sales..."
  "$STORE/vantreo" --run-task 1 >>"$STORE/console.log" 2>&1 ||
    { status=$?; echo "the store's run failed ($status), see $STORE/console.log"; }
  echo "Centre: Receive sales..."
  "$CENTRE/vantreo" --run-task 1 >>"$CENTRE/console.log" 2>&1 ||
    { status=$?; echo "the centre's run failed ($status), see $CENTRE/console.log"; }
}
exchange
add_web_user

if [ "$ONCE" = 1 ]; then
  report
  ok=0
  if [ "$status" = 0 ] && arrived; then
    echo "Exchange complete: the centre has the store's sales summary and master rows."
    # The store sells on; the next exchange raises the centre's takings.
    before="$(centre_net)" || true
    sell || echo "the store's new sales could not be written"
    exchange
    after="$(centre_net)" || true
    if [ "$status" = 0 ] && [ -n "$after" ] && [ "$after" != "$before" ]; then
      echo "The store sold on: the centre's net takings of S001/T01 went from $before to $after."
      # The centre headless serves the web view; it answers with those takings.
      start "$CENTRE/console.log" "$CENTRE/vantreo" --headless
      if web_address && web_shows_takings; then ok=1; fi
    else
      echo "The second exchange did not raise the centre's takings ($before, then ${after:-none})."
    fi
  else
    echo "Exchange incomplete."
  fi
  stop_all
  [ "$ok" = 1 ] && exit 0
  exit 1
fi
report

# Then every minute, on each site's own schedule.
windows=0
if [ "$HEADLESS" = 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then windows=1; fi
if [ "$windows" = 1 ]; then
  start "$STORE/console.log" "$STORE/vantreo"
  start "$CENTRE/talviren-console.log" "$CENTRE/talviren"
else
  start "$STORE/console.log" "$STORE/vantreo" --headless
fi
echo "Store ($STORE) sends every minute from now on."
[ "$windows" = 0 ] || echo "Windows: the store's tasks, and the centre's sales monitor (talviren)."
echo "Ctrl+C stops the demo."
pause() { # seconds
  sleep "$1" &
  SLEEP_PID=$!
  wait "$SLEEP_PID" || true
}
# Half a minute later than the store, so that each run of the centre finds the
# file the store sent just before.
pause 30
start "$CENTRE/console.log" "$CENTRE/vantreo" --headless
echo "Centre ($CENTRE) receives every minute from now on."
if web_address; then
  echo "The takings in a browser: $WEB_URL  user $WEB_USER, password $WEB_PASSWORD (throwaway, this demo only)"
else
  echo "The centre's web view did not start; see $CENTRE/Log"
fi
# Each report comes a little after the centre's run; the store sells a little
# every minute, a while before it sends.
pause 15
while true; do
  pause 20
  sell || echo "the store's new sales could not be written"
  pause 40
  report
done
