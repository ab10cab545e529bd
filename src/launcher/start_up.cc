// Start-up, the choice of the first screen, and the dispatch loop.
#include "launcher/start_up.h"

#include "console/attributes.h"

namespace corvan {
namespace {

constexpr size_t kPublisherWidth = 36;

// The procedure the table holds for a step.
StepProcedure ProcedureOf(const StepTable& steps, NextStep step) {
  switch (step) {
    case NextStep::WelcomeScreen:
      return steps.welcome_screen;
    case NextStep::TitleScreen:
      return steps.title_screen;
    case NextStep::ExitScreen:
      return steps.exit_screen;
    case NextStep::RegistrationFormPrint:
      return steps.registration_form_print;
    case NextStep::DocPrint:
      return steps.doc_print;
    case NextStep::DocViewer:
      return steps.doc_viewer;
    case NextStep::Launch:
      return steps.launch;
    case NextStep::EndProgram:
      return nullptr;
  }
  return nullptr;
}

}  // namespace

// Pads text on both sides to width, the odd space on the left.
std::string CentreText(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  const size_t spare = width - text.size();
  const size_t left = spare - spare / 2;
  return std::string(left, ' ') + std::string(text) + std::string(spare - left, ' ');
}

// Start-up up to the choice of the first screen.
NextStep PrepareRun(Program& program, std::string& failure) {
  Console& console = program.console;
  program.esc_text = std::string(1, kEscKey);
  program.spaces41 = std::string(41, ' ');
  program.spaces68 = std::string(68, ' ');

  HandOffBlock& handoff = program.handoff;
  if (handoff.status != STATUS_EXIT_SCREEN) handoff.sessionStart = console.CurrentTime();
  handoff.spare = 0;

  program.publisher = PublisherLines{
      .name = CentreText("Example Shareware Press", kPublisherWidth),
      .street = CentreText("1200 Sample Avenue, Suite 5", kPublisherWidth),
      .city = CentreText("Anytown, XX 00000", kPublisherWidth),
      .phone = "(555) 555-0142",
  };

  if (auto report = UpdateControlFile(program.files, console.CurrentDate(), kMainModuleText,
                                      program.control)) {
    failure = *report;
    return NextStep::EndProgram;
  }
  program.colour_slots = program.control.colourSlots;
  program.screen_mode_setting = program.control.screenMode;
  int16_t foreground = 1;
  int16_t background = 0;
  ComposeAttribute(foreground, background, program.frame_attribute);
  console.SetScreenMode(program.screen_mode_setting);

  switch (handoff.status) {
    case STATUS_EXIT_SCREEN:
      return NextStep::ExitScreen;
    case STATUS_TO_MAIN:
      return NextStep::TitleScreen;
    default:
      return NextStep::WelcomeScreen;
  }
}

// Runs each step and follows the step it names.
RunEnd Dispatch(Program& program, const StepTable& steps, NextStep first) {
  NextStep step = first;
  while (step != NextStep::EndProgram) {
    const StepProcedure procedure = ProcedureOf(steps, step);
    if (procedure == nullptr) return RunEnd{2, std::string(StepName(step)) + " is not built yet"};
    step = procedure(program);
    if (!program.failure.empty()) return RunEnd{1, program.failure};
  }
  program.console.ShowScreen();  // the screen the run ends with
  return RunEnd{};
}

// The whole run: start-up, then the dispatch loop.
RunEnd StartUp(Program& program, const StepTable& steps) {
  std::string failure;
  const NextStep first = PrepareRun(program, failure);
  if (!failure.empty()) return RunEnd{1, failure};
  return Dispatch(program, steps, first);
}

}  // namespace corvan
