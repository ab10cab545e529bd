// Helper processes of the terminal matrix: started in process groups of
// their own with their output in a log, stopped with everything they
// started, waited for with a deadline; and a look repeated until it holds.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvan::matrix {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Starts argv with the extra environment entries given ("NAME=value"),
// stdin from /dev/null, stdout and stderr to log (appended). keep_fd stays
// open in the child. -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& log, int keep_fd = -1);

// Runs argv to its end, at most for timeout; true when it exits 0.
bool RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              const std::string& log, milliseconds timeout = milliseconds(20000));

// Ends the process group of pid (SIGTERM, then SIGKILL after a second)
// and reaps its leader.
void Stop(pid_t pid);

// True when program is an executable file on PATH.
bool OnPath(const std::string& program);

// Asks look() every interval until it gives a value or timeout passes.
template <typename T>
std::optional<T> Await(milliseconds timeout, milliseconds interval,
                       const std::function<std::optional<T>()>& look) {
  const Clock::time_point end = Clock::now() + timeout;
  for (;;) {
    if (std::optional<T> found = look()) return found;
    if (Clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(interval);
  }
}

// The text of a file, empty when it is missing.
std::string ReadText(const std::string& path);

}  // namespace corvan::matrix
