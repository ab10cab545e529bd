// The exit screen's effect, rows and menu.
#include "screens/exit_screen.h"

#include <array>
#include <string>

#include "clock/time_report.h"
#include "effects/split_box_animation.h"
#include "effects/window5.h"
#include "launcher/start_up.h"
#include "screens/segments.h"
#include "screens/version_notice.h"

namespace corvan {
namespace {

// Width of the version notice rows.
constexpr size_t kNoticeWidth = 50;

// The frame or effect chosen for this visit.
void DrawEffect(Program& program) {
  Console& console = program.console;
  // Both WINDOW5 calls take these same limit and step values; only the corners they pass differ.
  const int16_t limit = 329, step_x = 7, step_y = 6;
  // The choice follows the screen mode setting and the console's current time, so in a graphics
  // mode the effect can differ from one visit to the next.
  switch (ChooseExitEffect(program.screen_mode_setting, console.CurrentTime())) {
    case ExitEffect::TextFrame: {
      const int16_t top = 3, left = 2, bottom = 23, right = 79;
      WINDOW5(console, program.screen_mode_setting, limit, step_x, step_y, top, left, bottom, right,
              program.frame_attribute);
      break;
    }
    case ExitEffect::Tunnel: {
      const int16_t unused = 1;
      WINDOW5(console, program.screen_mode_setting, limit, step_x, step_y, unused, unused, unused,
              unused, program.frame_attribute);
      break;
    }
    case ExitEffect::SplitBoxes:
      SplitBoxAnimation(console);
      break;
  }
}

}  // namespace

// Text frame, tunnel or split boxes.
ExitEffect ChooseExitEffect(int16_t screen_mode_setting, std::string_view time) {
  // Mode setting 0 gives the text frame, whatever the time.
  if (screen_mode_setting == 0) return ExitEffect::TextFrame;
  // Index 7 is the units digit of the seconds in HH:MM:SS. For example, 12:34:56 gives 6, the
  // split boxes, and 12:34:52 gives 2, the tunnel. A time shorter than eight characters counts as
  // 0, so it gives the tunnel.
  const int digit = time.size() >= 8 ? time[7] - '0' : 0;
  return digit < 4 ? ExitEffect::Tunnel : ExitEffect::SplitBoxes;
}

// Effect, time report, rows, menu.
NextStep ExitScreen(Program& program) {
  Console& console = program.console;
  console.ClearScreen();
  // The effect and the time report come first, so the rows below are written over them.
  DrawEffect(program);
  TimeReport(console, program.handoff.sessionStart);

  const PublisherLines& publisher = program.publisher;
  // Each notice is centred in 50 columns and starts at column 16.
  const std::string notice1 = CentreText(kVersionLine1, kNoticeWidth);
  const std::string notice2 = CentreText(kVersionLine2, kNoticeWidth);
  const std::string notice3 = CentreText(kVersionLine3, kNoticeWidth);
  const std::string phone_row =
      "                        Phone: " + publisher.phone + "                       ";
  // The row finishes row 7's sentence and pads it to 77 columns, the same width as the blank row 9
  // below it.
  const std::string keyboard_row = "  keyboard." + std::string(66, ' ');
  const std::string spaces77(77, ' ');
  const std::string spaces60(60, ' ');
  // A segment with kFollow continues where the previous one left off. Row 7 builds one sentence
  // with its P in slot 2, and row 19 builds the menu with each key letter in its own slot. Row 1
  // keeps whatever colour is current.
  const std::array<Segment, 27> segments = {{
      {1, 34, kCurrentColour, " Bye for Now ! ", true},
      {3, 16, 7, notice1, true},
      {4, 16, 7, notice2, true},
      {5, 16, 7, notice3, true},
      {6, 3, 3, "  Thank you for trying Corvane - Marrowby!  If you would like to register it ",
       true},
      {7, 3, 3, "  and get the printed manual, print a registration form using '", false},
      {7, kFollow, 2, "P", false},
      {7, kFollow, 3, "' from your  ", true},
      {8, 3, 3, keyboard_row, true},
      {9, 3, 7, spaces77, true},
      {10, 23, 4, "      Send your Registration to:    ", true},
      {11, 23, 6, publisher.name, true},
      {12, 23, 6, publisher.street, true},
      {13, 23, 6, publisher.city, true},
      {14, 7, 6, phone_row, true},
      {15, 7, 3, program.spaces68, true},
      {16, 7, 3, " If you have suggestions, please forward them to the address above. ", true},
      {17, 7, 3, "   Thank you for your time, and good luck with your investments.    ", true},
      {18, 7, 3, program.spaces68, true},
      {19, 11, 7, "  Enter Your Choice: (", false},
      {19, kFollow, 2, " P", false},
      {19, kFollow, 7, "rint Form, ", false},
      {19, kFollow, 5, " B", false},
      {19, kFollow, 7, "egin Again, or", false},
      {19, kFollow, 4, " Q", false},
      {19, kFollow, 7, "uit )  ", false},
      {20, 11, 7, spaces60, true},
  }};
  DrawSegments(program, segments);

  const std::string key = console.ReadMenuKey("PQB");
  switch (key[0]) {
    case 'P':
      return NextStep::RegistrationFormPrint;
    case 'B':
      return NextStep::Launch;
    default:  // Q or Esc
      // Clears the screen so that the next step begins on an empty console.
      console.ClearScreen();
      // Every file is closed by the job that opened it: none is open here.
      return NextStep::EndProgram;
  }
}

}  // namespace corvan
