// The program the user starts: it wires the Linux hosts to start-up and the
// screens, runs the session, restores the terminal and reports how it ended.
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "docs/doc_viewer.h"
#include "docs/print_jobs.h"
#include "host/posix_files.h"
#include "host/printer_targets.h"
#include "host/terminal_host.h"
#include "launcher/start_up.h"
#include "screens/welcome_screen.h"

int main() {
  corvan::TerminalHost terminal;
  corvan::PosixFiles files;
  corvan::Console console(terminal);
  corvan::Program program(console, files);
  program.handoff = corvan::ParseHandOff(std::getenv(corvan::kHandOffVariable));
  const auto printer = corvan::MakePrinterTarget(std::getenv(corvan::kPrinterVariable));
  program.printer = printer.get();

  corvan::StepTable steps;
  steps.welcome_screen = corvan::WelcomeScreen;
  steps.doc_viewer = corvan::DocViewer;
  steps.doc_print = corvan::DocPrint;
  steps.registration_form_print = corvan::RegistrationFormPrint;

  const corvan::RunEnd end = corvan::StartUp(program, steps);
  terminal.Shutdown();
  if (!end.message.empty()) std::fprintf(stderr, "corvan: %s\n", end.message.c_str());
  return end.exit_status;
}
