#pragma once
#include <functional>

namespace vantreo {

// Runs `work` on a thread of its own and keeps the window painting until it
// returns, so a slow network call does not freeze the window. Keyboard and
// mouse input wait meanwhile, so nothing can start a second call. `work` must
// not throw and must not touch widgets.
void RunOffThread(const std::function<void()>& work);

} // namespace vantreo
