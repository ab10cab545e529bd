// The ncursesw realisation of the console host.
#include "host/terminal_host.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "host/ending_signals.h"

namespace corvan {
namespace {

// Colour indexes of a 256-colour terminal nearest the 16 PC colours.
constexpr std::array<short, 16> kXterm256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                             240, 63, 83, 87, 203, 207, 227, 231};
constexpr short kXterm256Black = 16;
// ANSI colour numbers of the PC colours 0-7, in PC order.
constexpr std::array<short, 8> kAnsi = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Signals that end the program (the one caught is kept in ending_signals).
constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
int g_wake_pipe[2] = {-1, -1};

// What restores the terminal from a fatal signal handler, set up at start.
termios g_saved_termios;
bool g_have_saved_termios = false;
char g_reset_bytes[128];
size_t g_reset_length = 0;

TerminalHost* g_active_host = nullptr;

// Notes an ending signal and wakes the wait.
void OnEndingSignal(int signal_number) {
  NoteEndingSignal(signal_number);
  if (g_wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(g_wake_pipe[1], &byte, 1);
  }
}

// Restores the terminal with async-signal-safe calls, then dies of the signal.
void OnFatalSignal(int signal_number) {
  if (g_reset_length > 0) {
    [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, g_reset_bytes, g_reset_length);
  }
  if (g_have_saved_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Control sequences that begin and end a synchronized update: the terminal
// holds the screen as it is until the update ends (terminals without them
// ignore both).
constexpr std::string_view kBeginSynchronizedUpdate = "\x1b[?2026h";
constexpr std::string_view kEndSynchronizedUpdate = "\x1b[?2026l";

// Writes bytes straight to the terminal.
void WriteBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// Restores the terminal when the program exits without Shutdown.
void ShutdownAtExit() {
  if (g_active_host != nullptr) g_active_host->Shutdown();
}

// Appends a terminfo capability to the fatal-signal reset bytes.
void AddResetCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  const size_t length = std::strlen(value);
  if (g_reset_length + length > sizeof g_reset_bytes) return;
  std::memcpy(g_reset_bytes + g_reset_length, value, length);
  g_reset_length += length;
}

// Makes sure the locale can show the glyphs: the user's, else C.UTF-8.
void ChooseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The key byte for a wide character or a function key from ncurses.
uint8_t KeyByte(int kind, wint_t key) {
  if (kind == KEY_CODE_YES) {
    if (key == KEY_BACKSPACE) return 8;
    if (key == KEY_ENTER) return 13;
    return 0;
  }
  if (key < 0x80) return static_cast<uint8_t>(key);
  uint8_t byte = 0;
  return UnicodeToCp437(static_cast<char32_t>(key), byte) ? byte : 0;
}

}  // namespace

TerminalHost::~TerminalHost() { Shutdown(); }

// Brings the terminal up: locale, curses modes, colours, signals.
void TerminalHost::Start(Screen& screen) {
  const char* switching = std::getenv(kSwitchingVariable);
  end_synchronized_update_ = switching != nullptr && std::strcmp(switching, "1") == 0;
  unsetenv(kSwitchingVariable);
  ChooseUtf8Locale();
  ChooseGraphicsOnce(screen.graphics());
  g_have_saved_termios = tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  terminal_ = newterm(nullptr, stdout, stdin);
  if (terminal_ == nullptr) {
    std::fprintf(stderr, "corvan: cannot use this terminal (TERM=%s)\n",
                 std::getenv("TERM") ? std::getenv("TERM") : "");
    std::exit(1);
  }
  started_ = true;
  g_active_host = this;
  static bool exit_hook_added = false;
  if (!exit_hook_added) exit_hook_added = std::atexit(ShutdownAtExit) == 0;

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(100);
  typeahead(-1);

  g_reset_length = 0;
  AddResetCapability("sgr0");
  AddResetCapability("cnorm");
  AddResetCapability("rmcup");

  if (has_colors()) {
    start_color();
    for (short pc = 0; pc < 16; ++pc) {
      short foreground, background;
      if (COLORS >= 256) {
        foreground = kXterm256[pc];
        background = kXterm256Black;
      } else if (COLORS >= 16) {
        foreground = static_cast<short>(kAnsi[pc & 7] + (pc & 8));
        background = COLOR_BLACK;
      } else {
        foreground = kAnsi[pc & 7];
        background = COLOR_BLACK;
      }
      init_pair(static_cast<short>(pc + 1), foreground, background);
    }
  }

  if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnEndingSignal;
  for (int signal_number : kEndingSignals) sigaction(signal_number, &action, nullptr);
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_RESETHAND;
  for (int signal_number : kFatalSignals) sigaction(signal_number, &action, nullptr);

  too_small_ = LINES < kRows || COLS < kColumns;
  cursor_shown_ = -1;
  graphics_shown_ = false;
  sent_frame_.reset();
  clear();
  screen.DamageAll();
}

// Restores the terminal to the state the program found it in.
void TerminalHost::Shutdown() {
  if (!started_) return;
  started_ = false;
  g_active_host = nullptr;
  LeaveGraphics();
  curs_set(1);
  endwin();
  std::fflush(stdout);
  delscreen(terminal_);
  terminal_ = nullptr;
  g_reset_length = 0;
  g_have_saved_termios = false;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  for (int signal_number : kFatalSignals) sigaction(signal_number, &action, nullptr);
}

// Hands the terminal over restored, as at the program's own end, inside a
// synchronized update: a terminal that knows it keeps showing this screen
// (" Please Wait ") until the next program has drawn its first frame; the
// mark in the environment asks that program to end the update then.
void TerminalHost::HandOver() {
  if (!started_) return;
  WriteBytes(kBeginSynchronizedUpdate);
  Shutdown();
  setenv(kSwitchingVariable, "1", 1);
}

// Ends the synchronized update of a hand-over that did not happen.
void TerminalHost::TakeBack() {
  unsetenv(kSwitchingVariable);
  WriteBytes(kEndSynchronizedUpdate);
}

// Ends the program when an ending signal has arrived.
void TerminalHost::EndOnSignal() {
  const int signal_number = PendingEndingSignal();
  if (signal_number == 0) return;
  Shutdown();
  std::_Exit(128 + signal_number);
}

// Shows the notice of a terminal too small for the screen.
void TerminalHost::DrawNotice() {
  erase();
  attrset(A_NORMAL);
  mvaddstr(0, 0, "Please enlarge the terminal");
  mvaddstr(1, 0, "to at least 80x25.");
  curs_set(0);
  cursor_shown_ = 0;
  refresh();
}

// Shows one character in the colour (and blinking) of a text attribute.
void TerminalHost::PutGlyph(int row, int column, char32_t code_point, uint8_t attribute) {
  const int colour = attribute & 15;
  attr_t attributes = (attribute & 128) ? A_BLINK : A_NORMAL;
  if (COLORS < 16 && colour >= 8) attributes |= A_BOLD;
  const wchar_t text[2] = {static_cast<wchar_t>(code_point), 0};
  cchar_t glyph;
  setcchar(&glyph, text, attributes, has_colors() ? static_cast<short>(colour + 1) : 0, nullptr);
  mvadd_wch(row - 1, column - 1, &glyph);  // ERR in the last cell is expected
}

// Draws the damaged rows and the cursor.
void TerminalHost::Draw(Screen& screen) {
  if (screen.graphics()) {
    DrawGraphics(screen);
    return;
  }
  if (graphics_shown_) {
    LeaveGraphics();
    screen.DamageAll();
  }
  for (int row = 1; row <= kRows; ++row) {
    if (!screen.RowDamaged(row)) continue;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      PutGlyph(row, column, Cp437ToUnicode(cell.ch), cell.attribute);
    }
  }
  const int show = screen.cursor_visible() ? 1 : 0;
  if (show != cursor_shown_) {
    curs_set(show);
    cursor_shown_ = show;
  }
  move(screen.cursor_row() - 1, screen.cursor_column() - 1);
  wnoutrefresh(stdscr);
  doupdate();
}

// Mirrors the model's damage on the terminal.
void TerminalHost::Present(Screen& screen) {
  if (!started_) Start(screen);
  if (too_small_) {
    DrawNotice();
  } else if (screen.Damaged()) {
    Draw(screen);
    WriteSnapshot(screen);
  }
  screen.ClearDamage();
  if (end_synchronized_update_) {
    end_synchronized_update_ = false;
    WriteBytes(kEndSynchronizedUpdate);
  }
}

// Reads everything the terminal has sent: keys into pending_, resizes drawn.
void TerminalHost::ReadInput(Screen& screen) {
  wint_t key;
  int kind;
  while ((kind = get_wch(&key)) != ERR) {
    if (kind == KEY_CODE_YES && key == KEY_RESIZE) {
      too_small_ = LINES < kRows || COLS < kColumns;
      LeaveGraphics();  // a kitty image would stay over the notice
      clear();
      cursor_shown_ = -1;
      screen.DamageAll();
      Present(screen);
      continue;
    }
    pending_.push_back(KeyByte(kind, key));
  }
}

// Hands over the keys that have come, waiting for one when asked.
void TerminalHost::TakeKeys(Screen& screen, KeyQueue& queue, bool wait) {
  Present(screen);
  for (;;) {
    ReadInput(screen);
    EndOnSignal();
    if (!too_small_ && !pending_.empty()) {
      queue.insert(queue.end(), pending_.begin(), pending_.end());
      pending_.clear();
      return;
    }
    if (!wait) return;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
    poll(fds, g_wake_pipe[0] >= 0 ? 2 : 1, -1);  // EINTR (a resize) reads input again
  }
}

// Sleeps for real; resizes are drawn and signals end the program meanwhile.
void TerminalHost::Pause(Screen& screen, int delay_ms) {
  Present(screen);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(delay_ms);
  for (;;) {
    EndOnSignal();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return;
    pollfd wake = {g_wake_pipe[0], POLLIN, 0};
    if (poll(&wake, g_wake_pipe[0] >= 0 ? 1 : 0, static_cast<int>(left.count())) < 0 &&
        errno == EINTR) {
      ReadInput(screen);
    }
  }
}

// Reads the local clock.
ClockReading TerminalHost::Now() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return ClockReading{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace corvan
