// PNG snapshots of composed frames through libpng: a frame written as an
// 8-bit RGB picture in the PC palette, and any PNG read back as RGB pixels
// (for comparing a snapshot with a picture taken elsewhere).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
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

// Writes the frame as a PNG file; false when the file cannot be written.
bool WritePngSnapshot(const Frame& frame, const std::string& path);
// Writes the frame as PNG to an open stream; false on failure.
bool WritePngSnapshot(const Frame& frame, FILE* file);

// Replaces path with a PNG of the frame, written first into a temporary
// file created exclusively in the same folder (so a link planted there is
// never followed) and then renamed over path; false when it cannot.
bool ReplaceWithPngSnapshot(const Frame& frame, const std::string& path);

// Reads a PNG file of any colour type as RGB; nullopt when it cannot.
std::optional<RgbPicture> ReadPng(const std::string& path);

}  // namespace corvan
