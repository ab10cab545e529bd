// Sixel images of composed frames, through libsixel in the sixel module
// (loaded when first needed): the frame in the PC palette as one DCS sixel
// sequence, and that sequence read back again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/frame.h"

namespace corvan {

// True when the sixel module can be loaded.
bool SixelEncoderAvailable();

// The frame as one sixel sequence, its 16 colour registers set to the PC
// palette.
std::string EncodeSixel(const Frame& frame);

// The bytes that show the frame at the terminal's top-left corner, scaled
// to fill 80x25 cells of cell_width x cell_height pixels, with sixel
// scrolling turned off while the image is drawn and the cursor kept.
std::string SixelFrameSequence(const Frame& frame, int cell_width, int cell_height);

// A decoded sixel image: one RGB colour per pixel.
struct SixelPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
};

// Decodes a sixel sequence; nullopt when libsixel cannot read it.
std::optional<SixelPicture> DecodeSixel(std::string_view sixel);

}  // namespace corvan
