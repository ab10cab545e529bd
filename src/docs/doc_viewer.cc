// The documentation viewer and FileExists.
#include "docs/doc_viewer.h"

#include <memory>

#include "docs/name_area.h"
#include "docs/text_lines.h"

namespace corvan {
namespace {

constexpr int kPageLines = 20;

// Shows that the documentation cannot be read, for two seconds.
void ShowNotFound(Console& console) {
  console.Locate(13, 27);
  console.PrintLine("Documentation File Not Found");
  console.SleepSeconds(2);
}

// Switches back to the configured graphics mode, if any, before the
// welcome screen.
void RestoreScreenMode(Program& program) {
  if (program.screen_mode_setting == 0) return;
  Console& console = program.console;
  console.ClearScreen();
  console.SetScreenMode(program.screen_mode_setting);
  console.SleepSeconds(1);
}

// Shows pages until the file ends (true) or Esc is pressed (false).
bool ShowPages(Program& program, TextLineReader& lines) {
  Console& console = program.console;
  for (;;) {
    for (int line = 1; line <= kPageLines; ++line) {
      console.HonourEndingSignals();
      if (lines.AtEnd()) return true;
      console.PrintLine(lines.ReadLineField());
    }
    console.Locate(24, 17);
    console.SetColour(program.Slot(6));
    console.PrintText("Press any Key to View Next Page or ESC to Abort");
    console.SetColour(program.Slot(3));
    if (console.ReadKey() == program.esc_text) return false;
    console.Locate(24, 17);
    console.PrintLine(std::string(50, ' '));
  }
}

}  // namespace

// Opens the file for reading and closes it at once.
void FileExists(Program& program, const std::string& name, int16_t& result) {
  result = 0;
  if (name.empty()) return;
  NameArea name_area;
  FileError error;
  std::unique_ptr<OpenFile> file =
      program.files.Open(CopyToNameArea(name, name_area), FileAccess::kRead, error);
  if (!file) return;
  file->Close(error);
  result = -1;
}

// Checks the file, pages through it, and leaves in the configured mode.
NextStep DocViewer(Program& program) {
  Console& console = program.console;
  console.ClearScreen();
  console.SetScreenMode(0);
  console.SetColour(program.Slot(3));

  int16_t exists = 0;
  FileExists(program, kDocumentationFile, exists);
  FileError error;
  std::unique_ptr<OpenFile> file =
      exists != 0 ? program.files.Open(kDocumentationFile, FileAccess::kRead, error) : nullptr;
  if (!file) {
    ShowNotFound(console);
    RestoreScreenMode(program);
    return NextStep::WelcomeScreen;
  }

  TextLineReader lines(*file);
  if (ShowPages(program, lines)) {
    console.Locate(24, 16);
    console.SetColour(program.Slot(6));
    console.PrintText("End of Summary Documentation - Press Any Key");
    console.WaitAnyKey();
  }
  RestoreScreenMode(program);
  file->Close(error);
  return NextStep::WelcomeScreen;
}

}  // namespace corvan
