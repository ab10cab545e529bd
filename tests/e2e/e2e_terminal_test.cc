// End-to-end tests of the program in a real terminal. Each test starts the
// built program in a pseudo-terminal (xterm-256color, UTF-8) in a fresh
// folder and feeds everything it writes into libvterm, which stands in for
// the user's terminal emulator. They check that the welcome screen the
// terminal shows matches, cell by cell (glyph, colour, black background,
// cursor), the console model of the same screen drawn by the headless host;
// that keys outside the menu change nothing and a quitting key leads to the
// exit screen and then ends the run with the terminal restored (main
// screen, echo and canonical mode back);
// that a waiting screen costs no processor time; that the ending signals
// restore the terminal and exit with 128 + signal; and that a terminal
// smaller than 80x25 shows a notice, holds typed keys back and shows the
// screen once it is resized.
#include <gtest/gtest.h>
#include <termios.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "host/system/posix_files.h"
#include "host/testing/headless_host.h"
#include "launcher/handoff_block.h"
#include "launcher/start_up.h"
#include "screens/welcome_screen.h"
#include "temp_folder.h"
#include "terminal_session.h"

namespace corvan {
namespace {

using namespace e2e;

// The welcome screen as the console model holds it, drawn by the headless
// host in a folder of its own.
Screen ExpectedWelcomeScreen() {
  testing::TempFolder folder;
  HeadlessHost host;
  host.SetClock(ClockReading{2024, 3, 15, 9, 30, 0});
  Console console(host);
  PosixFiles files;
  Program program(console, files);
  std::string failure;
  EXPECT_EQ(PrepareRun(program, failure), NextStep::WelcomeScreen);
  EXPECT_EQ(failure, "");
  EXPECT_THROW(WelcomeScreen(program), KeysExhausted);
  return console.screen();
}

class TerminalTest : public ::testing::Test {
 protected:
  // Starts the program in this test's folder, in a terminal of the session's size.
  void Launch(TerminalSession& session, std::string_view term = "xterm-256color") {
    session.Start(folder_.path(), term);
  }

  // Starts the program at 80x25 and waits until the welcome screen stands
  // complete, with nothing more coming.
  void LaunchToWelcome(TerminalSession& session) {
    ASSERT_NO_FATAL_FAILURE(Launch(session));
    const bool shown =
        session.PumpUntil([&] { return ShowsModel(session.Shot(), expected_).operator bool(); });
    ASSERT_TRUE(session.PumpUntilQuiet()) << "output never settles";
    ASSERT_TRUE(shown) << ShowsModel(session.Shot(), expected_).message();
    // Keys reach the program one by one, unechoed, so that the later
    // check of a restored terminal means something.
    termios modes{};
    ASSERT_EQ(tcgetattr(session.master(), &modes), 0) << std::strerror(errno);
    EXPECT_FALSE(modes.c_lflag & ECHO) << "echo on while the screen waits";
    EXPECT_FALSE(modes.c_lflag & ICANON) << "canonical mode on while the screen waits";
  }

  const Screen expected_ = ExpectedWelcomeScreen();
  testing::TempFolder folder_;
};

TEST_F(TerminalTest, WelcomeScreenMatchesTheConsoleModelCellByCell) {
  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_NO_FATAL_FAILURE(LaunchToWelcome(session));

  EXPECT_TRUE(session.alternate_screen());
  EXPECT_TRUE(ShowsModel(session.Shot(), expected_));
  EXPECT_TRUE(Contains(session.Shot().Text(), "Welcome to Corvane - Marrowby"));
  EXPECT_EQ(std::filesystem::file_size(folder_.path() / "Corvan.ctl"), 81u);
}

TEST_F(TerminalTest, KeysOutsideTheMenuChangeNothing) {
  struct IgnoredKey {
    const char* name;
    char32_t character;  // 0 for a key without one
    VTermKey key;
  };
  const IgnoredKey kIgnored[] = {
      {"letter x", U'x', VTERM_KEY_NONE},
      {"digit 5", U'5', VTERM_KEY_NONE},
      {"space", U' ', VTERM_KEY_NONE},
      {"e acute", U'\u00e9', VTERM_KEY_NONE},
      {"Enter", 0, VTERM_KEY_ENTER},
      {"Tab", 0, VTERM_KEY_TAB},
      {"Backspace", 0, VTERM_KEY_BACKSPACE},
      {"Up arrow", 0, VTERM_KEY_UP},
      {"Left arrow", 0, VTERM_KEY_LEFT},
      {"Home", 0, VTERM_KEY_HOME},
      {"Delete", 0, VTERM_KEY_DEL},
      {"F1", 0, static_cast<VTermKey>(VTERM_KEY_FUNCTION(1))},
  };
  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_NO_FATAL_FAILURE(LaunchToWelcome(session));

  for (const IgnoredKey& key : kIgnored) {
    if (key.character != 0) {
      session.Press(key.character);
    } else {
      session.Press(key.key);
    }
    EXPECT_EQ(session.PumpFor(kKeyGap), 0u) << "output after " << key.name;
    ASSERT_FALSE(session.Exited())
        << key.name << " was taken: " << ExitDescription(session.wait_status());
  }
  EXPECT_EQ(session.PumpFor(kSettle), 0u) << "output after the keys";
  EXPECT_FALSE(session.Exited()) << ExitDescription(session.wait_status());
  EXPECT_TRUE(ShowsModel(session.Shot(), expected_));
  // Only now does an accepted key end the wait; had an ignored key been
  // taken, the run would have ended elsewhere.
  session.Type("q");
  ASSERT_TRUE(session.PumpUntil([&] { return Contains(session.Shot().Text(), "Bye for Now !"); }))
      << session.Shot().Text();
  session.Type("q");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));
}

struct QuitCase {
  const char* name;
  std::string_view key;
};

class QuitKeyTest : public TerminalTest, public ::testing::WithParamInterface<QuitCase> {};

// The key leads from the welcome screen to the exit screen, and there ends
// the run, leaving a cleared screen behind and the terminal as it was.
TEST_P(QuitKeyTest, LeadsToTheExitScreenThenEndsTheRun) {
  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_NO_FATAL_FAILURE(LaunchToWelcome(session));

  session.Type(GetParam().key);
  ASSERT_TRUE(session.PumpUntil([&] { return Contains(session.Shot().Text(), "Bye for Now !"); }))
      << session.Shot().Text();
  ASSERT_TRUE(session.PumpUntilQuiet());
  session.Type(GetParam().key);
  ASSERT_TRUE(session.WaitForExit()) << "the program did not end";
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));
  ExpectTerminalRestored(session);
  ASSERT_TRUE(session.alternate_screen_at_exit().has_value());
  EXPECT_FALSE(session.alternate_screen_at_exit()->HasVisibleText())
      << session.alternate_screen_at_exit()->Text();
  const std::string text = session.Shot().Text();
  EXPECT_FALSE(Contains(text, "Welcome to")) << text;
  EXPECT_FALSE(Contains(text, "Bye for Now")) << text;
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKeyTest,
                         ::testing::Values(QuitCase{"LowerQ", "q"}, QuitCase{"UpperQ", "Q"},
                                           QuitCase{"Esc", "\x1b"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalTest, WaitingForAKeyCostsNoProcessorTime) {
  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_NO_FATAL_FAILURE(LaunchToWelcome(session));

  const std::optional<long long> before = ProcessorTicks(session.pid());
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(session.PumpFor(milliseconds{1000}), 0u);
  const std::optional<long long> after = ProcessorTicks(session.pid());
  ASSERT_TRUE(after.has_value()) << "the program ended while waiting";
  EXPECT_LE(*after - *before, 2) << "clock ticks used in one second of waiting (of "
                                 << sysconf(_SC_CLK_TCK) << " a second)";
  EXPECT_FALSE(session.Exited());
}

struct EndingCase {
  const char* name;
  int signal_number;
  bool typed;  // typed (Ctrl+C, Ctrl+\\) through the terminal rather than sent by kill()
  int exit_status;
};

class EndingSignalTest : public TerminalTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingSignalTest, RestoresTheTerminalAndExitsWith128PlusTheSignal) {
  const EndingCase& ending = GetParam();
  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_NO_FATAL_FAILURE(LaunchToWelcome(session));

  if (ending.typed) {
    session.Type(ending.signal_number == SIGQUIT ? "\x1c" : "\x03");
  } else {
    ASSERT_EQ(kill(session.pid(), ending.signal_number), 0);
  }
  ASSERT_TRUE(session.WaitForExit()) << "the program did not end";
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(ending.exit_status));
  ExpectTerminalRestored(session);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         ::testing::Values(EndingCase{"Sigterm", SIGTERM, false, 143},
                                           EndingCase{"Sigint", SIGINT, false, 130},
                                           EndingCase{"CtrlC", SIGINT, true, 130},
                                           EndingCase{"Sighup", SIGHUP, false, 129},
                                           EndingCase{"Sigquit", SIGQUIT, false, 131},
                                           EndingCase{"CtrlBackslash", SIGQUIT, true, 131}),
                         [](const auto& info) { return std::string(info.param.name); });

// Signals nobody means for the program (a stray kill, a processor-time
// limit) still end it with the terminal given back, then take their own
// course: the run ends by the signal.
TEST_F(TerminalTest, AStraySignalRestoresTheTerminalBeforeItEndsTheRun) {
  for (const int signal_number : {SIGUSR1, SIGUSR2, SIGPROF}) {
    SCOPED_TRACE(strsignal(signal_number));
    TerminalSession session(kFullRows, kFullColumns);
    ASSERT_NO_FATAL_FAILURE(LaunchToWelcome(session));
    ASSERT_EQ(kill(session.pid(), signal_number), 0);
    ASSERT_TRUE(session.WaitForExit()) << "the program did not end";
    EXPECT_EQ(ExitDescription(session.wait_status()),
              "killed by signal " + std::to_string(signal_number));
    ExpectTerminalRestored(session);
  }
}

// Stopped (SIGSTOP) and continued after a shell put its own line modes
// back meanwhile: the program takes the terminal back, so keys reach it one
// by one and unechoed again, and the screen is drawn anew.
TEST_F(TerminalTest, AStoppedRunTakesTheTerminalBackWhenItGoesOn) {
  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_NO_FATAL_FAILURE(LaunchToWelcome(session));
  ASSERT_EQ(kill(session.pid(), SIGSTOP), 0);
  termios shell_modes{};
  ASSERT_EQ(tcgetattr(session.master(), &shell_modes), 0);
  shell_modes.c_lflag |= ECHO | ICANON;
  ASSERT_EQ(tcsetattr(session.master(), TCSANOW, &shell_modes), 0);
  ASSERT_EQ(kill(session.pid(), SIGCONT), 0);
  session.PumpFor(milliseconds{300});

  termios modes{};
  ASSERT_EQ(tcgetattr(session.master(), &modes), 0);
  EXPECT_FALSE(modes.c_lflag & ECHO) << "echo left on";
  EXPECT_FALSE(modes.c_lflag & ICANON) << "keys wait for a line end";
  session.Type("q");  // no line end follows
  ASSERT_TRUE(ShowsText(session, "Bye for Now !"));
  session.Type("q");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));
  ExpectTerminalRestored(session);
}

TEST_F(TerminalTest, SmallTerminalShowsANoticeAndHoldsKeysUntilResized) {
  TerminalSession session(20, 60);
  ASSERT_NO_FATAL_FAILURE(Launch(session));
  ASSERT_TRUE(session.PumpUntil([&] {
    return session.alternate_screen() && session.Shot().HasVisibleText();
  })) << "no notice shown:\n"
      << session.Shot().Text();
  ASSERT_TRUE(session.PumpUntilQuiet());
  EXPECT_FALSE(Contains(session.Shot().Text(), "Welcome to")) << session.Shot().Text();

  // B would go on to the title screen; held back, it leaves the notice standing.
  session.Type("b");
  EXPECT_EQ(session.PumpFor(kSettle), 0u);
  ASSERT_FALSE(session.Exited()) << "the key was taken while the notice stood: "
                                 << ExitDescription(session.wait_status());
  EXPECT_FALSE(Contains(session.Shot().Text(), "Welcome to"));

  session.Resize(kFullRows, kFullColumns);
  ASSERT_TRUE(session.PumpUntil([&] {
    return Contains(session.Shot().Text(), "Press any Key to Begin");
  })) << "the held key was not taken after the resize:\n"
      << session.Shot().Text();
  EXPECT_FALSE(session.Exited());
}

}  // namespace
}  // namespace corvan

namespace corvan {
namespace {

// Terminals with fewer colours get the ANSI colours in PC order: PC blue 1 is
// ANSI 4, PC red 4 is ANSI 1, and so on; with eight colours the bright half
// is the same colour in bold.
TEST_F(TerminalTest, FewerColoursMapToTheAnsiColoursInPcOrder) {
  struct Place {
    int row, column, pc_colour;
  };
  // The banner (10), the notice (11), the R (12), the P (14), the V (13),
  // the dashes (9) and the menu row (15), at 1-based rows and columns.
  const std::vector<Place> places = {{1, 21, 10},  {6, 4, 11}, {9, 54, 12}, {9, 66, 14},
                                     {10, 50, 13}, {13, 6, 9}, {24, 5, 15}};
  constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
  for (const char* term : {"xterm-16color", "xterm"}) {
    SCOPED_TRACE(term);
    const bool sixteen = std::string_view(term) == "xterm-16color";
    TerminalSession session(kFullRows, kFullColumns);
    ASSERT_NO_FATAL_FAILURE(Launch(session, term));
    ASSERT_TRUE(session.PumpUntil([&] { return Contains(session.Shot().Text(), "Enter:  ("); }));
    ASSERT_TRUE(session.PumpUntilQuiet());
    const ScreenShot shot = session.Shot();
    for (const Place& place : places) {
      const VTermScreenCell& cell = shot.At(place.row - 1, place.column - 1);
      const int ansi = kAnsiOfPc[place.pc_colour & 7];
      const int expected = sixteen ? ansi + (place.pc_colour & 8) : ansi;
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg)) << DescribeColour(cell.fg);
      EXPECT_EQ(cell.fg.indexed.idx, expected) << "row " << place.row << " column " << place.column;
      EXPECT_EQ(cell.attrs.bold != 0, !sixteen && place.pc_colour >= 8)
          << "row " << place.row << " column " << place.column;
      EXPECT_TRUE(IsBlack(cell.bg)) << DescribeColour(cell.bg);
    }
  }
}

}  // namespace
}  // namespace corvan
