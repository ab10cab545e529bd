// The title screen's frame, rows and key.
#include "screens/title_screen.h"

#include <array>
#include <string>

#include "effects/window5.h"
#include "launcher/start_up.h"
#include "screens/segments.h"
#include "util/trim_blanks.h"

namespace corvan {
namespace {

// Width of every row of text, and of the active file name's field.
constexpr size_t kRowWidth = 28;
constexpr size_t kNameWidth = 12;

// Trims the active file name in the control record in place and returns the
// name as shown: its kept characters.
std::string TrimActiveFile(ControlRecord& control) {
  std::string name = control.activeFile;
  int16_t flags = 3;  // leading and trailing blanks
  int16_t length = 0;
  TrimBlanks(name, flags, length);
  control.activeFile = FitField(name, kNameWidth);
  return control.activeFile.substr(0, static_cast<size_t>(length));
}

}  // namespace

// Frame, rows, any key.
NextStep TitleScreen(Program& program) {
  Console& console = program.console;
  console.ClearScreen();

  const int16_t limit = 190, step_x = 3, step_y = 1;
  const int16_t top = 6, left = 16, bottom = 19, right = 65;
  WINDOW5(console, program.screen_mode_setting, limit, step_x, step_y, top, left, bottom, right,
          program.frame_attribute);

  const std::string shown_name = TrimActiveFile(program.control);
  const std::string credit_row = CentreText(kCreditText, kRowWidth);
  const std::string file_row =
      "Active File is: " + std::string(kNameWidth - shown_name.size(), ' ') + shown_name;
  const std::array<Segment, 10> segments = {{
      {2, 27, 2, "           Corvane          ", true},
      {3, 27, 2, "          Marrowby          ", true},
      {7, 27, 6, "     Personal Investment    ", true},
      {8, 27, 6, "       Record  Keeping      ", true},
      {9, 27, 6, "   And Reporting Software   ", true},
      {11, 27, 4, credit_row, true},
      {14, 27, 1, "   Press any Key to Begin   ", true},
      {17, 27, 5, "Last Date PGM Run:", false},
      {17, kFollow, 5, program.control.lastRunDate, true},
      {18, 27, 7, file_row, true},
  }};
  DrawSegments(program, segments);

  console.WaitAnyKey();
  return NextStep::Launch;
}

}  // namespace corvan
