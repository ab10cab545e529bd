// Terminal output outside curses.
#include "host/terminal/terminal_output.h"

#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace corvan {

// Loops over short writes; gives up on an error.
void WriteBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// Each capability the terminal's entry has, in order.
std::string ResetBytes() {
  std::string bytes;
  for (const char* name : {"sgr0", "cnorm", "rmcup"}) {
    const char* value = tigetstr(name);
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) bytes += value;
  }
  return bytes;
}

// Standard output turned away and back with dup2.
bool WithOutputDiscarded(void (*step)()) {
  std::fflush(stdout);
  const int terminal_out = dup(STDOUT_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (terminal_out < 0 || nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0) {
    if (terminal_out >= 0) close(terminal_out);
    if (nowhere >= 0) close(nowhere);
    return false;
  }
  step();
  dup2(terminal_out, STDOUT_FILENO);
  close(terminal_out);
  close(nowhere);
  return true;
}

}  // namespace corvan
