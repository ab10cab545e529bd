// What changed between the frame a terminal shows and the next one: the
// smallest rectangle holding every changed pixel, and a frame cut to a
// rectangle. The graphics presentations send only what changed.
#pragma once

#include <optional>

#include "console/frame.h"

namespace corvan {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The rectangle around the pixels that differ; nullopt when none does.
// Frames of different sizes differ everywhere.
std::optional<PixelRect> ChangedRect(const Frame& shown, const Frame& next);

// The part of the frame inside the rectangle.
Frame CropFrame(const Frame& frame, const PixelRect& rect);

}  // namespace corvan
