// The signal state a program started by exec should begin with: every
// signal at its default action and none blocked. An ignored signal (SIGPIPE
// and SIGXFSZ, which this program ignores while it prints) or a blocked one
// would otherwise pass on to the next program. The state is put back when
// the exec fails and this program goes on.
#pragma once

#include <signal.h>

#include <vector>

namespace corvan {

class DefaultSignalsForExec {
 public:
  // Blocks every signal, sets each action to the default, and leaves the
  // mask empty only at Unblock, just before the exec.
  DefaultSignalsForExec();
  ~DefaultSignalsForExec();
  DefaultSignalsForExec(const DefaultSignalsForExec&) = delete;
  DefaultSignalsForExec& operator=(const DefaultSignalsForExec&) = delete;

  // Empties the signal mask; call right before the exec.
  void Unblock();

 private:
  struct SavedAction {
    int signal_number;
    struct sigaction action;
  };
  std::vector<SavedAction> saved_;
  sigset_t saved_mask_;
};

}  // namespace corvan
