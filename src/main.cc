// The program the user starts: it checks for a terminal, reads the
// settings file, wires the Linux hosts to start-up and the screens, runs the
// session, restores the terminal and reports how it ended (where its print
// jobs went, and which optional modules it missed).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "docs/doc_viewer.h"
#include "docs/print_jobs.h"
#include "host/printer/gathering_printer.h"
#include "host/printer/job_report.h"
#include "host/printer/printer_targets.h"
#include "host/settings/settings_file.h"
#include "host/system/exec_switch.h"
#include "host/system/optional_module.h"
#include "host/system/posix_files.h"
#include "host/system/signals.h"
#include "host/terminal/terminal_check.h"
#include "host/terminal/terminal_host.h"
#include "launcher/launch.h"
#include "launcher/start_up.h"
#include "screens/exit_screen.h"
#include "screens/title_screen.h"
#include "screens/welcome_screen.h"

int main() {
  // Without a usable terminal nothing starts, the control file untouched.
  const std::string problem = corvan::TerminalProblem();
  if (!problem.empty()) {
    std::fprintf(stderr, "corvan: %s\n", problem.c_str());
    return 1;
  }
  corvan::SetRunSignals();
  // A run started by a switch from the main module goes on: its screen is
  // up already, and the settings' warnings were shown when it began.
  const bool run_goes_on = std::getenv(corvan::kHandOffVariable) != nullptr;
  std::vector<std::string> warnings;
  const corvan::Settings settings = corvan::ReadUserSettings(warnings);
  corvan::ApplyEnvironmentSettings(settings);
  corvan::PrintedJobs printed(run_goes_on);
  const auto printer = corvan::GatheredWrites(
      corvan::ReportedJobs(corvan::ChosenPrinterTarget(settings, warnings), printed));
  if (!run_goes_on) {
    for (const std::string& warning : warnings)
      std::fprintf(stderr, "corvan: %s\n", warning.c_str());
  }

  corvan::TerminalHost terminal;
  corvan::PosixFiles files;
  corvan::ExecSwitch program_switch(&terminal);
  corvan::Console console(terminal);
  corvan::Program program(console, files);
  program.program_switch = &program_switch;
  program.handoff = corvan::ParseHandOff(std::getenv(corvan::kHandOffVariable));
  program.printer = printer.get();

  corvan::StepTable steps;
  steps.welcome_screen = corvan::WelcomeScreen;
  steps.title_screen = corvan::TitleScreen;
  steps.exit_screen = corvan::ExitScreen;
  steps.launch = corvan::Launch;
  steps.doc_viewer = corvan::DocViewer;
  steps.doc_print = corvan::DocPrint;
  steps.registration_form_print = corvan::RegistrationFormPrint;

  const corvan::RunEnd end = corvan::StartUp(program, steps);
  terminal.Shutdown();
  for (const std::string& line : printed.lines())
    std::fprintf(stderr, "corvan: %s\n", line.c_str());
  for (const std::string& message : corvan::ModuleMessages()) {
    std::fprintf(stderr, "corvan: %s\n", message.c_str());
  }
  if (!end.message.empty()) std::fprintf(stderr, "corvan: %s\n", end.message.c_str());
  return end.exit_status;
}
