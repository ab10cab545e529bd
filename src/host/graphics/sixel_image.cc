// Sixel encoding and decoding through the sixel module.
#include "host/graphics/sixel_image.h"

#include <cstdlib>

#include "host/graphics/frame_fit.h"
#include "host/system/optional_module.h"
#include "modules/sixel/sixel_module.h"

namespace corvan {
namespace {

// The module's sink: appends the bytes to a string.
void AppendToString(const char* bytes, size_t length, void* sink_data) {
  static_cast<std::string*>(sink_data)->append(bytes, length);
}

}  // namespace

bool SixelEncoderAvailable() { return Module<SixelModule>() != nullptr; }

// Encodes the colour numbers as palette indexes with the PC palette.
std::string EncodeSixel(const Frame& frame) {
  const SixelModule* sixel = Module<SixelModule>();
  if (sixel == nullptr) return {};
  unsigned char palette[kPcPalette.size() * 3];
  for (size_t i = 0; i < kPcPalette.size(); ++i) {
    palette[3 * i] = kPcPalette[i].red;
    palette[3 * i + 1] = kPcPalette[i].green;
    palette[3 * i + 2] = kPcPalette[i].blue;
  }
  std::string bytes;
  if (!sixel->encode(frame.pixels.data(), frame.width, frame.height, palette,
                     static_cast<int>(kPcPalette.size()), AppendToString, &bytes)) {
    bytes.clear();
  }
  return bytes;
}

// Wraps the image: save the cursor, sixel display mode on (the image stands
// at the top-left corner and nothing scrolls), the image, the mode off,
// the cursor back.
std::string SixelAtTopLeft(std::string_view sixel) {
  return "\x1b"
         "7\x1b[?80h" +
         std::string(sixel) +
         "\x1b[?80l\x1b"
         "8";
}

// Fits the frame to the cells, then wraps the whole image.
std::string SixelFrameSequence(const Frame& frame, int cell_width, int cell_height) {
  return SixelAtTopLeft(EncodeSixel(FitFrameToCells(frame, cell_width, cell_height)));
}

// Decodes to palette indexes and resolves them to colours.
std::optional<SixelPicture> DecodeSixel(std::string_view sixel) {
  const SixelModule* module = Module<SixelModule>();
  if (module == nullptr) return std::nullopt;
  unsigned char* indexes = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  if (!module->decode(sixel.data(), sixel.size(), &indexes, &width, &height, &palette, &colours)) {
    return std::nullopt;
  }
  SixelPicture picture{width, height, {}, {}};
  picture.pixels.reserve(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    const int index = indexes[i] < colours ? indexes[i] : 0;
    picture.pixels.push_back({palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]});
    picture.registers.push_back(indexes[i]);
  }
  std::free(indexes);
  std::free(palette);
  return picture;
}

}  // namespace corvan
