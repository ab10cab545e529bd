// PNG snapshots of composed frames through libpng in the PNG module
// (loaded when first needed): a frame written as an 8-bit RGB picture in
// the PC palette (a file, or bytes in memory as a palette picture for the
// kitty graphics protocol), and any PNG read back as RGB pixels (for
// comparing a snapshot with a picture taken elsewhere).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/frame.h"

namespace corvan {

// An RGB picture, row after row.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// True when the PNG module can be loaded.
bool PngEncoderAvailable();

// Writes the frame as a PNG file; false when the file cannot be written.
bool WritePngSnapshot(const Frame& frame, const std::string& path);
// Writes the frame as PNG to an open stream; false on failure.
bool WritePngSnapshot(const Frame& frame, FILE* file);

// Replaces path with a PNG of the frame, written first into a temporary
// file created exclusively in the same folder (so a link planted there is
// never followed) and then renamed over path; false when it cannot.
bool ReplaceWithPngSnapshot(const Frame& frame, const std::string& path);

// The frame as the bytes of a PNG picture with the 16 PC colours as its
// palette; empty when libpng fails.
std::string EncodePng(const Frame& frame);

// Reads a PNG file of any colour type as RGB; nullopt when it cannot.
std::optional<RgbPicture> ReadPng(const std::string& path);

// Reads PNG bytes of any colour type as RGB; nullopt when it cannot.
std::optional<RgbPicture> DecodePng(std::string_view bytes);

}  // namespace corvan
