// End-to-end tests of the program in the terminals people use, each run in
// a pseudo-terminal read through libvterm: keys that terminals send as
// sequences terminfo may not list (tmux's Home and End, F-keys, arrows,
// Alt with a letter) change nothing on the welcome and exit screens; an
// answer to the start-up question that comes late is never typed; a
// terminal that goes away ends the run as a hang-up; no terminal, or one
// without cursor addressing, is refused before the control file is
// touched; a locale that is not UTF-8 gets no C1 byte and a frame of the
// terminal's line drawing; a huge cell size is refused; an ending signal
// ends the run while the terminal does not read; a small terminal is told
// its size and asked once to grow.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/control_file.h"
#include "temp_folder.h"
#include "terminal_session.h"
#include "test_files.h"

namespace corvan {
namespace {

using namespace e2e;

// Hand-off values that open the title and the exit screen at start.
constexpr const char* kToTitle = "CORVAN_HANDOFF=69,17:00:00,0";
constexpr const char* kToExit = "CORVAN_HANDOFF=96,17:00:00,0";

// How many times part stands in text.
size_t CountOf(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class WildTerminalTest : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
};

// Keys as terminals send them: none of them is a menu key.
struct SentKey {
  const char* name;
  std::string_view bytes;
};
constexpr SentKey kKeysWithoutCharacters[] = {
    {"Home (tmux)", "\x1b[1~"},
    {"End (tmux)", "\x1b[4~"},
    {"Home (xterm)", "\x1b[H"},
    {"F1 (rxvt)", "\x1b[11~"},
    {"F1 (xterm)", "\x1bOP"},
    {"keypad 5", "\x1b[E"},
    {"Up", "\x1b[A"},
    {"Down (cursor keys)", "\x1bOB"},
    {"PageUp", "\x1b[5~"},
    {"Ctrl+Right", "\x1b[1;5C"},
    {"paste start", "\x1b[200~"},
    {"Alt+Q", "\x1bq"},
    {"Alt+B",
     "\x1b"
     "B"},
};

// Sends each key whole, as one write, and checks that nothing follows.
void ExpectKeysChangeNothing(TerminalSession& session) {
  for (const SentKey& key : kKeysWithoutCharacters) {
    session.Type(key.bytes);
    EXPECT_EQ(session.PumpFor(kKeyGap), 0u) << "output after " << key.name;
    ASSERT_FALSE(session.Exited())
        << key.name << " was taken: " << ExitDescription(session.wait_status());
  }
  EXPECT_EQ(session.PumpFor(kSettle), 0u) << "output after the keys";
}

TEST_F(WildTerminalTest, SequencesAndAltKeysChangeNothingOnTheWelcomeAndExitScreens) {
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path());
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  ASSERT_NO_FATAL_FAILURE(ExpectKeysChangeNothing(session));
  EXPECT_TRUE(Contains(session.Shot().Text(), "Welcome to Corvane - Marrowby"));

  session.Type("\x1b");  // Esc still leads to the exit screen
  ASSERT_TRUE(ShowsText(session, "Bye for Now !"));
  ASSERT_NO_FATAL_FAILURE(ExpectKeysChangeNothing(session));
  EXPECT_TRUE(Contains(session.Shot().Text(), "Bye for Now !"));

  session.Type("\x1b");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));
}

TEST_F(WildTerminalTest, AnAnswerToTheStartUpQuestionComingLateIsNeverTyped) {
  testing::WriteControlFile(9);
  TerminalSession session(kFullRows, kFullColumns);
  session.HoldAnswers(true);  // the answer is on a slow link
  session.Start(folder_.path(), "xterm-256color", {"CORVAN_GRAPHICS=auto"});
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane"));  // the question's wait is over
  session.HoldAnswers(false);
  session.PumpFor(milliseconds{400});  // 0.8 s after the question, at the least
  session.Type("\x1b[6;14;8t\x1b[?63;1;2;4;6;9;15;22c");
  session.Type("\x1b[?62;22c");
  EXPECT_EQ(session.PumpFor(kSettle), 0u) << session.Shot().Text();
  ASSERT_FALSE(session.Exited()) << ExitDescription(session.wait_status());
  EXPECT_TRUE(Contains(session.Shot().Text(), "Welcome to Corvane")) << session.Shot().Text();
}

// Alt with P (with Shift), ], _, ^ or X (with Shift) sends what begins a
// control string; the key typed 0.3 s later is a key all the same: V, on
// the welcome screen, opens the documentation.
TEST_F(WildTerminalTest, AControlStringBegunFromTheKeyboardEatsNoLaterKey) {
  testing::WriteFile((folder_.path() / "Corvan.Doc").string(), "The documentation.\r\n");
  for (const SentKey& alt :
       {SentKey{"Alt+Shift+P", "\x1bP"}, SentKey{"Alt+]", "\x1b]"}, SentKey{"Alt+_", "\x1b_"},
        SentKey{"Alt+^", "\x1b^"}, SentKey{"Alt+Shift+X", "\x1bX"}}) {
    SCOPED_TRACE(alt.name);
    TerminalSession session(kFullRows, kFullColumns);
    session.Start(folder_.path());
    ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
    session.Type(alt.bytes);
    EXPECT_EQ(session.PumpFor(milliseconds{300}), 0u) << "output after " << alt.name;
    session.Type("v");
    EXPECT_TRUE(ShowsText(session, "The documentation."));
  }
}

// The terminal's window closes while no SIGHUP reaches the program: it
// is ignored (nohup) or blocked by whoever started the program.
TEST_F(WildTerminalTest, ATerminalClosedWithoutAHangUpSignalEndsTheRunAs129) {
  for (const HangUpSignal hang_up : {HangUpSignal::kIgnored, HangUpSignal::kBlocked}) {
    SCOPED_TRACE(hang_up == HangUpSignal::kIgnored ? "ignored" : "blocked");
    TerminalSession session(kFullRows, kFullColumns);
    session.KeepHangUpAway(hang_up);
    session.Start(folder_.path());
    ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
    session.CloseTerminal();
    ASSERT_TRUE(session.WaitForExitOnly()) << "the run goes on without its terminal";
    EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(129));
  }
}

// Runs the program with the given standard input and output, a file
// "out.txt" when out_fd is -1; returns its exit status and stderr.
struct PlainRun {
  int exit_status = -1;
  std::string err;
};
PlainRun RunWith(int in_fd, int out_fd) {
  int err_pipe[2];
  EXPECT_EQ(pipe(err_pipe), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(in_fd, STDIN_FILENO);
    dup2(out_fd >= 0 ? out_fd : open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    setenv("TERM", "xterm-256color", 1);
    execl(CORVAN_BINARY, "corvan", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err_pipe[1]);
  PlainRun run;
  const Clock::time_point deadline = Clock::now() + kPatience;
  int status = 0;
  for (;;) {  // a program that never ends is killed at the deadline
    char buffer[512];
    pollfd err{err_pipe[0], POLLIN, 0};
    if (poll(&err, 1, 10) > 0) {
      const ssize_t got = read(err_pipe[0], buffer, sizeof buffer);
      if (got > 0) run.err.append(buffer, static_cast<size_t>(got));
    }
    if (waitpid(child, &status, WNOHANG) == child) break;
    if (Clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
  }
  close(err_pipe[0]);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return run;
}

TEST_F(WildTerminalTest, NoTerminalIsRefusedBeforeTheControlFile) {
  const int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int empty_pipe[2];
  ASSERT_EQ(pipe2(empty_pipe, O_CLOEXEC), 0);
  close(empty_pipe[1]);
  int terminal = -1, terminal_side = -1;
  ASSERT_EQ(openpty(&terminal, &terminal_side, nullptr, nullptr, nullptr), 0);
  struct Case {
    const char* name;
    int in_fd, out_fd;
    const char* message;
  };
  const Case cases[] = {
      {"input from /dev/null, output to a file", null_in, -1,
       "corvan: standard input: not a terminal\n"},
      {"input from an empty pipe, output to the terminal", empty_pipe[0], terminal_side,
       "corvan: standard input: not a terminal\n"},
      {"input from the terminal, output to a file", terminal_side, -1,
       "corvan: standard output: not a terminal\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlainRun run = RunWith(c.in_fd, c.out_fd);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_FALSE(std::filesystem::exists("Corvan.ctl"));
    if (c.out_fd < 0) {
      EXPECT_EQ(std::filesystem::file_size("out.txt"), 0u) << "nothing may reach the output";
    }
  }
  for (int fd : {null_in, empty_pipe[0], terminal, terminal_side}) close(fd);
}

TEST_F(WildTerminalTest, ATerminalWithoutCursorAddressingIsRefused) {
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path(), "dumb");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(1));
  EXPECT_EQ(session.output(), "corvan: TERM=dumb: not a terminal with cursor addressing\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "Corvan.ctl"));
}

TEST_F(WildTerminalTest, ALocaleThatIsNotUtf8GetsNoC1BytesAndALineDrawnFrame) {
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path(), "xterm-256color", {"LANG=C", kToTitle});
  ASSERT_TRUE(ShowsText(session, "Press any Key to Begin"));
  for (unsigned char byte : session.output()) {
    ASSERT_FALSE(byte >= 0x80 && byte <= 0x9f) << "byte " << static_cast<int>(byte) << " sent";
  }
  const ScreenShot shot = session.Shot();
  EXPECT_EQ(shot.Char(4, 14), U'┌') << shot.Text();
  EXPECT_EQ(shot.Char(4, 15), U'─');
  EXPECT_EQ(shot.Char(4, 65), U'┐');
  EXPECT_EQ(shot.Char(10, 14), U'│');
  EXPECT_EQ(shot.Char(19, 14), U'└');
  EXPECT_EQ(shot.Char(19, 65), U'┘');
}

TEST_F(WildTerminalTest, AHugeCellSizeIsRefused) {
  testing::WriteControlFile(9);
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path(), "xterm-256color", {"CORVAN_GRAPHICS=sixel", kToExit});
  // The window says its cells are 819x2621 pixels: no such terminal.
  winsize size{};
  size.ws_row = kFullRows;
  size.ws_col = kFullColumns;
  size.ws_xpixel = 65535;
  size.ws_ypixel = 65535;
  ASSERT_EQ(ioctl(session.master(), TIOCSWINSZ, &size), 0);
  ASSERT_TRUE(session.PumpUntil([&] { return Contains(session.output(), "\x1bP"); }))
      << "no image sent";
  ASSERT_TRUE(session.PumpUntilQuiet());
  ASSERT_FALSE(session.Exited()) << ExitDescription(session.wait_status());
  // An image of the PC's 640x350 pixels, in 8x14 cells, takes some
  // kilobytes; one of 65535x65535 would take gigabytes.
  EXPECT_LT(session.output().size(), 4u << 20);
  session.Type("q");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));
}

TEST_F(WildTerminalTest, EndingSignalsEndTheRunWhileTheTerminalDoesNotRead) {
  struct Ending {
    const char* name;
    int signal_number;  // 0: Ctrl+C typed
    int exit_status;
  };
  for (const Ending& ending :
       {Ending{"SIGTERM", SIGTERM, 143}, Ending{"SIGHUP", SIGHUP, 129}, Ending{"Ctrl+C", 0, 130}}) {
    SCOPED_TRACE(ending.name);
    TerminalSession session(kFullRows, kFullColumns);
    session.Start(folder_.path());
    ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
    session.Type("\x13");                         // Ctrl+S: the terminal stops taking output
    session.Resize(kFullRows, kFullColumns + 1);  // the program redraws, and waits in a write
    session.PumpFor(kSettle);
    if (ending.signal_number != 0) {
      ASSERT_EQ(kill(session.pid(), ending.signal_number), 0);
    } else {
      session.Type("\x03");
    }
    ASSERT_TRUE(session.WaitForExitOnly()) << "the signal was not honoured";
    EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(ending.exit_status));
    ExpectLineModesRestored(session);
  }
}

TEST_F(WildTerminalTest, ASmallTerminalIsToldItsSizeAndAskedOnceToGrow) {
  TerminalSession session(24, 80);
  session.Start(folder_.path());
  ASSERT_TRUE(ShowsText(session, "Ctrl+C"));
  const std::string text = session.Shot().Text();
  EXPECT_TRUE(Contains(text, "This terminal is 80x24.")) << text;
  EXPECT_TRUE(Contains(text, "The screen needs 80x25.")) << text;
  EXPECT_EQ(CountOf(session.output(), "\x1b[8;25;80t"), 1u);
  session.Resize(20, 60);
  ASSERT_TRUE(ShowsText(session, "This terminal is 60x20."));
  EXPECT_EQ(CountOf(session.output(), "\x1b[8;"), 1u) << "asked again";
  session.Type("\x03");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(130));

  // Inside tmux, and in Konsole (which reports the size asked for but
  // keeps its window), the notice without a request.
  for (const char* where : {"TMUX=/tmp/tmux-0/default,1,0", "KONSOLE_VERSION=221203"}) {
    SCOPED_TRACE(where);
    TerminalSession elsewhere(24, 80);
    elsewhere.Start(folder_.path(), "xterm-256color", {where});
    ASSERT_TRUE(ShowsText(elsewhere, "Ctrl+C"));
    EXPECT_TRUE(Contains(elsewhere.Shot().Text(), "This terminal is 80x24."));
    EXPECT_EQ(CountOf(elsewhere.output(), "\x1b[8;"), 0u) << "asked to grow";
  }
}

}  // namespace
}  // namespace corvan
