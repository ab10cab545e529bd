// Blank trimming in place.
#include "util/trim_blanks.h"

#include <algorithm>

namespace corvan {
namespace {

// A blank is any code from 0 to 32, the code read as unsigned.
bool IsBlank(char ch) { return static_cast<unsigned char>(ch) <= 32; }

}  // namespace

// Trims the selected ends of text and writes the kept length.
void TrimBlanks(std::string& text, int16_t& flags, int16_t& length) {
  size_t n = text.size();
  if (n == 0) {
    length = 0;
    return;
  }
  const bool leading = (flags & 1) != 0;
  const bool trailing = (flags & 2) != 0;
  if (!leading && !trailing) {
    length = static_cast<int16_t>(n);
    return;
  }
  if (trailing) {
    while (n > 0 && IsBlank(text[n - 1])) --n;
    if (n == 0) {
      length = 0;
      return;
    }
  }
  if (leading) {
    size_t q = 0;
    while (q < n && IsBlank(text[q])) ++q;
    if (q == n) {
      length = 0;
      return;
    }
    if (q > 0) {
      std::copy(text.begin() + static_cast<std::ptrdiff_t>(q),
                text.begin() + static_cast<std::ptrdiff_t>(n), text.begin());
      n -= q;
    }
  }
  length = static_cast<int16_t>(n);
}

}  // namespace corvan
