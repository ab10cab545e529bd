// Conversions between text attributes and colour numbers.
#include "console/attributes.h"

namespace corvan {

// Builds an attribute byte from a foreground and a background colour number.
void ComposeAttribute(int16_t& foreground, int16_t& background, int16_t& attribute) {
  int value = ((background & 15) << 4) | (foreground & 15);
  if (foreground & 16) value |= 128;
  attribute = static_cast<int16_t>(value);
}

// Takes an attribute byte apart into a foreground and a background colour.
void SplitAttribute(int16_t& foreground, int16_t& background, int16_t& attribute) {
  const int low = attribute & 0xFF;
  foreground = static_cast<int16_t>((low & 15) + ((low & 128) ? 16 : 0));
  background = static_cast<int16_t>((low >> 4) & 7);
}

}  // namespace corvan
