// The check made before anything else: the program needs a terminal on
// standard input and output whose type is known and can address the
// cursor. Without one (a pipe, /dev/null, cron, ssh without -t, TERM=dumb)
// the program says so in one line and starts nothing.
#pragma once

#include <string>

namespace corvan {

// What keeps the terminal from being used, in the form "what: why"
// (such as "standard input: not a terminal"); empty when nothing does.
std::string TerminalProblem();

}  // namespace corvan
