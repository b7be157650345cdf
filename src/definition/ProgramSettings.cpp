/*
 * Fills the context's in-memory copies of the [Setting] values. LoadProgramSettings builds the
 * title and caption, then hands over to LoadOptionSwitches, which can also run alone and clears
 * the old warnings first, so repeated loading does not pile them up.
 */
#include "definition/ProgramSettings.h"
#include "definition/SettingsKeys.h"
#include "shell/AppContext.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"

namespace vantreo {

void LoadProgramSettings(AppContext& ctx)
{
    const Settings& settings = ctx.settings;
    const QString section = Key::SettingSection;
    ctx.title = ReadKey(settings, section, Key::ApplicationName) + " - " + OperatingModeDetails(ctx.mode).managerName;
    // The caption extends the title, so the title has to be set first.
    ctx.caption = ctx.title + " " + Texts::Version;
    LoadOptionSwitches(ctx);
}

void LoadOptionSwitches(AppContext& ctx)
{
    const Settings& settings = ctx.settings;
    const QString section = Key::SettingSection;
    ctx.settingsWarnings.clear();
    ctx.csv = ReadKey(settings, section, Key::Csv);
    ctx.logger.setEnabled(ReadKey(settings, section, Key::LogEvents));
    ctx.datDateTimeFiles = ReadKey(settings, section, Key::DatDateTimeFiles);
    ctx.shutDownActive = ReadKey(settings, section, Key::ShutDownActive);
    const QString storedTime = settings.readText(section, Key::ShutDownTime.name,
                                                 ctx.clock.now().time().toString(ctx.regional.shortTimeFormat()));
    ctx.shutDownTime = ParseTimeOfDay(storedTime, ctx.regional.timeSeparator);
    if (!ctx.shutDownTime.isValid()) {
        ctx.settingsWarnings << QString("%1 \"%2\" in [%3] is not a valid time (HH%4mm): "
                                        "automatic shut-down is off until it is corrected")
                                    .arg(Key::ShutDownTime.name, storedTime, section)
                                    .arg(ctx.regional.timeSeparator);
        // Overrides the flag read above, so it must come after that read. Only the copy in memory
        // changes; the stored flag stays as it is.
        ctx.shutDownActive = false;
    }
}

} // namespace vantreo
