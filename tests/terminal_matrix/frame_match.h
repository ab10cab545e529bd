// How far a screenshot of a terminal window agrees with the program's own
// composed frame: where the 80x25 cells sit in the window (padding and
// borders differ between terminals), the frame scaled to the cells, and
// the pixels that differ beyond what any resampling of the frame explains.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/graphics/png_snapshot.h"

namespace corvan::matrix {

// Where the screen's cells lie in a screenshot: the top-left corner, and
// the pixels the 80x25 cells take (the cells need not be whole pixels).
struct Placement {
  int left = 0;
  int top = 0;
  int width = 640;
  int height = 350;
};

// The outcome of one comparison.
struct MatchFigures {
  Placement placement;
  int differing = 0;  // pixels of the cells' area that disagree
  int total = 0;      // pixels of the cells' area
  double Percent() const { return total == 0 ? 100.0 : 100.0 * differing / total; }
  std::string Describe() const;
};

// Colour channels may be this far off (sixel registers hold percentages,
// renderers round); the PC colours lie at least 0x55 apart.
inline constexpr int kChannelTolerance = 40;

// Compares the screen's area of shot at placement with reference (the
// composed frame, 80 columns by 25 rows of cells). A screenshot pixel
// agrees when its colour lies within the tolerance of the colours of the
// reference pixels its footprint covers once the frame is stretched over
// the cells (one pixel when the cells are the frame's own size; a blend
// of neighbours where a terminal filters a scaled image), and the colour
// the frame has there shows at it or beside it. differing_map,
// when given, receives a picture of the area with the wrong pixels marked.
MatchFigures Compare(const RgbPicture& shot, const RgbPicture& reference,
                     const Placement& placement, RgbPicture* differing_map = nullptr);

// The placement where shot agrees best with reference: the screen sizes
// given (the pixels of 80x25 cells), the top-left corner anywhere up to
// max_offset pixels from the shot's own; judged on a sample of pixels,
// then counted in full. nullopt when no screen size fits into the shot.
std::optional<MatchFigures> BestMatch(const RgbPicture& shot, const RgbPicture& reference,
                                      const std::vector<std::pair<int, int>>& screen_sizes,
                                      int max_offset);

// Writes a picture as PNG; false when it cannot.
bool WritePicture(const RgbPicture& picture, const std::string& path);

}  // namespace corvan::matrix
