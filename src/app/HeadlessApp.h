#pragma once
#include "shell/CommandLine.h"

namespace vantreo {

class AppContext;

// `vantreo --headless`: runs without a window until SIGTERM or SIGINT.
int RunHeadless(AppContext& context);

} // namespace vantreo
