// Sixel encoding and decoding through the sixel module.
#include "host/graphics/sixel_image.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "host/graphics/frame_change.h"
#include "host/system/optional_module.h"
#include "modules/sixel/sixel_module.h"

namespace corvan {
namespace {

// A change image's header: the second parameter 1 tells the terminal that
// pixels no colour paints keep what it showed there.
constexpr std::string_view kTransparentHeader = "\x1bP0;1q";
// Pixel rows per line of sixel characters.
constexpr int kSixelBand = 6;

// The module's sink: appends the bytes to a string.
void AppendToString(const char* bytes, size_t length, void* sink_data) {
  static_cast<std::string*>(sink_data)->append(bytes, length);
}

// Writes one colour's sixel characters of a band, runs of four or more as
// a repeat.
void AppendRuns(const std::vector<uint8_t>& bits, std::string& out) {
  size_t last = bits.size();
  while (last > 0 && bits[last - 1] == 0) --last;
  for (size_t at = 0; at < last;) {
    size_t run = 1;
    while (at + run < last && bits[at + run] == bits[at]) ++run;
    const char sixel = static_cast<char>('?' + bits[at]);
    if (run >= 4) {
      out += "!" + std::to_string(run) + sixel;
    } else {
      out.append(run, sixel);
    }
    at += run;
  }
}

// A colour as a sixel register definition in percentages.
std::string RegisterDefinition(int index, const Rgb& colour) {
  auto percent = [](uint8_t value) { return std::to_string((value * 100 + 127) / 255); };
  return "#" + std::to_string(index) + ";2;" + percent(colour.red) + ";" + percent(colour.green) +
         ";" + percent(colour.blue);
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

// Written here rather than by libsixel, whose encoder (1.10) leaves the
// transparency out of the header and miscounts long runs of transparent
// pixels: band by band, each colour's changed pixels only, every other
// pixel of the image left unpainted.
std::string EncodeSixelChanges(const Frame& shown, const Frame& next) {
  const std::optional<PixelRect> changed = ChangedRect(shown, next);
  if (!changed) return {};
  const int width = changed->x + changed->width, height = changed->y + changed->height;
  std::string out = std::string(kTransparentHeader) + "\"1;1;" + std::to_string(width) + ";" +
                    std::to_string(height);
  for (size_t colour = 0; colour < kPcPalette.size(); ++colour) {
    out += RegisterDefinition(static_cast<int>(colour), kPcPalette[colour]);
  }
  for (int top = 0; top < height; top += kSixelBand) {
    if (top > 0) out += "-";
    std::array<std::vector<uint8_t>, kPcPalette.size()> bits;
    for (int y = std::max(top, changed->y); y < std::min(top + kSixelBand, height); ++y) {
      for (int x = changed->x; x < width; ++x) {
        const size_t at = static_cast<size_t>(y) * next.width + x;
        if (shown.pixels[at] == next.pixels[at]) continue;
        std::vector<uint8_t>& row = bits[next.pixels[at] & 15];
        row.resize(static_cast<size_t>(width), 0);
        row[x] |= static_cast<uint8_t>(1 << (y - top));
      }
    }
    bool first = true;
    for (size_t colour = 0; colour < bits.size(); ++colour) {
      if (bits[colour].empty()) continue;
      out += (first ? "#" : "$#") + std::to_string(colour);
      AppendRuns(bits[colour], out);
      first = false;
    }
  }
  return out + "\x1b\\";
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

// The changes when the terminal shows a frame of this size, else the whole.
std::string SixelUpdateSequence(const Frame* shown, const Frame& next) {
  const bool same_size =
      shown != nullptr && shown->width == next.width && shown->height == next.height;
  const std::string sixel = same_size ? EncodeSixelChanges(*shown, next) : EncodeSixel(next);
  return sixel.empty() ? std::string() : SixelAtTopLeft(sixel);
}

// Scales when the cells are not the PC's, then wraps the whole image.
std::string SixelFrameSequence(const Frame& frame, int cell_width, int cell_height) {
  const int width = kColumns * cell_width, height = kRows * cell_height;
  const bool fits = width == frame.width && height == frame.height;
  return SixelAtTopLeft(EncodeSixel(fits ? frame : ScaleFrame(frame, width, height)));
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
