// The one list of what terminals are known to show wrong today, and the
// verdict of a check against it: a known fault is skipped with its reason
// and the figures seen; a known fault that no longer shows fails, so that
// its entry is taken out of the list.
#pragma once

#include <string>

namespace corvan::matrix {

// The reason a check is known to fail where it runs, or nullptr.
// where: the terminal ("mlterm", "tmux tmux-256color mode 0");
// check: what is looked at ("split-boxes", "switch", "quit").
const char* KnownFaultReason(const std::string& where, const std::string& check);

// Collects the verdicts of a test's checks.
class Verdicts {
 public:
  // Judges one check: ok, or what was seen instead.
  void Judge(const std::string& where, const std::string& check, bool ok, const std::string& seen);
  // Reports them: failures fail the test; when there are none, known
  // faults skip it with their reasons.
  void Report() const;

 private:
  std::string failures_;
  std::string known_;
};

}  // namespace corvan::matrix
