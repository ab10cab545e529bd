// Blank trimming: removes blanks (codes 0-32) from either end of a string,
// in place. The string keeps its length; the kept text is moved to its
// start and its length handed back, the characters behind it keeping what
// they held.
#pragma once

#include <cstdint>
#include <string>

namespace corvan {

// Trims text: bit 0 of flags trims leading blanks, bit 1 trailing ones;
// length receives the length of the kept text.
void TrimBlanks(std::string& text, int16_t& flags, int16_t& length);

}  // namespace corvan
