// The title and exit screens and the switch to the main module: both
// screens against pictures of the expected screens, the title screen's file
// row for names with and without blanks, the exit screen's effect for each
// seconds digit and its keys, what Launch hands the main module, a switch
// that fails, and whole hand-backs from the main module through dispatch.
#include <string>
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
namespace {

using corvan::testing::TempFolder;

// The title screen of a first start on 03-15-2024 with the default record.
constexpr char kTitleCharacters[] = R"(
                                                                                
                                     Corvane                                    
                                    Marrowby                                    
                                                                                
              ╔══════════════════════════════════════════════════╗              
              ║                                                  ║              
              ║                Personal Investment               ║              
              ║                  Record  Keeping                 ║              
              ║              And Reporting Software              ║              
              ║                                                  ║              
              ║            by Example Shareware Press            ║              
              ║                                                  ║              
              ║                                                  ║              
              ║              Press any Key to Begin              ║              
              ║                                                  ║              
              ║                                                  ║              
              ║           Last Date PGM Run:03-15-2024           ║              
              ║           Active File is:   SAMPLE.DAT           ║              
              ║                                                  ║              
              ╚══════════════════════════════════════════════════╝              
                                                                                
                                                                                
                                                                                
                                                                                
                                                                                
)";

constexpr char kTitleColours[] = R"(
................................................................................
..........................AAAAAAAAAAAAAAAAAAAAAAAAAAAA..........................
..........................AAAAAAAAAAAAAAAAAAAAAAAAAAAA..........................
................................................................................
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEE111111111111..............
..............111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEE111111111111..............
..............111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEE111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............111111111111CCCCCCCCCCCCCCCCCCCCCCCCCCCC111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111119999999999999999999999999999111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............111111111111DDDDDDDDDDDDDDDDDDDDDDDDDDDD111111111111..............
..............111111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFF111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

// The exit screen at 15:04:09 when the main module hands back a session
// begun at 09:30:00, in the text mode.
constexpr char kExitCharacters[] = R"(
                                  Bye for Now !                                 
╔══════════════════════════════════════════════════════════════════════════════╗
║                Corvane - Marrowby   Version 5.6   (Shareware)                ║
║                Personal Investment Record Keeping & Reporting                ║
║                            Try it before you buy!                            ║
║   Thank you for trying Corvane - Marrowby!  If you would like to register it ║
║   and get the printed manual, print a registration form using 'P' from your  ║
║   keyboard.                                                                  ║
║                                                                              ║
║                           Send your Registration to:                         ║
║                            Example Shareware Press                           ║
║                          1200 Sample Avenue, Suite 5                         ║
║                               Anytown, XX 00000                              ║
║                             Phone: (555) 555-0142                            ║
║                                                                              ║
║      If you have suggestions, please forward them to the address above.      ║
║        Thank you for your time, and good luck with your investments.         ║
║                                                                              ║
║           Enter Your Choice: ( Print Form,  Begin Again, or Quit )           ║
║                                                                              ║
║                        The Current Time is: 3:04:09 PM                       ║
║                     You Began This Session at: 9:30:00 AM                    ║
║                   Time spent in CV-MBY (HH:MM:SS): 05:34:09                  ║
╚══════════════════════════════════════════════════════════════════════════════╝
                                                                                
)";

constexpr char kExitColours[] = R"(
..................................777.777.777.7.................................
11111111111111111111111111111111111111111111111111111111111111111111111111111111
111111111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF111111111111111
111111111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF111111111111111
111111111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF111111111111111
11BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB1
11BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBABBBBBBBBBBBBB1
11BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB1
11FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF1
1111111111111111111111CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC1111111111111111111111
1111111111111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE1111111111111111111111
1111111111111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE1111111111111111111111
1111111111111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE1111111111111111111111
111111EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE111111
111111BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB111111
111111BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB111111
111111BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB111111
111111BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB111111
1111111111FFFFFFFFFFFFFFFFFFFFFFAAFFFFFFFFFFFDDFFFFFFFFFFFFFFCCFFFFFFF1111111111
1111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF1111111111
111111111111111111111111.777.7777777.7777.777.7777777.77.11111111111111111111111
111111111111111111111.777.77777.7777.7777777.777.7777777.77.11111111111111111111
1111111111111111111.7777.77777.77.777777.77777777777.77777777.111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
................................................................................
)";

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

TEST(TitleScreenTest, DrawsTheExpectedScreen) {
  Session session(kUserStart, kAfternoon);
  ASSERT_EQ(session.first, NextStep::WelcomeScreen);
  EXPECT_THROW(TitleScreen(session.program), KeysExhausted);
  const Screen& screen = session.console.screen();
  EXPECT_EQ(ScreenCharacters(screen), std::string(kTitleCharacters + 1));
  EXPECT_EQ(ScreenAttributes(screen), std::string(kTitleColours + 1));
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_TRUE(session.rects.empty());
}

TEST(TitleScreenTest, FileRowRightAlignsTheTrimmedNameToColumn54) {
  struct Case {
    const char* name;
    std::string active_file;
    std::string row;     // columns 27-54 of row 18
    std::string stored;  // activeFile afterwards
  };
  const std::vector<Case> cases = {
      {"trailing blanks", "SAMPLE.DAT  ", "Active File is:   SAMPLE.DAT", "SAMPLE.DAT  "},
      {"leading blanks", "  SAMPLE.DAT", "Active File is:   SAMPLE.DAT", "SAMPLE.DATAT"},
      {"no blanks", "ABCDEFGHIJKL", "Active File is: ABCDEFGHIJKL", "ABCDEFGHIJKL"},
      {"blank inside", " MY FILE.DAT", "Active File is:  MY FILE.DAT", "MY FILE.DATT"},
      {"all spaces", "            ", "Active File is:             ", "            "},
      {"control characters", std::string("\t\0\t  \x1f      ", 12),
       "Active File is:             ", std::string("\t\0\t  \x1f      ", 12)},
  };
  for (const Case& c : cases) {
    Session session(kUserStart, kAfternoon, "x");
    session.program.control.activeFile = c.active_file;
    EXPECT_EQ(TitleScreen(session.program), NextStep::Launch) << c.name;
    EXPECT_EQ(session.Row(18).substr(26, 28), c.row) << c.name;
    EXPECT_EQ(session.Row(18).substr(54), std::string(11, ' ') + "\xba" + std::string(14, ' '))
        << c.name << ": nothing beyond column 54 but the frame";
    EXPECT_EQ(session.program.control.activeFile, c.stored) << c.name;
    EXPECT_EQ(session.Row(17).substr(26, 28), "Last Date PGM Run:03-15-2024") << c.name;
  }
}

TEST(TitleScreenTest, AnyKeyStartsTheMainModule) {
  for (const std::string& keys :
       std::vector<std::string>{"x", "\x1b", std::string(1, '\0'), "q", "\r"}) {
    Session session(kUserStart, kAfternoon, keys);
    EXPECT_EQ(TitleScreen(session.program), NextStep::Launch);
    EXPECT_EQ(session.host.keys_left(), 0u) << "the key is taken";
    EXPECT_TRUE(session.console.keys().empty());
  }
}

TEST(TitleScreenTest, GraphicsModeDrawsTheTunnelAndWritesTheRowsOverIt) {
  Session session(kUserStart, kAfternoon, "x", 9);
  EXPECT_EQ(TitleScreen(session.program), NextStep::Launch);
  ASSERT_EQ(session.rects.size(), 64u);
  EXPECT_EQ(session.rects.back(), (RectCall{189, 63, 450, 266, 12}));
  EXPECT_EQ(session.Row(14).substr(26, 28), "   Press any Key to Begin   ");
  const Screen& screen = session.console.screen();
  // Rectangle 20 runs along y 20, inside text row 2: the cells written there
  // (columns 27-54, x 208-439) blank its pixels, the rest of it stays.
  EXPECT_EQ(screen.Pixel(300, 20), 0);
  EXPECT_EQ(screen.Pixel(100, 20), 11);
  EXPECT_EQ(screen.Pixel(0, 0), 9);
  EXPECT_EQ(screen.At(5, 15), Cell{}) << "no text frame in a graphics mode";
}

TEST(ExitScreenTest, DrawsTheExpectedScreen) {
  Session session(kHandBack, kAfternoon);
  ASSERT_EQ(session.first, NextStep::ExitScreen);
  EXPECT_THROW(ExitScreen(session.program), KeysExhausted);
  const Screen& screen = session.console.screen();
  EXPECT_EQ(ScreenCharacters(screen), std::string(kExitCharacters + 1));
  EXPECT_EQ(ScreenAttributes(screen), std::string(kExitColours + 1));
  EXPECT_TRUE(session.rects.empty());
}

TEST(ExitScreenTest, EffectFollowsTheModeAndTheSecondsDigit) {
  struct Case {
    int16_t mode;
    int second;
    ExitEffect effect;
    size_t rects;
    size_t pauses;
  };
  std::vector<Case> cases;
  for (int second : {0, 1, 2, 3, 10, 23, 33, 40, 51, 53}) {
    cases.push_back({9, second, ExitEffect::Tunnel, 47, 0});
  }
  for (int second : {4, 5, 6, 7, 8, 9, 14, 29, 36, 47, 58, 59}) {
    cases.push_back({9, second, ExitEffect::SplitBoxes, 108, 54});
  }
  for (int second : {0, 4, 9}) cases.push_back({0, second, ExitEffect::TextFrame, 0, 0});
  for (const Case& c : cases) {
    Session session(kHandBack, ClockReading{2024, 3, 15, 10, 0, c.second}, "", c.mode);
    char time[9];
    std::snprintf(time, sizeof time, "10:00:%02d", c.second);
    EXPECT_EQ(ChooseExitEffect(c.mode, time), c.effect) << time;
    EXPECT_THROW(ExitScreen(session.program), KeysExhausted);
    EXPECT_EQ(session.rects.size(), c.rects) << "mode " << c.mode << " at " << time;
    EXPECT_EQ(session.host.pauses_ms().size(), c.pauses) << "mode " << c.mode << " at " << time;
    EXPECT_EQ(session.console.screen().At(2, 1).ch == 201, c.mode == 0) << time;
    EXPECT_EQ(session.Row(21).substr(24, 21), " The Current Time is:") << time;
    EXPECT_EQ(session.Row(19).substr(10, 22), "  Enter Your Choice: (") << time;
  }
}

TEST(ExitScreenTest, KeysChooseTheNextStep) {
  struct Case {
    std::string keys;
    NextStep step;
  };
  const std::vector<Case> cases = {
      {"P", NextStep::RegistrationFormPrint},
      {"p", NextStep::RegistrationFormPrint},
      {"B", NextStep::Launch},
      {"b", NextStep::Launch},
      {"Q", NextStep::EndProgram},
      {"q", NextStep::EndProgram},
      {"\x1b", NextStep::EndProgram},
      {std::string("xrv\r\0 ", 6) + "b", NextStep::Launch},
  };
  for (const Case& c : cases) {
    Session session(kHandBack, kAfternoon, c.keys);
    EXPECT_EQ(ExitScreen(session.program), c.step) << c.keys;
    EXPECT_EQ(session.host.keys_left(), 0u) << c.keys;
    const bool cleared = ScreenCharacters(session.console.screen()) == ScreenCharacters(Screen());
    EXPECT_EQ(cleared, c.step == NextStep::EndProgram) << c.keys;
  }
}

TEST(LaunchTest, HandsTheMainModuleStatus69TheSessionStartAndSpare0) {
  Session session(HandOffBlock{STATUS_EXIT_SCREEN, "10:15:00", 7}, kAfternoon);
  session.program.handoff.spare = 5;
  const int presents_before = session.host.presents();
  try {
    Launch(session.program);
    FAIL() << "Launch returned after a successful switch";
  } catch (const SwitchedAway& away) {
    EXPECT_EQ(away.program_file, "CVMain.ovl");
    EXPECT_EQ(away.block, (HandOffBlock{STATUS_TO_MAIN, "10:15:00", 0}));
    EXPECT_EQ(away.row24.substr(33, 13), " Please Wait ");
    EXPECT_GT(away.presents, presents_before) << "the notice is shown before the switch";
  }
  EXPECT_EQ(session.console.screen().At(24, 34).attribute, 15) << "colour slot 7";
  EXPECT_EQ(session.console.screen().At(24, 47), Cell{});
}

TEST(LaunchTest, AFailedSwitchEndsTheRunWithAReport) {
  Session session(kUserStart, kAfternoon, "bx");
  session.program_switch.FailWith("No such file or directory");
  const RunEnd end = session.Run();
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.message, "cannot start CVMain.ovl: No such file or directory");
}

TEST(SessionTest, HandBackWith96ReportsFromTheKeptStartAndBKeepsIt) {
  Session session(HandOffBlock{STATUS_EXIT_SCREEN, "10:15:00", 3},
                  ClockReading{2024, 3, 15, 12, 0, 0}, "b");
  ASSERT_EQ(session.first, NextStep::ExitScreen);
  try {
    session.Run();
    FAIL() << "no switch";
  } catch (const SwitchedAway& away) {
    EXPECT_EQ(away.block, (HandOffBlock{STATUS_TO_MAIN, "10:15:00", 0}));
  }
  EXPECT_EQ(session.Row(22).substr(21, 40), " You Began This Session at: 10:15:00 AM ");
  EXPECT_EQ(session.Row(23).substr(19, 43), " Time spent in CV-MBY (HH:MM:SS): 01:45:00 ");
  EXPECT_EQ(session.Row(1).substr(33, 15), " Bye for Now ! ");
  EXPECT_EQ(session.console.screen().At(1, 35).attribute, 7)
      << "the first screen of a run writes row 1 in the console's starting colour";
}

TEST(SessionTest, HandBackWith69ShowsTheTitleScreenWithANewStart) {
  Session session(HandOffBlock{STATUS_TO_MAIN, "10:15:00", 0}, ClockReading{2024, 3, 15, 12, 0, 0},
                  "\x1b");
  ASSERT_EQ(session.first, NextStep::TitleScreen);
  try {
    session.Run();
    FAIL() << "no switch";
  } catch (const SwitchedAway& away) {
    EXPECT_EQ(away.block, (HandOffBlock{STATUS_TO_MAIN, "12:00:00", 0}));
  }
}

TEST(SessionTest, QuitFromTheWelcomeScreenReportsFromThisRunsStart) {
  Session session(kUserStart, kAfternoon, "q");
  EXPECT_THROW(session.Run(), KeysExhausted);  // waiting on the exit screen
  EXPECT_EQ(session.Row(23).substr(19, 43), " Time spent in CV-MBY (HH:MM:SS): 00:00:00 ");
  EXPECT_EQ(session.console.screen().At(1, 35).attribute, 15)
      << "row 1 comes out in the colour the welcome screen left: slot 7";
  EXPECT_EQ(session.console.screen().At(21, 26).attribute, 15);

  Session quitting(kUserStart, kAfternoon, "qq");
  const RunEnd end = quitting.Run();
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(end.message, "");
  EXPECT_EQ(ScreenCharacters(quitting.console.screen()), ScreenCharacters(Screen()));
}

}  // namespace
}  // namespace corvan
