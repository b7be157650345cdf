#pragma once
#include <cstdio>

namespace vantreo {

// `--new-link-key`: writes a new link key's text and a line end to `out`, for
// the operator to enter in both tasks of a link. Returns the exit status.
int NewLinkKeyCommand(std::FILE* out);

// `--encipher-link-key`: reads a link key's text as one line from `in` and
// writes the form a task's settings keep it in, so a script can put a key into
// a settings file without it ever standing on a command line. A text that is
// not a key (a typing error) is refused with status 1 and never echoed.
int EncipherLinkKeyCommand(std::FILE* in, std::FILE* out);

} // namespace vantreo
