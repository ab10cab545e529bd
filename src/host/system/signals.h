// The program's signal dispositions, all set in one place (SetRunSignals,
// called from main) and all cleared in one place (DefaultSignalsForExec,
// before a program switch). A run ignores SIGPIPE and SIGXFSZ, so that a
// vanished printer or a file-size limit is a write error of a print job,
// never the end of the program. The ending signals (SIGINT, SIGQUIT,
// SIGTERM, SIGHUP) are noted here and wake every wait; every long wait or copy
// looks here to stop at once, and the run ends within a grace second even
// while it is stuck in a write. A resize and a continue after a stop are
// noted for the terminal. While the terminal is in the program's modes,
// the fatal and stray signals put it back before the program dies of them.
#pragma once

#include <string_view>

struct termios;

namespace corvan {

// Sets the dispositions of a run. A hang-up ignored by whoever started the
// program (nohup) stays ignored.
void SetRunSignals();

// Notes that an ending signal arrived and wakes the waits; safe inside a
// signal handler.
void NoteEndingSignal(int signal_number);

// The ending signal that arrived, or 0 while none has.
int PendingEndingSignal();

// The descriptor a wait polls to wake on a signal; -1 when there is none.
int SignalWakeDescriptor();

// Takes the wake-ups that have come.
void DrainSignalWakes();

// True once after a resize was noted.
bool TakeResize();

// True once after the program went on from a stop (SIGCONT).
bool TakeContinue();

// Until ClearTerminalReset, a fatal signal (and the end of the grace after
// an ending signal) writes reset_bytes to standard output and puts back the
// line modes saved (when saved is not null) before the program ends.
void SetTerminalReset(std::string_view reset_bytes, const termios* saved);

// Forgets the reset: the terminal is the user's again.
void ClearTerminalReset();

}  // namespace corvan
