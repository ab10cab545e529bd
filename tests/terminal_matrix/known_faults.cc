// What the current program is known to show wrong, terminal by terminal.
// Take an entry out when the program shows that screen right there (the
// check then fails with "take it out of the known faults").
#include "terminal_matrix/known_faults.h"

#include <gtest/gtest.h>

namespace corvan::matrix {
namespace {

struct KnownFault {
  const char* where;
  const char* check;
  const char* why;
};

const KnownFault kKnownFaults[] = {
    // Change-only sixel images are laid over what the cells show only by
    // xterm and foot.
    {"mlterm", "split-boxes",
     "a change-only sixel image replaces the cells it covers and its transparent pixels come out "
     "black: the boxes end missing, only the text and stray lines stay"},
    {"mlterm", "split-boxes-after-switch",
     "a change-only sixel image replaces the cells it covers (as in the same process)"},
    {"xtermjs", "split-boxes",
     "the image add-on lets a change-only sixel image replace the cells it covers, its transparent "
     "pixels black: the boxes end missing"},
    {"xtermjs", "split-boxes-after-switch",
     "a change-only sixel image replaces the cells it covers (as in the same process)"},
    // kitty 0.26 drops or garbles an edit of the image (a=f) sent in chunks.
    {"kitty", "welcome-after-viewer",
     "the edits that bring the welcome screen back leave it black"},
    {"kitty", "title", "the edit that turns the welcome screen into the title leaves it black"},
    {"kitty", "split-boxes", "the exit screen ends with its boxes but none of its text"},
    // After a switch the restarted program probes inside the synchronized
    // update, which kitty does not answer until it ends: braille art.
    {"kitty", "split-boxes-after-switch", "braille instead of kitty graphics after the switch"},
    {"kitty", "title-after-switch", "braille instead of kitty graphics after the switch"},
    // Konsole 22.12 answers the kitty query with OK but ignores edits of the
    // image: it keeps showing the first frame sent whole, or nothing.
    {"konsole", "welcome-after-viewer", "the welcome screen comes back black"},
    {"konsole", "title", "the title screen stays black"},
    {"konsole", "split-boxes", "only the first frame stays (two outer boxes, no text)"},
    {"konsole", "split-boxes-after-switch",
     "only the first frame stays (two outer boxes, no text)"},
    // The program taking over at a switch assumes the cursor at home; the
    // one handing over left it at 25;80, so clearing with blanks scrolls.
    {"tmux tmux-256color mode 0", "switch", "row 1 keeps the previous screen's row"},
    {"tmux tmux-256color mode 9", "switch", "row 1 keeps the previous screen's braille"},
    {"screen screen mode 0", "switch", "row 1 keeps the previous screen's row"},
    {"screen screen-256color mode 0", "switch", "row 1 keeps the previous screen's row"},
};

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
