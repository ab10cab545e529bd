// A terminal for end-to-end tests: the built program runs in a
// pseudo-terminal whose output feeds libvterm, which stands in for the
// user's terminal emulator. Tests read the emulator's screen cell by cell,
// compare it with the console model, type keys, resize, and check that the
// terminal is restored when the program ends. The pseudo-terminal itself
// is the runner the benchmark shares (support/pty_terminal.h); this is the
// tests' side of it: assertions, and comparisons with the console model.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/screen.h"
#include "launcher/handoff_block.h"
#include "support/pty_terminal.h"

namespace corvan {
namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

inline constexpr int kFullRows = 25;
inline constexpr int kFullColumns = 80;

// The 256-colour indexes the terminal host shows the PC colours 0-15 with.
constexpr std::array<int, 16> kXterm256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                           240, 63, 83, 87, 203, 207, 227, 231};

// Long enough for a lone Esc (100 ms escape delay) to be decoded and acted on.
constexpr milliseconds kSettle{250};
// Between keys that each arrive whole.
constexpr milliseconds kKeyGap{60};
// A generous bound for anything the program should do promptly.
constexpr milliseconds kPatience{3000};

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// The xterm palette entry of a 256-colour index from 16 on.
inline Rgb Xterm256Rgb(int index) {
  if (index >= 232) {
    const int level = 8 + 10 * (index - 232);
    return {level, level, level};
  }
  static constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return {kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

inline bool ShowsIndex(const VTermColor& colour, int index) {
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx == index;
  if (VTERM_COLOR_IS_RGB(&colour)) {
    return Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue} == Xterm256Rgb(index);
  }
  return false;  // the terminal's default colour, whatever the user's theme makes it
}

inline bool IsBlack(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_BG(&colour)) return false;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    return colour.indexed.idx == 0 || colour.indexed.idx == 16;
  }
  return Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue} == Rgb{0, 0, 0};
}

inline std::string DescribeColour(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return "default";
  if (VTERM_COLOR_IS_INDEXED(&colour)) return "index " + std::to_string(colour.indexed.idx);
  return "rgb(" + std::to_string(colour.rgb.red) + "," + std::to_string(colour.rgb.green) + "," +
         std::to_string(colour.rgb.blue) + ")";
}

using pty::ScreenShot;

// How much of the screen a comparison covers. On its way out, ncurses
// clears the bottom row and parks the cursor there before it leaves the
// alternate screen, so a shot taken then is compared above that row only.
enum class Extent { kWhole, kAboveBottomRow };

// Compares a terminal screen with the console model: size, every cell's
// glyph, foreground, background and blink, the cursor's place and visibility.
inline ::testing::AssertionResult ShowsModel(const ScreenShot& shot, const Screen& model,
                                             Extent extent = Extent::kWhole) {
  if (shot.rows != kRows || shot.columns != kColumns) {
    return ::testing::AssertionFailure() << "terminal is " << shot.columns << "x" << shot.rows;
  }
  std::ostringstream differences;
  int count = 0;
  const int rows = extent == Extent::kWhole ? kRows : kRows - 1;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& want = model.At(row + 1, column + 1);
      const VTermScreenCell& got = shot.At(row, column);
      const char32_t want_char = Cp437ToUnicode(want.ch);
      const int want_index = kXterm256[want.attribute & 15];
      const bool want_blink = (want.attribute & 128) != 0;
      const bool same = shot.Char(row, column) == want_char && got.chars[1] == 0 &&
                        ShowsIndex(got.fg, want_index) && IsBlack(got.bg) &&
                        (got.attrs.blink != 0) == want_blink && got.attrs.reverse == 0;
      if (same) continue;
      if (++count <= 12) {
        differences << "\n  row " << row + 1 << " column " << column + 1 << ": shows U+" << std::hex
                    << static_cast<uint32_t>(shot.Char(row, column)) << std::dec << " fg "
                    << DescribeColour(got.fg) << " bg " << DescribeColour(got.bg) << " blink "
                    << static_cast<unsigned>(got.attrs.blink) << " reverse "
                    << static_cast<unsigned>(got.attrs.reverse) << "; model has U+" << std::hex
                    << static_cast<uint32_t>(want_char) << std::dec << " fg index " << want_index
                    << " blink " << want_blink;
      }
    }
  }
  const VTermPos want_cursor{model.cursor_row() - 1, model.cursor_column() - 1};
  if (extent == Extent::kWhole &&
      (shot.cursor.row != want_cursor.row || shot.cursor.col != want_cursor.col)) {
    ++count;
    differences << "\n  cursor at row " << shot.cursor.row + 1 << " column " << shot.cursor.col + 1
                << ", model has row " << want_cursor.row + 1 << " column " << want_cursor.col + 1;
  }
  if (extent == Extent::kWhole && shot.cursor_visible != model.cursor_visible()) {
    ++count;
    differences << "\n  cursor visible " << shot.cursor_visible << ", model has "
                << model.cursor_visible();
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " differences:" << differences.str() << "\nterminal shows:\n"
         << shot.Text();
}

// How SIGHUP reaches the program started in a session.
using pty::HangUpSignal;

// The program running in a pseudo-terminal whose output feeds a libvterm
// terminal. The child is killed and reaped when the session ends early.
class TerminalSession {
 public:
  TerminalSession(int rows, int columns) : terminal_(rows, columns) {}

  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Starts the program (binary) in folder with a terminal of the session's
  // size, announced to it as the terminal type term, with extra_environment
  // (NAME=value entries) added to the environment, each in place of an
  // inherited variable of that name.
  void Start(const std::filesystem::path& folder, std::string_view term = "xterm-256color",
             const std::vector<std::string>& extra_environment = {},
             const std::string& binary = CORVAN_BINARY) {
    // No settings file and no printer of the machine the tests run on: a
    // test that prints names its target, and never prints on paper.
    std::vector<std::string> settings = {"TERM=" + std::string(term), "LANG=C.UTF-8",
                                         "XDG_CONFIG_HOME=/nonexistent/corvan-test-config",
                                         "XDG_CONFIG_DIRS=/nonexistent/corvan-test-config",
                                         "CUPS_SERVER=/nonexistent/corvan-test-cups.sock"};
    settings.insert(settings.end(), extra_environment.begin(), extra_environment.end());
    const auto inherited_only = [](std::string_view name) {
      return name == kHandOffVariable || name == "CORVAN_LAUNCHER" || name == "CORVAN_SWITCHING" ||
             name == "CORVAN_PRESENTATION" || name == "TERM" || name == "LANG" || name == "LINES" ||
             name == "COLUMNS" || name == "TMUX" || name.starts_with("LC_") ||
             IsPrinterChoice(name);
    };
    const pty::Launch launch{
        {binary}, folder.string(), pty::EnvironmentWith(inherited_only, settings), hang_up_};
    ASSERT_TRUE(terminal_.Start(launch)) << "forkpty: " << std::strerror(errno);
  }

  // Makes the emulator one without an alternate screen, as GNU screen is
  // by default: the program's screen is drawn over the user's.
  void WithoutAlternateScreen() { terminal_.WithoutAlternateScreen(); }

  // Keeps SIGHUP from the program about to start: ignored, as under nohup,
  // or blocked, as by a wrapper that keeps it.
  void KeepHangUpAway(HangUpSignal hang_up) { hang_up_ = hang_up; }

  // While held, what the emulator answers to the program's questions is
  // dropped, as if it were still on its way.
  void HoldAnswers(bool held) { terminal_.HoldAnswers(held); }

  // Closes the terminal's master side: the terminal window goes away.
  void CloseTerminal() { terminal_.CloseTerminal(); }

  // Waits for the program to end without reading the terminal.
  bool WaitForExitOnly(milliseconds timeout = kPatience) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!Exited()) {
      if (Clock::now() >= deadline) return false;
      usleep(2000);
    }
    return true;
  }

  // Reads output until done() holds; false when it still fails at the deadline.
  bool PumpUntil(const std::function<bool()>& done, milliseconds timeout = kPatience) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!done()) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || terminal_.output_ended()) return done();
      ReadOnce(left);
    }
    return true;
  }

  // Reads output for a while; returns how many bytes came.
  size_t PumpFor(milliseconds duration) {
    const Clock::time_point deadline = Clock::now() + duration;
    size_t total = 0;
    for (;;) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || terminal_.output_ended()) return total;
      total += ReadOnce(left);
    }
  }

  // Reads output until none has come for quiet; false if that never happens.
  bool PumpUntilQuiet(milliseconds quiet = milliseconds{100}, milliseconds timeout = kPatience) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      if (ReadOnce(quiet) == 0) return true;
    }
    return false;
  }

  // Reads the output to its end and reaps the program; false on timeout.
  bool WaitForExit(milliseconds timeout = kPatience) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!terminal_.output_ended()) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      ReadOnce(left);
    }
    while (!Exited()) {
      if (Clock::now() >= deadline) return false;
      usleep(2000);
    }
    return true;
  }

  // True once the program has ended (and been reaped).
  bool Exited() { return terminal_.Exited(); }

  void Type(std::string_view keys) {
    ASSERT_TRUE(terminal_.Type(keys)) << "writing keys: " << std::strerror(errno);
  }

  // Presses a key as the emulator sends it, in the keypad and cursor-key
  // modes the program has set.
  void Press(VTermKey key) { terminal_.Press(key); }
  void Press(char32_t character) { terminal_.Press(character); }

  // Resizes the pseudo-terminal (the kernel signals the program) and the
  // emulator alike.
  void Resize(int rows, int columns) {
    ASSERT_TRUE(terminal_.Resize(rows, columns)) << std::strerror(errno);
  }

  ScreenShot Shot() const { return terminal_.Shot(); }

  pid_t pid() const { return terminal_.pid(); }
  int master() const { return terminal_.master(); }
  int wait_status() const { return terminal_.wait_status(); }
  bool alternate_screen() const { return terminal_.alternate_screen(); }
  // The alternate screen as it was just before the terminal last left it.
  const std::optional<ScreenShot>& alternate_screen_at_exit() const {
    return terminal_.alternate_screen_at_exit();
  }
  // Every byte the program wrote to the terminal so far.
  const std::string& output() const { return output_; }

 private:
  // True for the variables that choose a printer or say where printouts go.
  static bool IsPrinterChoice(std::string_view name) {
    return name == "CORVAN_PRINTER" || name == "CORVAN_PRINTOUTS" || name == "CORVAN_PRINTED" ||
           name == "XDG_CONFIG_HOME" || name == "XDG_CONFIG_DIRS" || name == "CUPS_SERVER";
  }

  // Reads once, waiting up to timeout, and lets the emulator read it at
  // once (so it answers the program's questions); returns the bytes read.
  size_t ReadOnce(milliseconds timeout) {
    const size_t got = terminal_.ReadOnce(timeout);
    if (got == 0) return 0;
    output_.append(terminal_.output().back().bytes);
    terminal_.CatchUp();
    return got;
  }

  pty::PtyTerminal terminal_;
  std::string output_;
  HangUpSignal hang_up_ = HangUpSignal::kDelivered;
};

// The processor time a process has used so far, in clock ticks.
using pty::ProcessorTicks;

inline std::string ExitDescription(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

inline std::string ExitWith(int exit_status) {
  return "exit status " + std::to_string(exit_status);
}

// The terminal is as the program found it: main screen, cursor shown, and
// the line discipline echoing and editing lines again.
// The line discipline echoes and edits lines again.
inline void ExpectLineModesRestored(const TerminalSession& session) {
  termios modes{};
  ASSERT_EQ(tcgetattr(session.master(), &modes), 0) << std::strerror(errno);
  EXPECT_TRUE(modes.c_lflag & ECHO) << "echo left off";
  EXPECT_TRUE(modes.c_lflag & ICANON) << "canonical mode left off";
}

inline void ExpectTerminalRestored(const TerminalSession& session) {
  EXPECT_FALSE(session.alternate_screen()) << "left in the alternate screen";
  EXPECT_TRUE(session.Shot().cursor_visible) << "cursor left hidden";
  ExpectLineModesRestored(session);
}

inline bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Waits until the terminal shows text and the output settles; a failure
// carries the screen.
inline ::testing::AssertionResult ShowsText(TerminalSession& session, std::string_view text) {
  if (session.PumpUntil([&] { return Contains(session.Shot().Text(), text); }) &&
      session.PumpUntilQuiet()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "never showed \"" << text << "\":\n"
                                       << session.Shot().Text();
}

// From the welcome screen, Q and Q again: the exit screen, then the run's
// own end with status 0 and the terminal restored.
inline void QuitFromWelcome(TerminalSession& session) {
  session.Type("q");
  ASSERT_TRUE(ShowsText(session, "Bye for Now !"));
  session.Type("q");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));
  ExpectTerminalRestored(session);
}

}  // namespace e2e
}  // namespace corvan
