// A run of the program on a headless host for the tests of the title and
// exit screens and of the switch to the main module: a hand-off block, a
// fake clock, keys typed in advance, and a program switch that records what
// the main module would have received instead of starting it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_text.h"
#include "gtest/gtest.h"
#include "host/system/posix_files.h"
#include "host/testing/headless_host.h"
#include "launcher/launch.h"
#include "launcher/start_up.h"
#include "ports/program_switch.h"
#include "screens/exit_screen.h"
#include "screens/title_screen.h"
#include "screens/welcome_screen.h"
#include "temp_folder.h"

namespace corvan {
namespace testing {

// A successful switch never returns: the fake throws this instead, with
// what the main module would have received.
struct SwitchedAway {
  std::string program_file;
  HandOffBlock block;
  std::string row24;  // row 24 of the screen at the moment of the switch
  int presents;       // frames shown by then
};

class FakeSwitch : public ProgramSwitch {
 public:
  FakeSwitch(HeadlessHost& host, Console& console) : host_(host), console_(console) {}
  // Makes every switch fail with reason.
  void FailWith(std::string reason) { failure_ = std::move(reason); }

  std::string SwitchProgram(const std::string& program_file, const HandOffBlock& block) override {
    if (!failure_.empty()) return failure_;
    const std::string text = ScreenCharacters(console_.screen());
    throw SwitchedAway{program_file, block, text.substr(23 * 81, 80), host_.presents()};
  }

 private:
  HeadlessHost& host_;
  Console& console_;
  std::string failure_;
};

// A run of the program in a fresh folder: a hand-off block, a fake clock and
// keys typed in advance; start-up has run.
struct Session {
  Session(HandOffBlock handoff, ClockReading now, std::string_view keys = "",
          int16_t screen_mode = 0)
      : console(host), program(console, files), program_switch(host, console) {
    host.SetClock(now);
    host.Type(keys);
    program.handoff = handoff;
    program.program_switch = &program_switch;
    std::string failure;
    first = PrepareRun(program, failure);
    EXPECT_EQ(failure, "");
    if (screen_mode != 0) {
      program.screen_mode_setting = screen_mode;
      console.SetScreenMode(screen_mode);
    }
    console.RecordRects(&rects);
  }

  // Row of the screen as its 80 code-page-437 characters.
  std::string Row(int row) const {
    std::string text;
    for (int column = 1; column <= kColumns; ++column) {
      text.push_back(static_cast<char>(console.screen().At(row, column).ch));
    }
    return text;
  }

  RunEnd Run() {
    StepTable steps;
    steps.welcome_screen = WelcomeScreen;
    steps.title_screen = TitleScreen;
    steps.exit_screen = ExitScreen;
    steps.launch = Launch;
    return Dispatch(program, steps, first);
  }

  TempFolder folder;
  HeadlessHost host;
  PosixFiles files;
  Console console;
  Program program;
  FakeSwitch program_switch;
  std::vector<RectCall> rects;
  NextStep first = NextStep::EndProgram;
};

constexpr ClockReading kAfternoon{2024, 3, 15, 15, 4, 9};
const HandOffBlock kUserStart{0, "", 0};
const HandOffBlock kHandBack{STATUS_EXIT_SCREEN, "09:30:00", 0};

}  // namespace testing
}  // namespace corvan
