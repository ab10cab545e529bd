// The switch to the main module.
#include "launcher/launch.h"

#include <string>

#include "ports/program_switch.h"

namespace corvan {

// Sets status 69, shows the notice and switches to the main module.
NextStep Launch(Program& program) {
  HandOffBlock& handoff = program.handoff;
  handoff.status = STATUS_TO_MAIN;
  handoff.spare = 0;
  // Every file is closed by the job that opened it, and all of them are
  // opened close-on-exec, so nothing of this program stays open across the
  // switch.
  Console& console = program.console;
  console.SetColour(program.Slot(7));
  console.Locate(24, 34);
  console.PrintText(" Please Wait ");
  console.ShowScreen();
  std::string reason = "no program switch";
  if (program.program_switch != nullptr) {
    reason = program.program_switch->SwitchProgram(std::string(kMainModuleFile), handoff);
  }
  program.failure = "cannot start " + std::string(kMainModuleFile) + ": " + reason;
  return NextStep::EndProgram;
}

}  // namespace corvan
