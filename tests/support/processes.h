// Helper processes of the tests and the bench (X servers, compositors,
// terminal emulators, browsers): each started in a process group of its
// own with its output in a log, and stopped with everything it started.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace corvan::support {

// How a helper's log is opened: made anew, or added to.
enum class LogMode { kTruncate, kAppend };

// Starts argv (looked for on PATH) in a process group of its own, with the
// extra environment entries ("NAME=value") laid over this one and TMUX
// unset (a helper never belongs to the tester's tmux); standard input from
// /dev/null, standard output and error to log (/dev/null when log is
// empty), in folder when one is given; keep_fd stays open in the child.
// The pid, or -1 when the fork fails.
pid_t SpawnHelper(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  const std::string& log, LogMode mode = LogMode::kTruncate, int keep_fd = -1,
                  const std::string& folder = "");

// Ends the process group of pid (SIGTERM, then SIGKILL after a second)
// and reaps its leader.
void StopHelper(pid_t pid);

}  // namespace corvan::support
