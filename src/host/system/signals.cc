// The signal handlers of a run and the state they share with the program:
// the ending signal noted, the wake pipe, the resize flag, and what puts
// the terminal back from a handler. Everything a handler touches is set
// up before the handler can run and is async-signal-safe.
#include "host/system/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace corvan {
namespace {

// The signals that end the run as Ctrl+C does: the terminal restored, exit
// status 128 + the signal. Ctrl+\ (SIGQUIT) is one of them, so it never
// leaves the terminal broken or drops a core.
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
// The signals whose default action ends the program at once, without the
// program's own end: its faults, and stray signals nothing in it sends or
// expects (kill -USR1, a processor-time limit). The terminal is restored,
// then the signal takes its default course (a core where one is allowed).
// SIGPIPE and SIGXFSZ are ignored for the printer's sake, and SIGALRM is
// the run's own grace timer.
constexpr std::array<int, 15> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL,    SIGABRT,
                                               SIGTRAP, SIGSYS, SIGXCPU, SIGUSR1,   SIGUSR2,
                                               SIGPROF, SIGIO,  SIGPWR,  SIGVTALRM, SIGSTKFLT};
// How long the run may take to end after an ending signal before it ends
// at once, its restore bytes dropped: a terminal that does not read keeps
// the program waiting in a write.
constexpr unsigned kEndingGraceSeconds = 1;

volatile sig_atomic_t g_ending_signal = 0;
// Set by SIGWINCH until the new size is taken.
volatile sig_atomic_t g_resized = 0;
// Set by SIGCONT until the terminal has been taken back.
volatile sig_atomic_t g_continued = 0;
int g_wake_pipe[2] = {-1, -1};

// What puts the terminal back from a handler.
termios g_saved_termios;
volatile sig_atomic_t g_have_saved_termios = 0;
char g_reset_bytes[128];
volatile sig_atomic_t g_reset_length = 0;

// Wakes a wait in poll.
void Wake() {
  if (g_wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(g_wake_pipe[1], &byte, 1);
  }
}

// Puts the line modes back, if saved.
void RestoreLineModes() {
  if (g_have_saved_termios != 0) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
}

// Notes an ending signal, wakes the wait and sets the grace alarm.
void OnEndingSignal(int signal_number) {
  if (g_ending_signal == 0) alarm(kEndingGraceSeconds);
  NoteEndingSignal(signal_number);
}

// The grace has run out: the line modes back, and out at once.
void OnEndingGraceOver(int) {
  const int signal_number = g_ending_signal;
  if (signal_number == 0) return;  // not an alarm of ours
  RestoreLineModes();
  _exit(128 + signal_number);
}

// Notes a resize and wakes the wait.
void OnResize(int) {
  g_resized = 1;
  Wake();
}

// Notes that the program goes on after a stop (SIGSTOP, or a stop whose
// terminal modes a shell put back): the modes are set again and the
// screen drawn anew, as after a resize.
void OnContinue(int) {
  g_continued = 1;
  g_resized = 1;
  Wake();
}

// Restores the terminal with async-signal-safe calls, then dies of the signal.
void OnFatalSignal(int signal_number) {
  if (g_reset_length > 0) {
    [[maybe_unused]] ssize_t ignored =
        write(STDOUT_FILENO, g_reset_bytes, static_cast<size_t>(g_reset_length));
  }
  RestoreLineModes();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Sets handler for signal_number, with flags.
void Handle(int signal_number, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

// Installs every disposition of a run.
void SetRunSignals() {
  if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  for (int signal_number : kEndingSignals) {
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    if (signal_number == SIGHUP && previous.sa_handler == SIG_IGN) continue;
    Handle(signal_number, OnEndingSignal);
  }
  Handle(SIGALRM, OnEndingGraceOver);
  Handle(SIGWINCH, OnResize);
  Handle(SIGCONT, OnContinue);
  for (int signal_number : kFatalSignals) Handle(signal_number, OnFatalSignal, SA_RESETHAND);
}

// Keeps the signal's number and wakes the waits.
void NoteEndingSignal(int signal_number) {
  g_ending_signal = signal_number;
  Wake();
}

// Reads the signal's number.
int PendingEndingSignal() { return g_ending_signal; }

// The read end of the wake pipe.
int SignalWakeDescriptor() { return g_wake_pipe[0]; }

// Empties the wake pipe.
void DrainSignalWakes() {
  char bytes[64];
  while (g_wake_pipe[0] >= 0 && read(g_wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

// Reads and clears the resize flag.
bool TakeResize() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

// Reads and clears the continue flag.
bool TakeContinue() {
  if (g_continued == 0) return false;
  g_continued = 0;
  return true;
}

// Keeps the reset bytes (as many as fit) and the line modes for the handlers.
void SetTerminalReset(std::string_view reset_bytes, const termios* saved) {
  g_reset_length = 0;
  g_have_saved_termios = 0;
  const size_t length = std::min(reset_bytes.size(), sizeof g_reset_bytes);
  std::memcpy(g_reset_bytes, reset_bytes.data(), length);
  if (saved != nullptr) {
    g_saved_termios = *saved;
    g_have_saved_termios = 1;
  }
  g_reset_length = static_cast<sig_atomic_t>(length);
}

// The handlers have nothing to put back.
void ClearTerminalReset() {
  g_reset_length = 0;
  g_have_saved_termios = 0;
}

}  // namespace corvan
