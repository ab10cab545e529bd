// The terminal check through isatty and the terminfo entry.
#include "host/terminal/terminal_check.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace corvan {

// Checks both descriptors, then TERM's entry for cursor addressing.
std::string TerminalProblem() {
  if (isatty(STDIN_FILENO) == 0) return "standard input: not a terminal";
  if (isatty(STDOUT_FILENO) == 0) return "standard output: not a terminal";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "TERM is not set: not a terminal type";
  const std::string name = std::string("TERM=") + term;
  int error = 0;
  if (setupterm(term, STDOUT_FILENO, &error) != OK) {
    return name + (error == 1 ? ": not a terminal with cursor addressing"
                              : ": not a terminal type known here");
  }
  const char* addressing = tigetstr("cup");
  const bool addressable = addressing != nullptr && addressing != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable) return name + ": not a terminal with cursor addressing";
  return {};
}

}  // namespace corvan
