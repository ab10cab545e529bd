// The stand-in main module. The package's real main module keeps the
// investment records; this small full-screen program takes its place so
// that the front-end's session can be used and tested whole. It shows the
// hand-off values it received, the active data file and the text left in
// the control file, and hands back to the front-end: X or Esc to the exit
// screen, T to the title screen, W to the welcome screen. It keeps the
// session start as received and passes spare 0. As the main module is where
// the package's settings change, M cycles the screen mode setting in the
// control file (0 text, 9 and 2 graphics), which the front-end uses from
// its next screen on.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/console.h"
#include "host/system/exec_switch.h"
#include "host/system/posix_files.h"
#include "host/system/signals.h"
#include "host/terminal/terminal_check.h"
#include "host/terminal/terminal_host.h"
#include "launcher/control_file.h"
#include "launcher/handoff_block.h"

namespace corvan {
namespace {

// Colours of the stand-in's rows.
constexpr int16_t kTitleColour = 14;
constexpr int16_t kTextColour = 7;
constexpr int16_t kValueColour = 11;
constexpr int16_t kKeyColour = 10;

// Reads record 1 of the control file, or says why it cannot.
std::string ReadControlRecord(FileService& files, ControlRecord& record) {
  FileError error;
  auto file = files.Open(kControlFileName, FileAccess::kRead, error);
  if (file == nullptr) return std::string(kControlFileName) + ": " + error.reason;
  ControlRecordBytes bytes{};
  bytes.fill(' ');
  size_t bytes_read = 0;
  if (!file->ReadAt(0, bytes, bytes_read, error)) {
    return std::string(kControlFileName) + ": " + error.reason;
  }
  if (bytes_read < bytes.size()) return std::string(kControlFileName) + ": short record";
  record = DecodeControlRecord(bytes);
  return {};
}

// The screen mode setting that M leads to: 0, 9, 2 and round again; any
// other setting goes back to text mode.
int16_t NextScreenMode(int16_t mode) {
  switch (mode) {
    case 0:
      return 9;
    case 9:
      return 2;
    default:
      return 0;
  }
}

// What a screen mode setting means.
std::string ScreenModeName(int16_t mode) {
  if (mode == 0) return "0 (text)";
  const bool low = mode == 2 || mode == 8;
  return std::to_string(mode) + (low ? " (graphics, 640x200)" : " (graphics, 640x350)");
}

// Writes a label in the text colour and a value after it.
void LabelAndValue(Console& console, int16_t row, const std::string& label,
                   const std::string& value) {
  console.Locate(row, 6);
  console.SetColour(kTextColour);
  console.PrintText(label);
  console.SetColour(kValueColour);
  console.PrintText(value);
}

// Writes one menu row: the key, then what it does.
void MenuRow(Console& console, int16_t row, const std::string& key, const std::string& text) {
  console.Locate(row, 10);
  console.SetColour(kKeyColour);
  console.PrintText(key);
  console.SetColour(kTextColour);
  console.PrintText(text);
}

// Draws the screen from the block received and the control file, with a
// note (the outcome of the last change) on row 23.
void DrawScreen(Console& console, const HandOffBlock& received, FileService& files,
                const std::string& note) {
  console.ClearScreen();
  console.HideCursor();
  console.SetColour(kTitleColour);
  console.Locate(2, 20);
  console.PrintText("Corvane - Marrowby 5.6   Main Module (stand-in)");
  console.SetColour(kTextColour);
  console.Locate(4, 6);
  console.PrintText("This program stands in for CVMain.ovl, the main module that keeps");
  console.Locate(5, 6);
  console.PrintText("the investment records. It hands control back to the front-end.");

  LabelAndValue(console, 8, "Hand-off received:  status ", std::to_string(received.status));
  LabelAndValue(console, 9, "                    session began at ",
                received.sessionStart.empty() ? "(none)" : received.sessionStart);
  LabelAndValue(console, 10, "                    spare ", std::to_string(received.spare));

  ControlRecord record;
  const std::string problem = ReadControlRecord(files, record);
  if (problem.empty()) {
    LabelAndValue(console, 12, "Active data file:   ", record.activeFile);
    LabelAndValue(console, 13, "Left by the front-end: ", record.mainModuleText);
    LabelAndValue(console, 14, "Screen mode setting: ", ScreenModeName(record.screenMode));
  } else {
    LabelAndValue(console, 12, "Control file:       ", problem);
  }

  MenuRow(console, 16, "X or Esc", "  leave the main module (the exit screen)");
  MenuRow(console, 17, "T", "         back to the title screen");
  MenuRow(console, 18, "W", "         back to the welcome screen");
  MenuRow(console, 19, "M", "         change the screen mode setting (0, 9, 2)");
  console.Locate(21, 6);
  console.SetColour(kTextColour);
  console.PrintText("Enter your choice: X, T, W or M");
  console.Locate(23, 6);
  console.SetColour(kValueColour);
  console.PrintText(note);
}

// Moves the control file's screen mode setting on by one; the note says
// what became of it.
std::string ChangeScreenMode(FileService& files) {
  ControlRecord record;
  const std::string problem = ReadControlRecord(files, record);
  if (!problem.empty()) return problem;
  const int16_t mode = NextScreenMode(record.screenMode);
  if (const std::optional<std::string> failure = StoreScreenMode(files, mode)) return *failure;
  return "The front-end shows its next screen in mode " + ScreenModeName(mode) + ".";
}

// The hand-off status for a menu key.
int16_t StatusForKey(char key) {
  switch (key) {
    case 'T':
      return STATUS_TO_MAIN;
    case 'W':
      return 0;
    default:  // X or Esc
      return STATUS_EXIT_SCREEN;
  }
}

}  // namespace
}  // namespace corvan

int main() {
  using namespace corvan;
  const std::string problem = TerminalProblem();
  if (!problem.empty()) {
    std::fprintf(stderr, "CVMain.ovl: %s\n", problem.c_str());
    return 1;
  }
  SetRunSignals();
  TerminalHost terminal;
  PosixFiles files;
  Console console(terminal);
  const HandOffBlock received = ParseHandOff(std::getenv(kHandOffVariable));
  DrawScreen(console, received, files, "");
  std::string key = console.ReadMenuKey("XTWM");
  while (key == "M") {
    const std::string note = ChangeScreenMode(files);
    DrawScreen(console, received, files, note);
    key = console.ReadMenuKey("XTWM");
  }
  const HandOffBlock back{StatusForKey(key[0]), received.sessionStart, 0};
  console.ShowScreen();

  const char* launcher = std::getenv(kLauncherVariable);
  std::string reason = "CORVAN_LAUNCHER is not set";
  if (launcher != nullptr && *launcher != '\0') {
    reason = ExecWithHandOff(launcher, back, &terminal);
  }
  terminal.Shutdown();
  std::fprintf(stderr, "CVMain.ovl: cannot hand back to the front-end: %s\n", reason.c_str());
  return 1;
}
