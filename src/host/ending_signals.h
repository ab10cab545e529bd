// The ending signals (SIGINT, SIGQUIT, SIGTERM, SIGHUP) as the whole host
// sees them: the terminal's handler notes the signal here, and every long
// wait or copy in the host (a printer write that waits for room, the
// terminal's own waits) looks here to stop at once instead of going on.
// Also the signals that end the program without a word from it, after
// which the terminal must still be given back.
#pragma once

#include <signal.h>

#include <array>

namespace corvan {

// The signals that end the run as Ctrl+C does: the terminal restored, exit
// status 128 + the signal. Ctrl+\ (SIGQUIT) is one of them, so it never
// leaves the terminal broken or drops a core.
inline constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// The signals whose default action ends the program at once, without the
// program's own end: its faults, and stray signals nothing in it sends or
// expects (kill -USR1, a processor-time limit). The terminal is restored,
// then the signal takes its default course (a core where one is allowed).
// SIGPIPE and SIGXFSZ are ignored for the printer's sake, and SIGALRM is
// the terminal's own timer.
inline constexpr std::array<int, 15> kFatalSignals = {
    SIGSEGV, SIGBUS,  SIGFPE,  SIGILL, SIGABRT, SIGTRAP,   SIGSYS,   SIGXCPU,
    SIGUSR1, SIGUSR2, SIGPROF, SIGIO,  SIGPWR,  SIGVTALRM, SIGSTKFLT};

// Notes that an ending signal arrived; safe inside a signal handler.
void NoteEndingSignal(int signal_number);

// The ending signal that arrived, or 0 while none has.
int PendingEndingSignal();

}  // namespace corvan
