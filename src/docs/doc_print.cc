// The documentation print.
#include <array>
#include <string>

#include "docs/doc_viewer.h"
#include "docs/print_jobs.h"
#include "docs/printer_channel.h"
#include "screens/segments.h"

namespace corvan {
namespace {

// The line that reports the outcome, chosen by the documentation file's
// print status.
void ShowOutcome(Program& program, int16_t print_status) {
  Console& console = program.console;
  console.Locate(16, 15);
  if (print_status > 0) {
    console.SetColour(program.Slot(4));
    console.PrintLine("Error With Documentation File - Please Ck Corvan.Doc");
  } else if (print_status < 0) {
    console.SetColour(program.Slot(4));
    console.PrintLine("Error With Printer - Please Check it and try again!");
  } else {
    console.SetColour(program.Slot(3));
    console.PrintLine("Printout of Documentation appears to be Successful!");
  }
}

}  // namespace

// Waits for the printer, asks B or Q, prints both files and reports.
NextStep DocPrint(Program& program) {
  PrintJobScope job(program, kDocumentationJobName);
  if (PrinterWait(program) > kPrinterWaitLimit) return NextStep::WelcomeScreen;

  Console& console = program.console;
  static constexpr std::array<Segment, 9> kPrompt = {{
      {10, 26, 2, "Align paper to the Top of Form", true},
      {12, 29, 7, "Multiple Pages will Print", true},
      {14, 4, 3, " Press '", false},
      {14, kFollow, 2, "B", false},
      {14, kFollow, 3, "' to Begin or '", false},
      {14, kFollow, 4, "Esc", false},
      {14, kFollow, 3, "' or '", false},
      {14, kFollow, 4, "Q", false},
      {14, kFollow, 3, "' to Quit without printing Documentation.", true},
  }};
  console.ClearScreen();
  DrawSegments(program, kPrompt);
  if (console.ReadMenuKey("BQ") != "B") return NextStep::WelcomeScreen;

  console.SetColour(program.Slot(5));
  console.Locate(16, 16);
  console.PrintLine("Documentation Now Printing  -  Please Be Patient!");
  // The line stays up for as long as the printer takes the bytes.
  console.ShowScreen();

  int16_t print_status = 0;
  PrinterText(program, program.esc_text);
  PrinterLine(program, "y");
  PrintFile(program, "Read.me", print_status);
  PrinterLine(program, "\f");
  PrintFile(program, kDocumentationFile, print_status);
  PrinterLine(program, "\f");
  // Every byte counts, the last form feed and line end included: a job the
  // printer did not take whole is never called a success.
  if (!job.End() && print_status == 0) print_status = kPrintStatusPrinterError;

  ShowOutcome(program, print_status);
  console.WaitAnyKey();
  return NextStep::WelcomeScreen;
}

}  // namespace corvan
