// Sixel encoding and decoding through libsixel.
#include "host/sixel_image.h"

#include <sixel/sixel.h>

#include <cstdlib>

namespace corvan {
namespace {

// libsixel's output callback: appends the bytes to a string.
int AppendToString(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
  return 0;
}

}  // namespace

// Encodes the colour numbers as palette indexes with the PC palette.
std::string EncodeSixel(const Frame& frame) {
  std::string sixel;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, AppendToString, &sixel, nullptr))) return {};
  sixel_output_set_8bit_availability(output, 0);
  sixel_output_set_palette_type(output, SIXEL_PALETTETYPE_RGB);
  sixel_output_set_encode_policy(output, SIXEL_ENCODEPOLICY_SIZE);
  if (SIXEL_SUCCEEDED(sixel_dither_new(&dither, static_cast<int>(kPcPalette.size()), nullptr))) {
    unsigned char palette[kPcPalette.size() * 3];
    for (size_t i = 0; i < kPcPalette.size(); ++i) {
      palette[3 * i] = kPcPalette[i].red;
      palette[3 * i + 1] = kPcPalette[i].green;
      palette[3 * i + 2] = kPcPalette[i].blue;
    }
    sixel_dither_set_palette(dither, palette);
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    std::vector<unsigned char> pixels(frame.pixels.begin(), frame.pixels.end());
    if (SIXEL_FAILED(sixel_encode(pixels.data(), frame.width, frame.height, 8, dither, output))) {
      sixel.clear();
    }
    sixel_dither_unref(dither);
  }
  sixel_output_unref(output);
  return sixel;
}

// Wraps the image: save the cursor, sixel display mode on (the image stands
// at the top-left corner and nothing scrolls), the image, the mode off,
// the cursor back.
std::string SixelFrameSequence(const Frame& frame, int cell_width, int cell_height) {
  const int width = kColumns * cell_width, height = kRows * cell_height;
  const bool fits = width == frame.width && height == frame.height;
  return "\x1b"
         "7\x1b[?80h" +
         EncodeSixel(fits ? frame : ScaleFrame(frame, width, height)) +
         "\x1b[?80l\x1b"
         "8";
}

// Decodes to palette indexes and resolves them to colours.
std::optional<SixelPicture> DecodeSixel(std::string_view sixel) {
  std::string bytes(sixel);
  unsigned char* indexes = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  const SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &indexes, &width,
                                              &height, &palette, &colours, nullptr);
  if (SIXEL_FAILED(status)) return std::nullopt;
  SixelPicture picture{width, height, {}};
  picture.pixels.reserve(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    const int index = indexes[i] < colours ? indexes[i] : 0;
    picture.pixels.push_back({palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]});
  }
  std::free(indexes);
  std::free(palette);
  return picture;
}

}  // namespace corvan
