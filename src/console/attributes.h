// Text attributes: the one-byte colour description of a text-screen cell.
// Bits 0-3 hold the foreground colour, bits 4-6 the background colour and
// bit 7 blinking. These two routines convert between an attribute and a pair
// of colour numbers; like the other small routines of the program they take
// every argument by reference and hand their results back through them.
#pragma once

#include <cstdint>

namespace corvan {

// Writes attribute = ((background & 15) << 4) | (foreground & 15), with bit 7
// also set when foreground is a blinking colour (16-31).
void ComposeAttribute(int16_t& foreground, int16_t& background, int16_t& attribute);

// Splits the low byte of attribute: foreground gets bits 0-3 (plus 16 when the
// blink bit is set), background gets bits 4-6.
void SplitAttribute(int16_t& foreground, int16_t& background, int16_t& attribute);

}  // namespace corvan
