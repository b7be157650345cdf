#pragma once

namespace vantreo {

class AppContext;

// Reads the program-wide values of [Setting] that live in memory into the
// context: the title and caption from `Application_Name`, and `CSV`, `Log_Events`,
// `Dat_DateTime_Files`, `Shut_Down_Active` and `Shut_Down_Time`. Called once
// the context is built and again after the options are saved. An unreadable
// `Shut_Down_Time` turns the automatic shut-down off and is described in
// AppContext::settingsWarnings.
void LoadProgramSettings(AppContext& context);

// The part the options dialog re-reads after saving: `CSV`, `Log_Events`,
// `Dat_DateTime_Files`, `Shut_Down_Active` and `Shut_Down_Time`. The title
// stays as it was at start-up.
void LoadOptionSwitches(AppContext& context);

} // namespace vantreo
