// A program run for measuring: the shared pseudo-terminal runner
// (support/pty_terminal.h) at 80x25 with a clean terminal environment,
// its output kept with the time each piece arrived and the program's
// processor time, read by libvterm only when the screen is looked at.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_terminal.h"

namespace bench {

using corvan::pty::Clock;
using corvan::pty::Launch;
using corvan::pty::OutputPiece;
using std::chrono::milliseconds;

// The program of a launch started at once; its environment settings
// (NAME=VALUE) are laid over the caller's environment without the
// program's own variables and a multiplexer's marks, on a plain UTF-8
// terminal. Ended (SIGTERM, then SIGKILL) when dropped.
class PtyProcess : public corvan::pty::PtyTerminal {
 public:
  explicit PtyProcess(Launch launch) : PtyTerminal(25, 80) {
    std::vector<std::string> settings = {"TERM=xterm-256color", "LANG=C.UTF-8"};
    settings.insert(settings.end(), launch.environment.begin(), launch.environment.end());
    const auto not_inherited = [](std::string_view name) {
      return name.starts_with("CORVAN_") || name.starts_with("TMUX") || name == "TERM" ||
             name == "LANG" || name.starts_with("LC_") || name.starts_with("LESS");
    };
    launch.environment = corvan::pty::EnvironmentWith(not_inherited, settings);
    if (!Start(launch)) {
      std::perror("forkpty");
      std::exit(1);
    }
  }
  ~PtyProcess() { Stop(milliseconds(2000)); }
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Reads what the program sends within timeout; false once it has closed.
  bool Pump(milliseconds timeout) { return ReadAvailable(timeout); }
  // Pumps until the screen shows the text; the time it was first seen.
  std::optional<Clock::time_point> WaitForText(const std::string& text, milliseconds patience) {
    return WaitForAnyText({text}, patience);
  }
};

}  // namespace bench
