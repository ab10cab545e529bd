// The program switch on Linux: the hand-off block goes into the environment
// (CORVAN_HANDOFF), the path of the running program into CORVAN_LAUNCHER so
// that the other program can hand back, and the process is replaced (exec)
// by the program file from the current folder, its name matched ignoring
// case. The terminal is handed over as it stands, its modes restored but
// the screen left showing.
#pragma once

#include <string>

#include "host/terminal_host.h"
#include "launcher/program_switch.h"

namespace corvan {

// The variable that holds the absolute path of the program to hand back to.
inline constexpr const char* kLauncherVariable = "CORVAN_LAUNCHER";

class ExecSwitch : public ProgramSwitch {
 public:
  // terminal may be null (no terminal to hand over).
  explicit ExecSwitch(TerminalHost* terminal) : terminal_(terminal) {}

  std::string SwitchProgram(const std::string& program_file, const HandOffBlock& block) override;

 private:
  TerminalHost* terminal_;
};

// The absolute path of the running program, or empty when unknown.
std::string RunningProgramPath();

// Replaces the process by path with the hand-off block in the environment;
// returns the reason when the exec fails. Used by both programs.
std::string ExecWithHandOff(const std::string& path, const HandOffBlock& block,
                            TerminalHost* terminal);

}  // namespace corvan
