#!/usr/bin/env bash
# Runs every benchmark beside its reference tool and prints one table of ratios
# (Vantreo / reference; below 1 means Vantreo needs less).
#   export of 200000 stock rows      ExportTable        vs isql-fb writing the same SELECT
#   peak memory of that export       one process        vs isql-fb
#   export of every back-office      Process Out's       vs its fetch floor: the same rows and blobs only
#   category (a seeded sample)       export step         fetched through the client (CPU of each process)
#   import of 200000 stock records   ImportDataFile     vs isql-fb running the same statements as a script,
#                                                       and vs its floor (the records bound beforehand, one
#                                                       prepared statement per section, straight through the client)
#   peak memory of that import       one process each   vs isql-fb; and ours for ten times the records
#                                    (SKIP_LARGE_IMPORT=1 leaves that out: it takes many minutes)
#   packing a 64 MB data file        PackDataFile       vs zip -9 (time and size), unpacking vs unzip
#   sealing that packed file         SealFile           vs packing it; opening it vs unpacking it
#   FTP, FTPS, SFTP up and down,     TransferFiles      vs curl, same local server (FTPS against
#   200 MB each                                           pyftpdlib and vsftpd; curl --ssl-reqd, sftp://)
#   the centre's day                 vantreo --run-task vs isql-fb, one script per file: 100 stores' daily
#                                    files (20 with --quick) in one Process In run, embedded and on a server
#   idle CPU, 99 armed tasks         vantreo --headless vs a python3 loop sleeping 1 s, over a real minute
#   scheduler, simulated hour        TaskScheduler      vs comparing formatted times; asleep vs ticked
#   web view, 100 clients polling    one takings page   vs the sales monitor's own refresh (500 stores x 10 terminals)
# Builds the bench targets in a Release tree first (BENCH_DIR, default build-bench).
# Usage: bench/run-all.sh [--quick] [--write]
#   --quick  smaller sizes and a 20 s idle window (a smoke run, not for the record)
#   --write  also writes the table with the machine's figures to docs/benchmarks.md
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BENCH_DIR:-build-bench}
QUICK=""
WRITE=""
for arg in "$@"; do
  case "$arg" in
    --quick) QUICK=1 ;;
    --write) WRITE=1 ;;
    *) echo "usage: bench/run-all.sh [--quick] [--write]" >&2; exit 2 ;;
  esac
done
if [ -n "$QUICK" ]; then
  ROWS=20000; PACK_MB=8; FTP_MB=20; ROUNDS=1; IDLE_SECONDS=20; STORES=20; WEB_SECONDS=20; PO_ROWS=10000
else
  ROWS=200000; PACK_MB=64; FTP_MB=200; ROUNDS=3; IDLE_SECONDS=60; STORES=100; WEB_SECONDS=60; PO_ROWS=100000
fi

LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d)
idle_pid=""
cleanup() {
  if [ -n "$idle_pid" ]; then kill "$idle_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# ------------------------------------------------------------------ build
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTREO_TESTS=OFF -DVANTREO_SANITIZE=OFF "${launcher[@]}" >/dev/null
targets=(vantreo export_benchmark process_out_benchmark bench_ftp bench_scheduler_idle pack_benchmark import_benchmark centre_benchmark bench_web_load)
cmake --build "$BUILD" -j2 --target "${targets[@]}" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
B="$BUILD/bench"

# Peak resident memory of a command in KiB (the largest of it and its children).
peak_kib() {
  /usr/bin/python3 - "$@" <<'EOF'
import resource, subprocess, sys
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
EOF
}
# CPU seconds a process has used so far, all its threads, from the scheduler's
# run times in nanoseconds (/proc/PID/stat counts only in 10 ms ticks).
cpu_seconds() {
  cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.6f", sum / 1e9 }'
}
# User + system CPU seconds of a command run to its end.
process_cpu() {
  /usr/bin/python3 - "$@" <<'EOF'
import resource, subprocess, sys
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.3f" % (usage.ru_utime + usage.ru_stime))
EOF
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

rows=()
row() { rows+=("$(printf '| %s | %s | %s | %s | %s |' "$1" "$2" "$3" "$4" "$5")"); }

# ------------------------------------------------------------------ export
echo "export: $ROWS rows, $ROUNDS rounds" >&2
"$B/export_benchmark" "$ROWS" "$ROUNDS" >"$work/export.txt"
read -r ex_ours ex_isql < <(sed -n 's/^median.*ExportTable \([0-9.]*\) s, isql-fb \([0-9.]*\) s.*/\1 \2/p' "$work/export.txt")
row "export $ROWS rows (s)" "$ex_ours" "$ex_isql" "isql-fb" "$(ratio "$ex_ours" "$ex_isql")"

"$B/export_benchmark" --create "$work/mem.fdb" "$ROWS"
printf 'SET BLOB ALL;\nSELECT * FROM MAS_STOCK;\n' >"$work/select.sql"
mem_ours=$(peak_kib "$B/export_benchmark" --export-once "$work/mem.fdb" "$work/mem.dat")
mem_isql=$(peak_kib isql-fb -q -u SYSDBA -o "$work/mem.txt" -i "$work/select.sql" "$work/mem.fdb")
row "export peak memory (MiB)" "$((mem_ours / 1024))" "$((mem_isql / 1024))" "isql-fb" "$(ratio "$mem_ours" "$mem_isql")"

# Every back-office category of a seeded sample in mode A, against the same rows
# and blobs only fetched through the client; rounds interleaved.
echo "export against its fetch floor: a sample with $PO_ROWS stock rows, $ROUNDS rounds" >&2
mkdir -p "$work/po"
"$B/process_out_benchmark" --prepare "$work/po" "$PO_ROWS" >/dev/null
po_ours=(); po_floor=()
for ((r = 0; r < ROUNDS; r++)); do
  po_ours+=("$(process_cpu "$B/process_out_benchmark" --phase export "$work/po")")
  po_floor+=("$(process_cpu "$B/process_out_benchmark" --phase floor "$work/po")")
done
po_ours=$(median "${po_ours[@]}"); po_floor=$(median "${po_floor[@]}")
row "export of every back-office category, against its fetch floor (s CPU)" "$po_ours" "$po_floor" \
  "the same rows and blobs only fetched" "$(ratio "$po_ours" "$po_floor")"
rm -rf "$work/po"

# ------------------------------------------------------------------ import
# One round: the isql-fb script needs minutes for 200000 records.
echo "import: $ROWS records, and our memory for $((ROWS * 10))" >&2
LARGER=10
if [ -n "${SKIP_LARGE_IMPORT:-}" ]; then LARGER=0; fi
"$B/import_benchmark" "$ROWS" 1 "$LARGER" >"$work/import.txt"
read -r im_ours im_isql < <(sed -n 's/^median.*ImportDataFile \([0-9.]*\) s, isql-fb script \([0-9.]*\) s.*/\1 \2/p' "$work/import.txt")
read -r im_mem_ours im_mem_isql < <(sed -n 's/^peak memory: ImportDataFile \([0-9.]*\) MiB, isql-fb script \([0-9.]*\) MiB/\1 \2/p' "$work/import.txt")
row "import $ROWS records (s)" "$im_ours" "$im_isql" "isql-fb script, one transaction" "$(ratio "$im_ours" "$im_isql")"
row "import peak memory (MiB)" "$im_mem_ours" "$im_mem_isql" "isql-fb script" "$(ratio "$im_mem_ours" "$im_mem_isql")"
read -r im_in im_floor < <(sed -n 's/^median.*: import \([0-9.]*\) s .*, floor \([0-9.]*\) s .*/\1 \2/p' "$work/import.txt")
row "import $ROWS records, against its floor (s)" "$im_in" "$im_floor" \
  "prepared statement per section, records bound beforehand" "$(ratio "$im_in" "$im_floor")"
if [ "$LARGER" -gt 0 ]; then
  im_mem_large=$(sed -n 's/^ImportDataFile of [0-9]* records.*: [0-9.]* s, peak memory \([0-9.]*\) MiB/\1/p' "$work/import.txt")
  row "import peak memory, $((ROWS * LARGER)) records (MiB)" "$im_mem_large" "$im_mem_ours" \
    "Vantreo at $ROWS records" "$(ratio "$im_mem_large" "$im_mem_ours")"
fi

# ------------------------------------------------------------------ centre
echo "centre: $STORES store files, embedded and on a server" >&2
"$B/centre_benchmark" "$STORES" 1 --server >"$work/centre.txt"
for where in embedded server; do
  read -r ce_wall ce_per_minute ce_peak < <(sed -n "s/^Process In, $where  *\([0-9.]*\)  *[0-9.]*  *\([0-9.]*\)  *[0-9.]*  *\([0-9.]*\)$/\1 \2 \3/p" "$work/centre.txt")
  read -r cs_wall cs_per_minute cs_peak < <(sed -n "s/^isql-fb, one script a file, $where  *\([0-9.]*\)  *[0-9.]*  *\([0-9.]*\)  *[0-9.]*  *\([0-9.]*\)$/\1 \2 \3/p" "$work/centre.txt")
  row "centre, $STORES store files in one Process In run, $where (s)" "$ce_wall" "$cs_wall" \
    "isql-fb, one script a file" "$(ratio "$ce_wall" "$cs_wall")"
  row "centre files per minute, $where" "$ce_per_minute" "$cs_per_minute" "isql-fb, one script a file" \
    "$(ratio "$ce_per_minute" "$cs_per_minute")"
  row "centre peak memory, $where (MiB)" "$ce_peak" "$cs_peak" "isql-fb" "$(ratio "$ce_peak" "$cs_peak")"
done

# ------------------------------------------------------------------ packing
echo "packing: $PACK_MB MB" >&2
"$B/pack_benchmark" "$PACK_MB" "$ROUNDS" >"$work/pack.txt"
read -r pk_ours pk_zip < <(sed -n 's/^pack seconds: PackDataFile \([0-9.]*\), zip -9 \([0-9.]*\),.*/\1 \2/p' "$work/pack.txt")
read -r sz_ours sz_zip < <(sed -n 's/^packed bytes: PackDataFile \([0-9]*\), zip -9 \([0-9]*\),.*/\1 \2/p' "$work/pack.txt")
read -r up_ours up_zip < <(sed -n 's/^unpack seconds: ExtractDataFile \([0-9.]*\), unzip \([0-9.]*\),.*/\1 \2/p' "$work/pack.txt")
row "pack $PACK_MB MB data file (s)" "$pk_ours" "$pk_zip" "zip -9" "$(ratio "$pk_ours" "$pk_zip")"
row "packed size (bytes)" "$sz_ours" "$sz_zip" "zip -9" "$(awk -v a="$sz_ours" -v b="$sz_zip" 'BEGIN { printf "%.3f", a / b }')"
row "unpack (s)" "$up_ours" "$up_zip" "unzip" "$(ratio "$up_ours" "$up_zip")"
read -r seal_ours seal_pack < <(sed -n 's/^seal seconds: SealFile \([0-9.]*\), PackDataFile \([0-9.]*\),.*/\1 \2/p' "$work/pack.txt")
read -r open_ours open_unpack < <(sed -n 's/^open seconds: OpenSealedFile \([0-9.]*\), ExtractDataFile \([0-9.]*\),.*/\1 \2/p' "$work/pack.txt")
row "seal the packed file (s)" "$seal_ours" "$seal_pack" "PackDataFile, same file" "$(ratio "$seal_ours" "$seal_pack")"
row "open the sealed file (s)" "$open_ours" "$open_unpack" "ExtractDataFile, same file" "$(ratio "$open_ours" "$open_unpack")"

# ------------------------------------------------------------------ FTP
echo "FTP, FTPS (pyftpdlib and vsftpd), SFTP: $FTP_MB MB" >&2
"$B/bench_ftp" "$FTP_MB" "$ROUNDS" >"$work/ftp.txt"
while read -r kind direction ours curl _; do
  reference="curl"
  [ "$kind" = FTPS ] && reference="curl --ssl-reqd"
  [ "$kind" = FTPS-vsftpd ] && reference="curl --ssl-reqd, vsftpd"
  [ "$kind" = SFTP ] && reference="curl sftp://"
  row "$kind $direction $FTP_MB MB (s)" "$ours" "$curl" "$reference" "$(ratio "$ours" "$curl")"
done < <(awk '$2 == "upload" || $2 == "download"' "$work/ftp.txt")

# ------------------------------------------------------------------ idle
echo "idle: 99 armed tasks for $IDLE_SECONDS s" >&2
mkdir -p "$work/idle"
ln -s "$(cd "$BUILD" && pwd)/vantreo" "$work/idle/vantreo"
"$B/bench_scheduler_idle" --write-installation "$work/idle/vantreo"
"$work/idle/vantreo" --headless >"$work/idle.log" 2>&1 &
idle_pid=$!
/usr/bin/python3 -c 'import time
while True: time.sleep(1)' &
ticker_pid=$!
sleep 5 # past the start-up of both
a0=$(cpu_seconds "$idle_pid"); b0=$(cpu_seconds "$ticker_pid")
sleep "$IDLE_SECONDS"
a1=$(cpu_seconds "$idle_pid"); b1=$(cpu_seconds "$ticker_pid")
kill "$ticker_pid"
kill -TERM "$idle_pid"; wait "$idle_pid" || true; idle_pid=""
idle_ours=$(awk -v a="$a0" -v b="$a1" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
idle_ref=$(awk -v a="$b0" -v b="$b1" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
row "idle CPU, 99 armed tasks, ${IDLE_SECONDS} s (ms)" "$idle_ours" "$idle_ref" "python3 1 s sleep loop" \
  "$(ratio "$idle_ours" "$idle_ref")"

"$B/bench_scheduler_idle" >"$work/sched.txt"
sch_ours=$(sed -n 's/^scheduler CPU for the hour *\([0-9.]*\) ms.*/\1/p' "$work/sched.txt")
sch_ref=$(sed -n 's/^literal text comparison (ref.) *\([0-9.]*\) ms.*/\1/p' "$work/sched.txt")
row "scheduler, simulated hour of ticks (ms CPU)" "$sch_ours" "$sch_ref" "formatted-time comparison" \
  "$(ratio "$sch_ours" "$sch_ref")"
sch_sleep=$(sed -n 's/^sleeping scheduler for the hour *\([0-9.]*\) ms.*/\1/p' "$work/sched.txt")
row "scheduler, simulated hour asleep between needed seconds (ms CPU)" "$sch_sleep" "$sch_ours" \
  "the same scheduler ticked every second" "$(ratio "$sch_sleep" "$sch_ours")"

# ------------------------------------------------------------------ web view
echo "web view: 100 clients polling every 10 s for $WEB_SECONDS s" >&2
"$B/bench_web_load" 100 "$WEB_SECONDS" 10 >"$work/web.txt" || { cat "$work/web.txt" >&2; echo "web view load had errors" >&2; }
read -r web_requests web_errors < <(sed -n 's/^requests \([0-9]*\), errors \([0-9]*\)/\1 \2/p' "$work/web.txt")
web_page=$(sed -n 's/^server time per page: median \([0-9.]*\) ms.*/\1/p' "$work/web.txt")
web_p95=$(sed -n 's/^server time per page: median [0-9.]* ms, p95 \([0-9.]*\) ms.*/\1/p' "$work/web.txt")
web_monitor=$(sed -n 's/^monitor refresh: median \([0-9.]*\) ms/\1/p' "$work/web.txt")
row "web page, 100 clients, $web_requests requests, $web_errors errors (ms, median)" "$web_page" "$web_monitor" \
  "sales monitor refresh" "$(ratio "$web_page" "$web_monitor")"
row "web page, same run (ms, p95)" "$web_p95" "$web_monitor" "sales monitor refresh" "$(ratio "$web_p95" "$web_monitor")"

# ------------------------------------------------------------------ table
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)
CPU=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
{
  echo "Machine: $(nproc) CPUs, ${CPU:-unknown CPU}; load average before $LOAD_BEFORE, after $LOAD_AFTER;"
  echo "run on $(date -u '+%Y-%m-%d %H:%M UTC')${QUICK:+ (--quick)}."
  echo
  echo "| benchmark | Vantreo | reference | reference tool | ratio |"
  echo "|---|---:|---:|---|---:|"
  printf '%s\n' "${rows[@]}"
} >"$work/table.md"
cat "$work/table.md"

if [ -n "$WRITE" ]; then
  {
    echo "# Benchmarks"
    echo
    echo "Written by \`bench/run-all.sh --write\`: every benchmark beside its reference"
    echo "tool, in one run, on a Release build. Ratio = Vantreo / reference (below 1:"
    echo "Vantreo needs less). Times are medians of $ROUNDS rounds. The machine is shared,"
    echo "so the load average matters; compare ratios, not seconds."
    echo
    cat "$work/table.md"
  } >docs/benchmarks.md.tmp && mv docs/benchmarks.md.tmp docs/benchmarks.md
  echo "written to docs/benchmarks.md" >&2
fi
