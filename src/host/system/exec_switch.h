// The program switch on Linux: the hand-off block goes into the environment
// (CORVAN_HANDOFF), the path this program was started from into
// CORVAN_LAUNCHER so that the main module can hand back (and passes it
// on), and the process is replaced (exec) by the program file from the
// current folder, its name matched ignoring case. The terminal is handed
// over restored, inside a synchronized update that keeps the last screen
// showing, where the terminal supports it, until the next program draws.
#pragma once

#include <string>

#include "host/system/terminal_handover.h"
#include "ports/program_switch.h"

namespace corvan {

// The variable that holds the absolute path of the program to hand back to.
inline constexpr const char* kLauncherVariable = "CORVAN_LAUNCHER";

class ExecSwitch : public ProgramSwitch {
 public:
  // terminal may be null (no terminal to hand over).
  explicit ExecSwitch(TerminalHandover* terminal) : terminal_(terminal) {}

  std::string SwitchProgram(const std::string& program_file, const HandOffBlock& block) override;

 private:
  TerminalHandover* terminal_;
};

// Replaces the process by path with the hand-off block in the environment,
// every signal at its default action and none blocked; returns the reason
// when the exec fails. Used by both programs.
std::string ExecWithHandOff(const std::string& path, const HandOffBlock& block,
                            TerminalHandover* terminal);

}  // namespace corvan
