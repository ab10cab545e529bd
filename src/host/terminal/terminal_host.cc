// The terminal host's life on the terminal: start (or taking over a screen
// handed over by the program before), drawing the model's damage, the
// too-small notice, resizes, key reads and pauses, the hand-over at a
// program switch, and the restore on every way out.
#include "host/terminal/terminal_host.h"

#include <curses.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host/system/signals.h"
#include "host/terminal/curses_glyphs.h"
#include "host/terminal/presentation.h"
#include "host/terminal/screen_takeover.h"
#include "host/terminal/terminal_output.h"
#include "host/terminal/terminal_probe.h"

namespace corvan {
namespace {

constexpr const char* kGraphicsVariable = "CORVAN_GRAPHICS";
// How long the terminal may take to answer the probe.
constexpr int kProbeDeadlineMs = 400;

// Control sequences that begin and end a synchronized update: the terminal
// holds the screen as it is until the update ends (terminals without them
// ignore both).
constexpr std::string_view kBeginSynchronizedUpdate = "\x1b[?2026h";
constexpr std::string_view kEndSynchronizedUpdate = "\x1b[?2026l";

TerminalHost* g_active_host = nullptr;

// Restores the terminal when the program exits without Shutdown.
void ShutdownAtExit() {
  if (g_active_host != nullptr) g_active_host->Shutdown();
}

}  // namespace

TerminalHost::~TerminalHost() { Shutdown(); }

// Brings the terminal up: locale, keys, curses modes, colours.
void TerminalHost::Start(Screen& screen) {
  const char* switching = std::getenv(kSwitchingVariable);
  const std::string_view handed(switching != nullptr ? switching : "");
  const bool handed_over = handed == kSwitchingMark || handed == kSwitchingMarkWithImage;
  handed_image_ = handed == kSwitchingMarkWithImage;
  end_synchronized_update_ = handed_over;
  unsetenv(kSwitchingVariable);
  utf8_ = FollowLocale();
  input_.set_utf8(utf8_);
  ChooseGraphicsOnce(screen.graphics());
  termios saved{};
  const bool have_saved = tcgetattr(STDIN_FILENO, &saved) == 0;
  SetTerminalReset("", have_saved ? &saved : nullptr);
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
  SetTerminalReset(ResetBytes(), have_saved ? &saved : nullptr);
  StartPcColours();

  too_small_ = LINES < kRows || COLS < kColumns;
  if (too_small_ && !handed_over) AskToGrow();
  cursor_shown_ = -1;
  graphics_.Forget();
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

// Chooses kitty graphics, sixel or braille the first time the terminal
// starts: as the program that handed the terminal over chose, or afresh.
// The terminal is asked only when the run starts in a graphics mode (a
// run that starts in text mode never leaves it), outside the synchronized
// update a switch left open; a choice made so is handed on. Keys typed
// during the question, and an answer cut off by its deadline, go to the
// input.
void TerminalHost::ChooseGraphicsOnce(bool graphics_at_start) {
  if (graphics_chosen_) return;
  graphics_chosen_ = true;
  std::optional<Presentation> presentation = ParsePresentation(std::getenv(kPresentationVariable));
  if (!presentation) {
    bool probed = false;
    ProbeAnswer answer;
    presentation = ChoosePresentation(
        std::getenv(kGraphicsVariable), ProcessTerminalEnvironment(),
        [&] {
          if (graphics_at_start) {
            answer = ProbeTerminal(STDIN_FILENO, STDOUT_FILENO, kProbeDeadlineMs,
                                   end_synchronized_update_);
          }
          return answer;
        },
        probed);
    if (!probed || graphics_at_start) {
      setenv(kPresentationVariable, PresentationText(*presentation).c_str(), 1);
    }
    input_.Push(answer.other);
  }
  graphics_.Use(presentation->kind, presentation->kitty_update, presentation->pixels);
}

// Restores the terminal to the state the program found it in.
void TerminalHost::Shutdown() {
  if (!started_) return;
  started_ = false;
  g_active_host = nullptr;
  // No image stays behind on a terminal without an alternate screen.
  const bool images = graphics_.shown() && graphics_.kind() != GraphicsKind::kBraille;
  LeaveGraphics();
  if (images) refresh();
  curs_set(1);
  endwin();
  std::fflush(stdout);
  delscreen(terminal_);
  terminal_ = nullptr;
  ClearTerminalReset();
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
  const bool image = graphics_.shown() && graphics_.kind() == GraphicsKind::kKitty;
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

// Mirrors the model's damage on the terminal.
void TerminalHost::Present(Screen& screen) {
  if (!started_) Start(screen);
  if (handed_image_) {  // the image the last program showed goes with its screen
    handed_image_ = false;
    WriteBytes(GraphicsPresenter::HandedImageBytes());
  }
  if (too_small_) {
    DrawNotice();
  } else if (screen.Damaged()) {
    Draw(screen);
    GraphicsPresenter::WriteSnapshot(screen);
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

// Reads the keys that have come, and takes a resize.
void TerminalHost::ReadInput(Screen& screen) {
  if (TakeContinue() && started_) {
    reset_prog_mode();  // a shell may have put its own modes back meanwhile
  }
  if (TakeResize()) Resized(screen);
  input_.Read();
}

// Hands over the keys that have come, waiting for one when asked.
void TerminalHost::TakeKeys(Screen& screen, KeyQueue& queue, bool wait) {
  Present(screen);
  for (;;) {
    ReadInput(screen);
    EndOnSignal();
    std::deque<uint8_t>& keys = input_.keys();
    if (!too_small_ && !keys.empty()) {
      queue.insert(queue.end(), keys.begin(), keys.end());
      keys.clear();
      return;
    }
    if (!wait) return;
    pacer_.Break();  // whatever follows a wait for a key starts afresh
    input_.Wait(-1);
  }
}

// A whole pause: its full length from now, whatever frames came before,
// and the frames after it start afresh.
void TerminalHost::Pause(Screen& screen, int delay_ms) {
  pacer_.Break();
  FramePause(screen, delay_ms);
  pacer_.Break();
}

// Sleeps for real until the frame's deadline, paced from the previous
// frame when the caller came straight back from it (see FramePacer); keys
// typed meanwhile are read and held, resizes drawn, and signals or a
// terminal gone end the program.
void TerminalHost::FramePause(Screen& screen, int delay_ms) {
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
    input_.Wait(static_cast<int>(std::min<int64_t>(left_ms, INT32_MAX)));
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
