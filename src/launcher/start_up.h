// Start-up and the dispatch loop: every run of the program begins here.
// Start-up prepares the working values, brings the control file up to date,
// selects the screen mode and chooses the first screen from the hand-off
// status; the dispatch loop then runs one step at a time until the program
// ends or switches to the main module.
#pragma once

#include <string>
#include <string_view>

#include "launcher/next_step.h"
#include "launcher/program.h"

namespace corvan {

// The text this program leaves in the control record for the main module.
inline constexpr std::string_view kMainModuleText = "Last started by the Corvane front-end 5.6";

// A screen or job: runs and names its successor.
using StepProcedure = NextStep (*)(Program&);

// The procedure of every step; a step without one is not built yet.
struct StepTable {
  StepProcedure welcome_screen = nullptr;
  StepProcedure title_screen = nullptr;
  StepProcedure exit_screen = nullptr;
  StepProcedure registration_form_print = nullptr;
  StepProcedure doc_print = nullptr;
  StepProcedure doc_viewer = nullptr;
  StepProcedure launch = nullptr;
};

// How a run ended: the exit status and a message for stderr (may be empty).
struct RunEnd {
  int exit_status = 0;
  std::string message;
};

// Centres text in width columns, an odd space going to the left.
std::string CentreText(std::string_view text, size_t width);

// Sets the working values, updates the control file and selects the screen
// mode; returns the first step, chosen by the hand-off status, or a failure
// report in failure when the control file cannot be used.
NextStep PrepareRun(Program& program, std::string& failure);

// Runs steps from first until the program ends.
RunEnd Dispatch(Program& program, const StepTable& steps, NextStep first);

// The program's entry: PrepareRun, then Dispatch.
RunEnd StartUp(Program& program, const StepTable& steps);

}  // namespace corvan
