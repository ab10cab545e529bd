// Resetting the signal state for an exec, and putting it back after a
// failed one.
#include "host/system/default_signals.h"

namespace corvan {

// Saves every action and the mask, then sets the defaults with all signals
// blocked, so that none is taken while the actions change.
DefaultSignalsForExec::DefaultSignalsForExec() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &saved_mask_);
  struct sigaction default_action {};
  sigemptyset(&default_action.sa_mask);
  default_action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number == SIGKILL || signal_number == SIGSTOP) continue;
    SavedAction saved{signal_number, {}};
    // Signals reserved by the C library refuse the change; they are left.
    if (sigaction(signal_number, &default_action, &saved.action) == 0) saved_.push_back(saved);
  }
}

// Puts back the actions and the mask of this program (the exec failed).
DefaultSignalsForExec::~DefaultSignalsForExec() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  for (const SavedAction& saved : saved_) sigaction(saved.signal_number, &saved.action, nullptr);
  sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
}

// Leaves no signal blocked; the mask to put back stays with the object.
void DefaultSignalsForExec::Unblock() {  // NOLINT(readability-convert-member-functions-to-static)
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace corvan
