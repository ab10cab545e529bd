// Names of the steps.
#include "launcher/next_step.h"

namespace corvan {

// Spells a step as in the program's messages.
std::string_view StepName(NextStep step) {
  switch (step) {
    case NextStep::WelcomeScreen:
      return "WelcomeScreen";
    case NextStep::TitleScreen:
      return "TitleScreen";
    case NextStep::ExitScreen:
      return "ExitScreen";
    case NextStep::RegistrationFormPrint:
      return "RegistrationFormPrint";
    case NextStep::DocPrint:
      return "DocPrint";
    case NextStep::DocViewer:
      return "DocViewer";
    case NextStep::Launch:
      return "Launch";
    case NextStep::EndProgram:
      return "EndProgram";
  }
  return "unknown step";
}

}  // namespace corvan
