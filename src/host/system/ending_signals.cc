// The flag that records an ending signal.
#include "host/system/ending_signals.h"

#include <signal.h>

namespace corvan {
namespace {

volatile sig_atomic_t g_ending_signal = 0;

}  // namespace

// Keeps the signal's number.
void NoteEndingSignal(int signal_number) { g_ending_signal = signal_number; }

// Reads the signal's number.
int PendingEndingSignal() { return g_ending_signal; }

}  // namespace corvan
