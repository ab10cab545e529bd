// The ncursesw realisation of the console host.
#include "host/terminal/terminal_host.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "console/cp437.h"
#include "host/graphics/kitty_image.h"
#include "host/system/ending_signals.h"
#include "host/terminal/narrow_glyph.h"
#include "host/terminal/presentation.h"
#include "host/terminal/screen_takeover.h"

namespace corvan {
namespace {

// Colour indexes of a 256-colour terminal nearest the 16 PC colours.
constexpr std::array<short, 16> kXterm256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                             240, 63, 83, 87, 203, 207, 227, 231};
constexpr short kXterm256Black = 16;
// The colour of blank cells, drawn with the terminal's cleared colours.
constexpr int kBlankColour = kBlankAttribute & 15;
// ANSI colour numbers of the PC colours 0-7, in PC order.
constexpr std::array<short, 8> kAnsi = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Signals that end the program (the one caught is kept in ending_signals).
constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Set by SIGWINCH until the new size is taken.
volatile sig_atomic_t g_resized = 0;
int g_wake_pipe[2] = {-1, -1};
// How long the run may take to end after an ending signal before it ends
// at once, its restore bytes dropped: a terminal that does not read keeps
// the program waiting in a write.
constexpr unsigned kEndingGraceSeconds = 1;

// What restores the terminal from a fatal signal handler, set up at start.
termios g_saved_termios;
bool g_have_saved_termios = false;
char g_reset_bytes[128];
size_t g_reset_length = 0;

TerminalHost* g_active_host = nullptr;

// Wakes a wait in poll.
void Wake() {
  if (g_wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(g_wake_pipe[1], &byte, 1);
  }
}

// Notes an ending signal, wakes the wait and sets the grace alarm.
void OnEndingSignal(int signal_number) {
  if (PendingEndingSignal() == 0) alarm(kEndingGraceSeconds);
  NoteEndingSignal(signal_number);
  Wake();
}

// The grace has run out: the line modes back, and out at once.
void OnEndingGraceOver(int) {
  const int signal_number = PendingEndingSignal();
  if (signal_number == 0) return;  // not an alarm of ours
  if (g_have_saved_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  _exit(128 + signal_number);
}

// Notes a resize and wakes the wait.
void OnResize(int) {
  g_resized = 1;
  Wake();
}

// Takes the bytes the wake pipe holds.
void DrainWakePipe() {
  char bytes[64];
  while (g_wake_pipe[0] >= 0 && read(g_wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

// Installs the handlers, before curses starts so that it keeps out of
// resizes and the ending signals. A hang-up ignored by whoever started the
// program (nohup) stays ignored: the terminal's end of file ends the run.
void InstallHandlers() {
  if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (int signal_number : kEndingSignals) {
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    if (signal_number == SIGHUP && previous.sa_handler == SIG_IGN) continue;
    action.sa_handler = OnEndingSignal;
    sigaction(signal_number, &action, nullptr);
  }
  action.sa_handler = OnEndingGraceOver;
  sigaction(SIGALRM, &action, nullptr);
  action.sa_handler = OnResize;
  sigaction(SIGWINCH, &action, nullptr);
}

// Milliseconds of the steady clock, for the key decoder.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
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

// Follows the user's locale, as curses programs do, for the character set
// and the messages (of the system's error reports); true when its
// characters are UTF-8. A UTF-8 locale named but not installed is taken as
// C.UTF-8. The program formats its dates, times and numbers itself, and
// loading the other categories would cost more than the rest of the start.
bool FollowLocale() {
  std::setlocale(LC_MESSAGES, "");
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    const char* names[] = {std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")};
    for (const char* name : names) {
      if (name == nullptr || *name == '\0') continue;
      const std::string_view wanted(name);
      if (wanted.find("UTF-8") != wanted.npos || wanted.find("utf8") != wanted.npos) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
      }
      break;
    }
  }
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// The key byte of a decoded key: its CP437 byte, 0 when it has none.
uint8_t KeyByte(char32_t character) {
  if (character < 0x80) return static_cast<uint8_t>(character);
  uint8_t byte = 0;
  return UnicodeToCp437(character, byte) ? byte : 0;
}

// The attributes and colour pair that show a text attribute; the blank
// cell's colour is the terminal's cleared colour pair 0.
void GlyphLook(uint8_t attribute, attr_t& attributes, short& pair) {
  const int colour = attribute & 15;
  attributes = (attribute & 128) ? A_BLINK : A_NORMAL;
  if (COLORS < 16 && colour >= 8) attributes |= A_BOLD;
  pair = has_colors() && colour != kBlankColour ? static_cast<short>(colour + 1) : 0;
}

// The terminal colours that show PC colour pc on black, on a terminal of
// that many colours.
void PairColours(int pc, int colours, short& foreground, short& background) {
  if (colours >= 256) {
    foreground = kXterm256[pc];
    background = kXterm256Black;
  } else if (colours >= 16) {
    foreground = static_cast<short>(kAnsi[pc & 7] + (pc & 8));
    background = COLOR_BLACK;
  } else {
    foreground = kAnsi[pc & 7];
    background = COLOR_BLACK;
  }
}

// One character in the colour (and blinking) of a text attribute.
cchar_t Glyph(char32_t code_point, uint8_t attribute) {
  attr_t attributes = A_NORMAL;
  short pair = 0;
  GlyphLook(attribute, attributes, pair);
  const wchar_t text[2] = {static_cast<wchar_t>(code_point), 0};
  cchar_t glyph;
  setcchar(&glyph, text, attributes, pair, nullptr);
  return glyph;
}

// Runs step with standard output sent to /dev/null; false, without running
// it, when the output cannot be turned away.
bool WithOutputDiscarded(void (*step)()) {
  std::fflush(stdout);
  const int terminal_out = dup(STDOUT_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (terminal_out < 0 || nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0) {
    if (terminal_out >= 0) close(terminal_out);
    if (nowhere >= 0) close(nowhere);
    return false;
  }
  step();
  dup2(terminal_out, STDOUT_FILENO);
  close(terminal_out);
  close(nowhere);
  return true;
}

}  // namespace

TerminalHost::~TerminalHost() { Shutdown(); }

// Brings the terminal up: locale, keys, signals, curses modes, colours.
void TerminalHost::Start(Screen& screen) {
  const char* switching = std::getenv(kSwitchingVariable);
  const std::string_view handed(switching != nullptr ? switching : "");
  const bool handed_over = handed == kSwitchingMark || handed == kSwitchingMarkWithImage;
  handed_image_ = handed == kSwitchingMarkWithImage;
  end_synchronized_update_ = handed_over;
  unsetenv(kSwitchingVariable);
  utf8_ = FollowLocale();
  ChooseGraphicsOnce(screen.graphics());
  // Keys typed during the question, and an answer cut off by its deadline.
  if (!probe_answer_.other.empty()) {
    Decoder().Push(std::exchange(probe_answer_.other, {}), SteadyMs());
  }
  g_have_saved_termios = tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  InstallHandlers();
  terminal_ = newterm(nullptr, stdout, stdin);
  if (terminal_ == nullptr) {
    std::fprintf(stderr, "corvan: cannot use this terminal (TERM=%s)\n",
                 std::getenv("TERM") ? std::getenv("TERM") : "");
    std::exit(1);
  }
  if (handed_over) {
    StartQuietly();
  } else {
    GatherUpdates();
  }
  started_ = true;
  g_active_host = this;
  static bool exit_hook_added = false;
  if (!exit_hook_added) exit_hook_added = std::atexit(ShutdownAtExit) == 0;

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // No keypad(): the program reads and names keys itself, in either
  // cursor-key form, so the terminal is left in its normal key mode and
  // curses builds no key tables of its own.
  typeahead(-1);

  g_reset_length = 0;
  AddResetCapability("sgr0");
  AddResetCapability("cnorm");
  AddResetCapability("rmcup");

  if (has_colors()) {
    // The blank cell's colours are the terminal's cleared colours as well
    // (pair 0), so blank cells cost nothing to draw. Told before the colours
    // start, pair 0 begins so, and curses has no screen to look over for it.
    const int colours = tigetnum("colors");
    short foreground, background;
    PairColours(kBlankColour, colours, foreground, background);
    assume_default_colors(foreground, background);
    start_color();
    for (short pc = 0; pc < 16; ++pc) {
      PairColours(pc, colours, foreground, background);
      init_pair(static_cast<short>(pc + 1), foreground, background);
    }
  }

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_RESETHAND;
  for (int signal_number : kFatalSignals) sigaction(signal_number, &action, nullptr);

  too_small_ = LINES < kRows || COLS < kColumns;
  if (too_small_ && !handed_over) AskToGrow();
  cursor_shown_ = -1;
  graphics_shown_ = false;
  sent_frame_.reset();
  clear();
  screen.DamageAll();
}

// Curses sends what enters its screen (the alternate screen, saving the
// user's cursor) with its first update; that update goes nowhere here, so
// the screen the user sees and the cursor saved stay as the program that
// handed over left them until the first frame replaces the screen.
// The cursor is wherever the last program left it, curses believes it
// home: it is put there, so that the first update, which replaces every
// cell, writes each row where it belongs.
void TerminalHost::StartQuietly() {
  if (WithOutputDiscarded([] { refresh(); })) reset_prog_mode();
  WriteBytes(CursorHomeBytes());
}

// Until its screen has once been left and resumed, curses writes out its
// output at every cursor jump, so a full screen went out in a write per
// row. Leaving it once before anything was shown (that exit's bytes sent
// nowhere) and resuming at once (entering the program's screen, as the
// first update would have) makes each later update one write. Done before
// colours start, so the resume does not reset the terminal's palette: the
// user's own colours stay theirs.
void TerminalHost::GatherUpdates() {
  if (WithOutputDiscarded([] { endwin(); })) doupdate();
}

// Asks the terminal to grow to the screen's size (many terminals do, the
// others ignore it); not where it would lie (see AsksToGrow), and once a
// run at most.
void TerminalHost::AskToGrow() {
  static bool asked = false;
  if (asked || !AsksToGrow(ProcessTerminalEnvironment())) return;
  asked = true;
  char request[32];
  std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", std::max(LINES, kRows),
                std::max(COLS, kColumns));
  WriteBytes(request);
}

// Restores the terminal to the state the program found it in.
void TerminalHost::Shutdown() {
  if (!started_) return;
  started_ = false;
  g_active_host = nullptr;
  // No image stays behind on a terminal without an alternate screen.
  const bool images = graphics_shown_ && graphics_kind_ != GraphicsKind::kBraille;
  LeaveGraphics();
  if (images) refresh();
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

// Hands the terminal over with the user's line modes but still showing
// this screen (" Please Wait "), inside a synchronized update; the mark in
// the environment tells the next program to take the screen as it stands
// and to end the update when it has drawn. The user's own screen and
// cursor come back when the last program of the session ends.
void TerminalHost::HandOver() {
  if (!started_) return;
  WriteBytes(kBeginSynchronizedUpdate);
  reset_shell_mode();
  const bool image = graphics_shown_ && graphics_kind_ == GraphicsKind::kKitty;
  setenv(kSwitchingVariable, image ? kSwitchingMarkWithImage : kSwitchingMark, 1);
}

// Takes the terminal back after a hand-over that did not happen.
void TerminalHost::TakeBack() {
  unsetenv(kSwitchingVariable);
  if (!started_) return;
  reset_prog_mode();
  WriteBytes(kEndSynchronizedUpdate);
}

// Ends the program when an ending signal has arrived or the terminal has gone.
void TerminalHost::EndOnSignal() {
  const int signal_number = PendingEndingSignal();
  if (signal_number == 0) return;
  Shutdown();
  std::_Exit(128 + signal_number);
}

// Shows the notice of a terminal too small for the screen: the size it
// has, the size it needs, and the way out.
void TerminalHost::DrawNotice() {
  erase();
  attrset(A_NORMAL);
  const std::string has =
      "This terminal is " + std::to_string(COLS) + "x" + std::to_string(LINES) + ".";
  const std::string needs =
      "The screen needs " + std::to_string(kColumns) + "x" + std::to_string(kRows) + ".";
  mvaddstr(0, 0, has.c_str());
  mvaddstr(1, 0, needs.c_str());
  mvaddstr(2, 0, "Please enlarge it,");
  mvaddstr(3, 0, "or press Ctrl+C to quit.");
  curs_set(0);
  cursor_shown_ = 0;
  refresh();
}

// Shows one character in the colour (and blinking) of a text attribute:
// the exact glyph in a UTF-8 locale, its narrow form otherwise.
void TerminalHost::PutGlyph(int row, int column, char32_t code_point, uint8_t attribute) const {
  if (!utf8_) {
    attr_t attributes = A_NORMAL;
    short pair = 0;
    GlyphLook(attribute, attributes, pair);
    mvaddch(row - 1, column - 1, NarrowGlyph(code_point) | attributes | COLOR_PAIR(pair));
    return;  // ERR in the last cell is expected
  }
  const cchar_t glyph = Glyph(code_point, attribute);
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
    if (!utf8_) {
      for (int column = 1; column <= kColumns; ++column) {
        const Cell& cell = screen.At(row, column);
        PutGlyph(row, column, Cp437ToUnicode(cell.ch), cell.attribute);
      }
      continue;
    }
    // The row is put in one piece, as it is: no wrapping or scrolling to
    // look after, the bottom-right cell included.
    // Neighbouring cells are mostly alike (runs of blanks, box lines):
    // a cell like the one before copies its glyph.
    std::array<cchar_t, kColumns> line;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      if (column > 1 && cell.ch == screen.At(row, column - 1).ch &&
          cell.attribute == screen.At(row, column - 1).attribute) {
        line[column - 1] = line[column - 2];
      } else {
        line[column - 1] = Glyph(Cp437ToUnicode(cell.ch), cell.attribute);
      }
    }
    mvadd_wchnstr(row - 1, 0, line.data(), kColumns);
  }
  // The cursor is hidden before the cells are drawn and shown after them,
  // so it is never seen running over the screen; curses sends a change of
  // the cursor at once, so showing it after also keeps the cells in one
  // write.
  const int show = screen.cursor_visible() ? 1 : 0;
  if (show == 0 && cursor_shown_ != 0) {
    curs_set(0);
    cursor_shown_ = 0;
  }
  move(screen.cursor_row() - 1, screen.cursor_column() - 1);
  wnoutrefresh(stdscr);
  doupdate();
  if (show == 1 && cursor_shown_ != 1) {
    curs_set(1);
    cursor_shown_ = 1;
  }
}

// Mirrors the model's damage on the terminal.
void TerminalHost::Present(Screen& screen) {
  if (!started_) Start(screen);
  if (handed_image_) {  // the image the last program showed goes with its screen
    handed_image_ = false;
    WriteBytes(KittyDeleteSequence());
  }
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

// Takes the terminal's new size and redraws everything.
void TerminalHost::Resized(Screen& screen) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  too_small_ = LINES < kRows || COLS < kColumns;
  LeaveGraphics();  // a kitty image would stay over the notice
  clear();
  cursor_shown_ = -1;
  screen.DamageAll();
  Present(screen);
}

// Reads everything the terminal has sent into the decoder and its keys
// into pending_. End of file or an error on the terminal is a hang-up.
void TerminalHost::ReadInput(Screen& screen) {
  DrainWakePipe();
  if (g_resized != 0) {
    g_resized = 0;
    Resized(screen);
  }
  for (;;) {
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) break;
    char bytes[512];
    const ssize_t got = (in.revents & POLLIN) != 0 ? read(STDIN_FILENO, bytes, sizeof bytes) : 0;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) break;  // nothing after all
    if (got <= 0) {                         // the terminal has gone
      NoteEndingSignal(SIGHUP);
      break;
    }
    Decoder().Push(std::string_view(bytes, static_cast<size_t>(got)), SteadyMs());
  }
  Decoder().Expire(SteadyMs());
  for (char32_t character : Decoder().TakeKeys()) pending_.push_back(KeyByte(character));
}

// The key decoder, made when keys are first read: libtermkey's tables
// from the terminal's entry take as long to build as a screen takes to
// draw, so the first screen is drawn before.
KeyDecoder& TerminalHost::Decoder() {
  if (decoder_ == nullptr) decoder_ = std::make_unique<KeyDecoder>(std::getenv("TERM"), utf8_);
  return *decoder_;
}

// Sleeps in poll on the terminal and the wake pipe.
void TerminalHost::WaitForInput(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
  poll(fds, g_wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);  // EINTR: a signal, seen next round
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
    pacer_.Break();  // whatever follows a wait for a key starts afresh
    WaitForInput(Decoder().WaitMs(SteadyMs()));
  }
}

// Sleeps for real until the pause's deadline, paced from the previous
// pause when the caller came straight back from it (see FramePacer); keys
// typed meanwhile are read and held, resizes drawn, and signals or a
// terminal gone end the program.
void TerminalHost::Pause(Screen& screen, int delay_ms) {
  const FramePacer::Plan plan =
      pacer_.Begin(FramePacer::Clock::now(), std::chrono::milliseconds(delay_ms));
  if (plan.show_frame || !started_) Present(screen);
  for (;;) {
    ReadInput(screen);
    EndOnSignal();
    const auto left = plan.deadline - FramePacer::Clock::now();
    if (left.count() <= 0) return;
    // Whole milliseconds rounded up: a pause never ends early, and as the
    // next deadline follows this one, not the wake-up, nothing drifts.
    const int64_t left_ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    const int decoder_wait_ms = Decoder().WaitMs(SteadyMs());
    const int64_t wait_ms =
        decoder_wait_ms < 0 ? left_ms : std::min<int64_t>(left_ms, decoder_wait_ms);
    WaitForInput(static_cast<int>(wait_ms));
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
