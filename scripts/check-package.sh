#!/usr/bin/env bash
# Checks a built package without installing it: the files it must hold, what
# it depends on, lintian, and the program unpacked into a temporary root
# (`dpkg-deb -x`) printing its version and the status of a sample installation.
#
# Usage: scripts/check-package.sh PACKAGE.deb
set -euo pipefail
cd "$(dirname "$0")/.."
package=${1:?usage: scripts/check-package.sh PACKAGE.deb}
[ -f "$package" ] || { echo "check-package: $package not found" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "check-package: $*" >&2; status=1; }

# ------------------------------------------------------------- contents
dpkg-deb --contents "$package" >"$work/contents"
for path in ./usr/lib/vantreo/vantreo ./usr/bin/vantreo ./usr/sbin/vantreo-site \
  ./lib/systemd/system/vantreo@.service ./usr/share/man/man1/vantreo.1.gz \
  ./usr/share/man/man8/vantreo-site.8.gz ./usr/share/doc/vantreo/README.md \
  ./usr/share/doc/vantreo/copyright ./usr/share/doc/vantreo/changelog.gz; do
  grep -qE " $(printf '%s' "$path" | sed 's/[.]/[.]/g')( -> .*)?\$" "$work/contents" || fail "$path is missing"
done
grep -qE ' ./usr/bin/vantreo -> \.\./lib/vantreo/vantreo$' "$work/contents" ||
  fail "/usr/bin/vantreo is not the link to ../lib/vantreo/vantreo"
# Installations are the administrator's: the package ships nothing under /srv.
grep -q ' ./srv' "$work/contents" && fail "the package ships files under /srv"

# ------------------------------------------------------------- control
version=$(dpkg-deb -f "$package" Version)
depends=$(dpkg-deb -f "$package" Depends)
[ "$(dpkg-deb -f "$package" Architecture)" = amd64 ] || fail "architecture is not amd64"
[ "$(basename "$package")" = "vantreo_${version}_amd64.deb" ] || fail "file name does not carry the version $version"
for needed in adduser libfbclient2 libqt6core6 libzip4 libcurl4 libsystemd0 libsodium23; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
if grep -qE -- '-dev( |,|$)' <<<"$depends"; then fail "Depends names a -dev package: $depends"; fi
dpkg-deb --ctrl-tarfile "$package" | tar -t >"$work/control-files"
for script in postinst postrm; do
  grep -qx "./$script" "$work/control-files" || fail "control script $script is missing"
done

# ------------------------------------------------------------- lintian
# Errors fail the check; warnings are printed (the README says why each stays).
if lintian --tag-display-limit 0 "$package" >"$work/lintian" 2>&1; then :; fi
cat "$work/lintian"
if grep -q '^E: ' "$work/lintian"; then fail "lintian reports errors"; fi

# ------------------------------------------------------------- the program, unpacked
root="$work/root"
dpkg-deb -x "$package" "$root"
program="$root/usr/lib/vantreo/vantreo"
printed=$("$program" --version) || fail "--version failed"
[ "$printed" = "vantreo $version" ] || fail "--version prints \"$printed\", the package is $version"

# A sample installation: task 1 completed, task 2 completed with errors,
# task 3 failed but is disabled, so the worst enabled outcome is "with errors".
site="$work/sample"
mkdir -p "$site"
ln -s "$program" "$site/sample"
cat >"$site/sample.ini" <<'EOF'
[Setting]
Total_Count=3
[1]
General_Task_Name=Send sales
General_Task_Disabled=0
Processing_Type=2
Schedule_Type=5
Schedule_Timer=10
Schedule_Auto_Run_Time_From=00:00
Schedule_Auto_Run_Time_To=23:59
Last_Outcome=Completed
[2]
General_Task_Name=Receive sales
General_Task_Disabled=0
Processing_Type=1
Schedule_Type=1
Schedule_Time=23:30
Schedule_Auto_Run_Time_From=00:00
Schedule_Auto_Run_Time_To=23:59
Last_Outcome=Completed With Errors
Last_Outcome_Text=2 records failed
[3]
General_Task_Name=Old task
General_Task_Disabled=1
Schedule_Type=6
Last_Outcome=Failed
Last_Outcome_Text=cannot reach the FTP site
EOF
set +e
"$site/sample" --status >"$work/status.txt" 2>"$work/status.err"
code=$?
(cd "$site" && "$root/usr/bin/vantreo" --status --json) >"$work/status.json" 2>>"$work/status.err"
json_code=$?
set -e
cat "$work/status.txt"
[ "$code" -eq 3 ] || fail "--status exits $code, expected 3 (a task completed with errors): $(cat "$work/status.err")"
[ "$json_code" -eq 3 ] || fail "--status --json exits $json_code, expected 3"
for text in "Send sales" "Receive sales" "Completed With Errors" "Old task"; do
  grep -qF "$text" "$work/status.txt" || fail "--status does not show \"$text\""
done
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert len(d["tasks"]) == 3, d' "$work/status.json" ||
  fail "--status --json is not the JSON of three tasks: $(cat "$work/status.json")"
[ -z "$(find "$site" -newer "$site/sample.ini" -not -path "$site")" ] || fail "--status wrote into the installation"

if [ "$status" -eq 0 ]; then
  echo "check-package: $(basename "$package") holds its files, passes lintian and runs --version and --status"
fi
exit "$status"
