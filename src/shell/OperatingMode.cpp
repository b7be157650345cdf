/*
 * Maps an executable's file name to an operating mode, and a mode to its row of details, with
 * Ostrand as the answer when nothing matches.
 */
#include "shell/OperatingMode.h"
#include "shell/Texts.h"

#include <array>

namespace vantreo {

namespace {
const std::array<OperatingModeInfo, 4> kModes{{
    {OperatingMode::Talviren, "TALVIREN", Texts::TalvirenManager, {"ImSalesSvr", "ImSalesSvr2", "ImSalesSvr3"}},
    {OperatingMode::Morgaset, "MORGASET", Texts::MorgasetManager, {"ImSendSvr", "ImSendSvr2", "ImSendSvr3"}},
    {OperatingMode::Peluntar, "PELUNTAR", Texts::PeluntarManager, {"ImLinkSvr", "ImLinkSvr2", "ImLinkSvr3"}},
    {OperatingMode::Ostrand, "", Texts::OstrandManager, {"ImLodrin", "ImLodrin2", "ImLodrin3"}},
}};
} // namespace

OperatingMode OperatingModeFromFileName(const QString& exeFileName)
{
    // talviren2.exe gives TALVIREN and matches; a name such as app.exe matches no row and falls
    // through to the default.
    const QString head = exeFileName.toUpper().left(8);
    for (const auto& info : kModes) {
        if (*info.prefix && head == QLatin1String(info.prefix))
            return info.mode;
    }
    return OperatingMode::Ostrand;
}

const OperatingModeInfo& OperatingModeDetails(OperatingMode mode)
{
    for (const auto& info : kModes) {
        if (info.mode == mode)
            return info;
    }
    // Reached for a mode value without a row; the Ostrand row must stay last for this to be the
    // default.
    return kModes.back();
}

} // namespace vantreo
