// NextStep: how a screen or job names what runs after it.
#pragma once

#include <string_view>

namespace corvan {

enum class NextStep {
  WelcomeScreen,
  TitleScreen,
  ExitScreen,
  RegistrationFormPrint,
  DocPrint,
  DocViewer,
  Launch,
  EndProgram,
};

// The step's name as the program's messages spell it.
std::string_view StepName(NextStep step);

}  // namespace corvan
