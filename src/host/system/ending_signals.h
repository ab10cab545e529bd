// The ending signals (SIGINT, SIGTERM, SIGHUP) as the whole host sees them:
// the terminal's handler notes the signal here, and every long wait or copy
// in the host (a printer write that waits for room, the terminal's own
// waits) looks here to stop at once instead of going on.
#pragma once

namespace corvan {

// Notes that an ending signal arrived; safe inside a signal handler.
void NoteEndingSignal(int signal_number);

// The ending signal that arrived, or 0 while none has.
int PendingEndingSignal();

}  // namespace corvan
