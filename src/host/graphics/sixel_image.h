// Sixel images of composed frames: the frame in the PC palette as one DCS
// sixel sequence (libsixel, in the sixel module, loaded when first
// needed), shown at the terminal's top-left corner, and a sequence read
// back again. Changes go as opaque tiles (sixel_tiles.h).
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

// The bytes that show a sixel image at the terminal's top-left corner,
// with sixel scrolling turned off while it is drawn and the cursor kept.
std::string SixelAtTopLeft(std::string_view sixel);

// The whole frame shown at the top-left corner, scaled to fill 80x25
// cells of cell_width x cell_height pixels.
std::string SixelFrameSequence(const Frame& frame, int cell_width, int cell_height);

// A decoded sixel image: one RGB colour per pixel, and the colour register
// of each pixel (registers 0-15 hold the PC colours; where the image left a
// pixel unpainted the decoder gives a register beyond them).
struct SixelPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  std::vector<uint8_t> registers;
};

// Decodes a sixel sequence; nullopt when libsixel cannot read it.
std::optional<SixelPicture> DecodeSixel(std::string_view sixel);

}  // namespace corvan
