// The PC's glyph set: the 256 code-page-437 characters composed from two
// console fonts of one height, because no single font of the system has
// them all. The letters, signs and pictures come from a text font whose
// shapes sit where the PC's did; the box-drawing characters all come from a
// font that keeps single, double and mixed lines apart, so that its lines
// meet one another; each font stands in for what the other lacks, and the
// few characters neither has are drawn here as close look-alikes.
#pragma once

#include <optional>

#include "console/console_font.h"

namespace corvan {

// Composes the set; nullopt when the two fonts differ in height.
std::optional<ConsoleFont> ComposePcGlyphSet(const ConsoleFont& text_font,
                                             const ConsoleFont& box_font);

}  // namespace corvan
