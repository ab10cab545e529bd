// This program's side of the switch to the main module: the hand-off status
// asks the main module to run, " Please Wait " is shown, and the program is
// replaced by CVMain.ovl. When the switch fails the run ends with a report.
#pragma once

#include <string_view>

#include "launcher/next_step.h"
#include "launcher/program.h"

namespace corvan {

// The main module's program file.
inline constexpr std::string_view kMainModuleFile = "CVMain.ovl";

// Switches to the main module; returns EndProgram, with program.failure set,
// only when the switch failed.
NextStep Launch(Program& program);

}  // namespace corvan
