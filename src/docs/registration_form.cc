// The registration form print.
#include <string>
#include <vector>

#include "docs/print_jobs.h"
#include "docs/printer_channel.h"
#include "launcher/handoff_block.h"

namespace corvan {
namespace {

// One printed line: its text and the extra line feeds before its line end.
struct FormLine {
  std::string text;
  int extra_line_feeds;
};

// The form, line by line, with the publisher's lines filled in.
std::vector<FormLine> FormLines(const Program& program) {
  const PublisherLines& publisher = program.publisher;
  const std::string underscores = "        " + std::string(66, '_');
  std::vector<FormLine> lines = {
      {program.esc_text + "y", 1},
      {"                                Registration FORM", 1},
      {"                    Corvane - Marrowby  Version 5.6", 2},
      {std::string(26, ' ') + kRegistrationFeeText, 2},
      {"        Name: ______________________________________________ Zip:_________", 1},
      {"        Address:_________________________ City: ________________ St:______", 1},
      {"        Computer System: _______________ Hard Disk (Y/N):__ Color (Y/N):__", 1},
      {"        Graphics Capability: EGA:___ VGA:___ CGA:___ None:___ LCD (Y/N):__", 1},
      {"        Comments & Suggestions: __________________________________________", 1},
  };
  lines.insert(lines.end(), 12, FormLine{underscores, 1});
  const std::vector<FormLine> rest = {
      {"        Where did you hear about CVMBY: __________________________________", 1},
      {"        Full Package:__ $42.95    Without Current Pricing Module:__ $35.95", 1},
      {"        Make Your Check Payable To:      " + publisher.name, 0},
      {program.spaces41 + publisher.street, 0},
      {program.spaces41 + publisher.city, 1},
      {"                           Phone Number: " + publisher.phone, 1},
      {"        Disk Size & Capacity:5 1/4 (1.2M):_(360K):_  3 1/2(1.4M):_(720K):_", 1},
      {"           Drop us a line if you have any questions or recommendations.", 0},
      {"                            We want to hear from you !", 1},
      {"                           Thank You for choosing CVMBY", 0},
      {"                       and Good Luck with your Investments!", 0},
      {"\f", 0},
  };
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

}  // namespace

// Waits for the printer and a key, prints the form and names the next
// screen from the hand-off status.
NextStep RegistrationFormPrint(Program& program) {
  PrintJobScope job(program, kRegistrationFormJobName);
  if (PrinterWait(program) > kPrinterWaitLimit) return NextStep::WelcomeScreen;

  Console& console = program.console;
  console.ClearScreen();
  console.SetColour(program.Slot(2));
  console.Locate(12, 12);
  console.PrintLine(" Align paper to top of form and press any key to continue ");
  console.WaitAnyKey();
  console.SetColour(program.Slot(7));
  console.Locate(12, 12);
  console.PrintLine("        Registration Form Now printing - Thank You !        ");
  // The line stays up for as long as the printer takes the bytes.
  console.ShowScreen();

  for (const FormLine& line : FormLines(program)) {
    if (line.extra_line_feeds == 0) {
      PrinterLine(program, line.text);
    } else {
      PrinterText(program, line.text + std::string(line.extra_line_feeds, '\n'));
      PrinterLine(program, "");
    }
    console.HonourEndingSignals();
  }
  const bool printed = job.End();

  console.SleepSeconds(2);
  console.Locate(12, 12);
  if (!printed) {
    // The target lost bytes of the form: say so instead of claiming it.
    console.SetColour(program.Slot(4));
    console.PrintLine("     Error With Printer - Please Check it and try again!     ");
  } else {
    console.SetColour(program.Slot(2));
    console.PrintLine("     Registration Form Print Now complete - Thank You !      ");
  }
  console.SleepSeconds(3);
  console.SetColour(program.Slot(7));
  return program.handoff.status == STATUS_EXIT_SCREEN ? NextStep::ExitScreen
                                                      : NextStep::TitleScreen;
}

}  // namespace corvan
