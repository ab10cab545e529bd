// Where the running program is: the path it was started from (what a
// program handing back must start again) and the file it was loaded from
// (what its installed neighbours are found beside).
#pragma once

#include <string>

namespace corvan {

// The absolute path the running program was started from (still its name
// after the file has been replaced), or empty when unknown.
std::string RunningProgramPath();

// The file the running program was loaded from, as /proc names it, without
// the mark of a file replaced since; empty when unknown.
std::string LoadedProgramFile();

}  // namespace corvan
