#!/usr/bin/env bash
# Lays out a demo installation beside the build and runs it headless:
# four sample Firebird databases (embedded), a sending task that opens them and
# sends what waits in its processing folder, and a receiving task that moves the
# files on to an inbox. Both run every minute; Ctrl+C stops the program.
set -euo pipefail
HERE="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR=$(realpath "${1:-build-run}")
DEMO="$BUILD_DIR/demo"
mkdir -p "$DEMO/db" "$DEMO/outbox" "$DEMO/inbox" "$DEMO/Data/Task0001"
ln -sf "$BUILD_DIR/vantreo" "$DEMO/vantreo"

if [ ! -f "$DEMO/db/Talviren.fdb" ]; then
  "$HERE/schema/create-sample-databases.sh" "$DEMO/db" 200 5 >/dev/null
fi
# Something to send on the first run.
[ -n "$(ls -A "$DEMO/Data/Task0001")" ] || printf 'demo\r\n' > "$DEMO/Data/Task0001/File______0001.dat"

if [ ! -f "$DEMO/vantreo.ini" ]; then
  cat > "$DEMO/vantreo.ini" <<INI
[Setting]
Application_Name=Vantreo Demo
Log_Events=1
Total_Count=2

[Database]
DB_Connect=1
DB_Filename_BackEnd=$DEMO/db/BackEnd.fdb
DB_Filename_SvrKirrel=$DEMO/db/SvrKirrel.fdb
DB_Filename_Kirrel=$DEMO/db/Kirrel.fdb
DB_Filename_Lodrin=$DEMO/db/Talviren.fdb

[1]
General_Task_Name=Send sales
General_Task_Disabled=0
Processing_Type=2
Schedule_Type=5
Schedule_Timer=1
Schedule_Auto_Run_Time_From=00:00
Schedule_Auto_Run_Time_To=23:59

[1_Source]
Source_File_Count=1
Source_File_1=*D*->$DEMO/Data/Task0001->T

[1_Destination]
Destination_File_Count=1
Destination_File_1=*D*->$DEMO/outbox->T

[2]
General_Task_Name=Receive sales
General_Task_Disabled=0
Processing_Type=0
Schedule_Type=5
Schedule_Timer=1
Schedule_Auto_Run_Time_From=00:00
Schedule_Auto_Run_Time_To=23:59

[2_Source]
Source_File_Count=1
Source_File_1=*D*->$DEMO/outbox->T

[2_Destination]
Destination_File_Count=1
Destination_File_1=*D*->$DEMO/inbox->T
INI
fi
echo "Demo installation: $DEMO (settings vantreo.ini, logs under Log/, files move Data/Task0001 -> outbox -> inbox)"
exec "$DEMO/vantreo" --headless
