#!/usr/bin/env bash
# Every key of the settings file is spelled once in src/: in the key table
# src/definition/SettingsKeys.h. Fails, naming file and line, when a key's
# quoted text appears anywhere else in src/. Keys built from a prefix and a
# suffix ("Processing_File_" + suffix) are checked through their prefix.
# A window caption that happens to read like a key is marked on its line with
# "not a settings key".
set -euo pipefail
cd "$(dirname "$0")/.."
table=src/definition/SettingsKeys.h
# The first text of each key's braces: TextKey{"CSV", "|"}, KeyPrefix{"Source_File_"}, {"Schedule_Day_Mon", false}.
mapfile -t keys < <(grep -oE '\{"[A-Za-z][A-Za-z0-9_]*"' "$table" | sed -E 's/^\{"(.*)"$/\1/' | sort -u)
if [ "${#keys[@]}" -lt 50 ]; then
  echo "check-settings-keys: found only ${#keys[@]} keys in $table" >&2
  exit 1
fi
status=0
for key in "${keys[@]}"; do
  if hits=$(grep -rnF --include='*.cpp' --include='*.h' "\"$key\"" src | grep -v "^$table:" | grep -v 'not a settings key'); then
    echo "settings key \"$key\" is spelled outside $table:" >&2
    echo "$hits" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "check-settings-keys: ${#keys[@]} keys, each spelled once"
exit "$status"
