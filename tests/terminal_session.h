// A terminal for end-to-end tests: the built program runs in a
// pseudo-terminal whose output feeds libvterm, which stands in for the
// user's terminal emulator. Tests read the emulator's screen cell by cell,
// compare it with the console model, type keys, resize, and check that the
// terminal is restored when the program ends.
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

// What the terminal emulator shows at one moment.
struct ScreenShot {
  int rows = 0;
  int columns = 0;
  std::vector<VTermScreenCell> cells;
  VTermPos cursor{};
  bool cursor_visible = true;

  const VTermScreenCell& At(int row, int column) const { return cells[row * columns + column]; }

  // The character a cell shows; an erased cell shows a space.
  char32_t Char(int row, int column) const {
    const uint32_t ch = At(row, column).chars[0];
    return ch == 0 ? U' ' : static_cast<char32_t>(ch);
  }

  // The whole screen as UTF-8 text, one line per row.
  std::string Text() const {
    std::string text;
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) AppendUtf8(Char(row, column), text);
      text += '\n';
    }
    return text;
  }

  bool HasVisibleText() const {
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        if (Char(row, column) != U' ') return true;
      }
    }
    return false;
  }
};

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
enum class HangUpSignal { kDelivered, kIgnored, kBlocked };

// The program running in a pseudo-terminal whose output feeds a libvterm
// terminal. The child is killed and reaped when the session ends early.
class TerminalSession {
 public:
  TerminalSession(int rows, int columns) : vterm_(vterm_new(rows, columns)) {
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &TerminalSession::OnTerminalOutput, this);
    screen_ = vterm_obtain_screen(vterm_);
    callbacks_.settermprop = &TerminalSession::OnTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }

  ~TerminalSession() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) close(master_);
    vterm_free(vterm_);
  }

  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Starts the program (binary) in folder with a terminal of the session's
  // size, announced to it as the terminal type term, with extra_environment
  // (NAME=value entries) added to the environment, each in place of an
  // inherited variable of that name.
  void Start(const std::filesystem::path& folder, std::string_view term = "xterm-256color",
             const std::vector<std::string>& extra_environment = {},
             const std::string& binary = CORVAN_BINARY) {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vterm_, &rows, &columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);

    // Everything the child needs is prepared before the fork.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view variable = *entry;
      const std::string_view name = variable.substr(0, variable.find('='));
      if (name == kHandOffVariable || name == "CORVAN_LAUNCHER" || name == "CORVAN_SWITCHING" ||
          name == "CORVAN_PRESENTATION" || name == "TERM" || name == "LANG" || name == "LINES" ||
          name == "COLUMNS" || name == "TMUX" || name.starts_with("LC_") ||
          Overridden(name, extra_environment)) {
        continue;
      }
      environment.emplace_back(variable);
    }
    environment.emplace_back("TERM=" + std::string(term));
    environment.emplace_back("LANG=C.UTF-8");
    // An extra entry takes the place of one of the same name.
    for (const std::string& extra : extra_environment) {
      const std::string prefix = extra.substr(0, extra.find('=') + 1);
      std::erase_if(environment,
                    [&](const std::string& entry) { return entry.starts_with(prefix); });
      environment.push_back(extra);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::string folder_name = folder.string();
    char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};

    const HangUpSignal hang_up = hang_up_;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (hang_up == HangUpSignal::kIgnored) signal(SIGHUP, SIG_IGN);
      if (hang_up == HangUpSignal::kBlocked) {
        sigset_t hang_up_only;
        sigemptyset(&hang_up_only);
        sigaddset(&hang_up_only, SIGHUP);
        sigprocmask(SIG_BLOCK, &hang_up_only, nullptr);
      }
      if (chdir(folder_name.c_str()) != 0) _exit(126);
      execve(binary.c_str(), argv, envp.data());
      _exit(127);
    }
    ASSERT_GT(pid_, 0) << "forkpty: " << std::strerror(errno);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
  }

  // Makes the emulator one without an alternate screen, as GNU screen is
  // by default: the program's screen is drawn over the user's.
  void WithoutAlternateScreen() { vterm_screen_enable_altscreen(screen_, 0); }

  // Keeps SIGHUP from the program about to start: ignored, as under nohup,
  // or blocked, as by a wrapper that keeps it.
  void KeepHangUpAway(HangUpSignal hang_up) { hang_up_ = hang_up; }

  // While held, what the emulator answers to the program's questions is
  // dropped, as if it were still on its way.
  void HoldAnswers(bool held) { answers_held_ = held; }

  // Closes the terminal's master side: the terminal window goes away.
  void CloseTerminal() {
    close(master_);
    master_ = -1;
    ended_output_ = true;
  }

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
      if (left.count() <= 0 || ended_output_) return done();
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
      if (left.count() <= 0 || ended_output_) return total;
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
    while (!ended_output_) {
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
  bool Exited() {
    if (reaped_) return true;
    if (pid_ <= 0) return false;
    if (waitpid(pid_, &wait_status_, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
  }

  void Type(std::string_view keys) {
    while (!keys.empty()) {
      const ssize_t written = write(master_, keys.data(), keys.size());
      if (written < 0 && errno == EINTR) continue;
      ASSERT_GT(written, 0) << "writing keys: " << std::strerror(errno);
      keys.remove_prefix(static_cast<size_t>(written));
    }
  }

  // Presses a key as the emulator sends it, in the keypad and cursor-key
  // modes the program has set.
  void Press(VTermKey key) { vterm_keyboard_key(vterm_, key, VTERM_MOD_NONE); }
  void Press(char32_t character) {
    vterm_keyboard_unichar(vterm_, static_cast<uint32_t>(character), VTERM_MOD_NONE);
  }

  // Resizes the pseudo-terminal (the kernel signals the program) and the
  // emulator alike.
  void Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0) << std::strerror(errno);
    vterm_set_size(vterm_, rows, columns);
  }

  ScreenShot Shot() const {
    ScreenShot shot;
    vterm_get_size(vterm_, &shot.rows, &shot.columns);
    shot.cells.resize(static_cast<size_t>(shot.rows * shot.columns));
    for (int row = 0; row < shot.rows; ++row) {
      for (int column = 0; column < shot.columns; ++column) {
        vterm_screen_get_cell(screen_, VTermPos{row, column},
                              &shot.cells[static_cast<size_t>(row * shot.columns + column)]);
      }
    }
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &shot.cursor);
    shot.cursor_visible = cursor_visible_;
    return shot;
  }

  pid_t pid() const { return pid_; }
  int master() const { return master_; }
  int wait_status() const { return wait_status_; }
  bool alternate_screen() const { return alternate_screen_; }
  // The alternate screen as it was just before the terminal last left it.
  const std::optional<ScreenShot>& alternate_screen_at_exit() const {
    return alternate_screen_at_exit_;
  }
  // Every byte the program wrote to the terminal so far.
  const std::string& output() const { return output_; }

 private:
  // True when entries (NAME=value) set the variable name.
  static bool Overridden(std::string_view name, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
      if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
        return true;
      }
    }
    return false;
  }

  // Reads once, waiting up to timeout; returns the bytes read.
  size_t ReadOnce(milliseconds timeout) {
    if (master_ < 0) return 0;
    pollfd ready{master_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(timeout.count()));
    if (polled <= 0) return 0;
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return 0;
    if (got <= 0) {  // EIO: every slave descriptor is closed
      ended_output_ = true;
      return 0;
    }
    Feed(std::string_view(buffer, static_cast<size_t>(got)));
    return static_cast<size_t>(got);
  }

  // Feeds output to the emulator, taking a shot of the alternate screen
  // just before any sequence that leaves it.
  void Feed(std::string_view bytes) {
    output_.append(bytes);
    static constexpr std::array<std::string_view, 3> kLeaveAlternate = {"\x1b[?1049l",
                                                                        "\x1b[?1047l", "\x1b[?47l"};
    held_back_.append(bytes);
    std::string_view rest = held_back_;
    for (;;) {
      size_t first = std::string_view::npos;
      size_t length = 0;
      for (std::string_view sequence : kLeaveAlternate) {
        const size_t at = rest.find(sequence);
        if (at < first) {
          first = at;
          length = sequence.size();
        }
      }
      if (first == std::string_view::npos) break;
      Write(rest.substr(0, first));
      if (alternate_screen_) alternate_screen_at_exit_ = Shot();
      Write(rest.substr(first, length));
      rest.remove_prefix(first + length);
    }
    // A sequence cut off by the read stays back until the rest arrives.
    size_t keep = 0;
    const size_t escape = rest.rfind('\x1b');
    if (escape != std::string_view::npos) {
      const std::string_view tail = rest.substr(escape);
      for (std::string_view sequence : kLeaveAlternate) {
        if (tail.size() < sequence.size() && sequence.starts_with(tail)) keep = tail.size();
      }
    }
    Write(rest.substr(0, rest.size() - keep));
    held_back_ = std::string(rest.substr(rest.size() - keep));
  }

  void Write(std::string_view bytes) {
    if (!bytes.empty()) vterm_input_write(vterm_, bytes.data(), bytes.size());
  }

  // Answers the emulator gives (to status queries) go back to the program.
  static void OnTerminalOutput(const char* bytes, size_t length, void* user) {
    auto* session = static_cast<TerminalSession*>(user);
    if (session->answers_held_ || session->master_ < 0) return;
    [[maybe_unused]] ssize_t ignored = write(session->master_, bytes, length);
  }

  static int OnTermProp(VTermProp property, VTermValue* value, void* user) {
    auto* session = static_cast<TerminalSession*>(user);
    if (property == VTERM_PROP_ALTSCREEN) session->alternate_screen_ = value->boolean != 0;
    if (property == VTERM_PROP_CURSORVISIBLE) session->cursor_visible_ = value->boolean != 0;
    return 1;
  }

  VTerm* vterm_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  int wait_status_ = 0;
  bool ended_output_ = false;
  bool alternate_screen_ = false;
  bool cursor_visible_ = true;
  std::string held_back_;
  std::string output_;
  HangUpSignal hang_up_ = HangUpSignal::kDelivered;
  bool answers_held_ = false;
  std::optional<ScreenShot> alternate_screen_at_exit_;
};

// The processor time a process has used so far, in clock ticks.
inline std::optional<long long> ProcessorTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // Fields after the command name (which may hold spaces) start at "state",
  // field 3; utime and stime are fields 14 and 15.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stoll(field);
    if (number == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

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
