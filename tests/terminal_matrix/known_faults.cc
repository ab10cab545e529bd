// What the current program is known to show wrong, terminal by terminal.
// Take an entry out when the program shows that screen right there (the
// check then fails with "take it out of the known faults").
#include "terminal_matrix/known_faults.h"

#include <gtest/gtest.h>

#include <array>

namespace corvan::matrix {
namespace {

struct KnownFault {
  const char* where;
  const char* check;
  const char* why;
};

// None known: an entry is a terminal's name, the screen's check and why.
constexpr std::array<KnownFault, 0> kKnownFaults = {};

}  // namespace

const char* KnownFaultReason(const std::string& where, const std::string& check) {
  for (const KnownFault& fault : kKnownFaults) {
    if (where == fault.where && check == fault.check) return fault.why;
  }
  return nullptr;
}

void Verdicts::Judge(const std::string& where, const std::string& check, bool ok,
                     const std::string& seen) {
  const char* known = KnownFaultReason(where, check);
  if (known == nullptr && !ok) {
    failures_ += where + ", " + check + ": " + seen + "\n";
  } else if (known != nullptr && ok) {
    failures_ +=
        where + " now shows " + check + " right (" + seen + "): take it out of the known faults\n";
  } else if (known != nullptr) {
    known_ += "known fault of " + where + ", " + check + ": " + known + " -- " + seen + "\n";
  }
}

void Verdicts::Report() const {
  if (!failures_.empty()) {
    ADD_FAILURE() << failures_ << known_;
  } else if (!known_.empty()) {
    GTEST_SKIP() << known_;
  }
}

}  // namespace corvan::matrix
