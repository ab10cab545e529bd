// PNG writing and reading through the PNG module.
#include "host/graphics/png_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/system/optional_module.h"
#include "host/system/temporary_file.h"
#include "modules/png/png_module.h"

namespace corvan {
namespace {

// The frame's pixels as 8-bit RGB in the PC palette.
std::vector<uint8_t> RgbPixels(const Frame& frame) {
  std::vector<uint8_t> rgb;
  rgb.reserve(frame.pixels.size() * 3);
  for (uint8_t colour : frame.pixels) {
    const Rgb& shade = kPcPalette[colour & 15];
    rgb.insert(rgb.end(), {shade.red, shade.green, shade.blue});
  }
  return rgb;
}

}  // namespace

bool PngEncoderAvailable() { return Module<PngModule>() != nullptr; }

// Writes the frame to a file of that name.
bool WritePngSnapshot(const Frame& frame, const std::string& path) {
  const PngModule* png = Module<PngModule>();
  if (png == nullptr) return false;
  const std::vector<uint8_t> rgb = RgbPixels(frame);
  return png->write_rgb(path.c_str(), rgb.data(), frame.width, frame.height) != 0;
}

// Writes the frame to an open stream.
bool WritePngSnapshot(const Frame& frame, FILE* file) {
  const PngModule* png = Module<PngModule>();
  if (png == nullptr) return false;
  const std::vector<uint8_t> rgb = RgbPixels(frame);
  return png->write_rgb_to_stream(file, rgb.data(), frame.width, frame.height) != 0;
}

// Writes through a hidden file beside path (never a planted link), renamed
// over path when whole; not synced: a snapshot is made for every frame.
bool ReplaceWithPngSnapshot(const Frame& frame, const std::string& path) {
  return WriteFileWhole(
      path, [&](FILE* file) { return WritePngSnapshot(frame, file); }, Durability::kCached);
}

// Writes the colour numbers with the PC palette as the colour map.
std::string EncodePng(const Frame& frame) {
  const PngModule* png = Module<PngModule>();
  if (png == nullptr) return {};
  std::vector<uint8_t> colour_map;
  for (const Rgb& shade : kPcPalette) {
    colour_map.insert(colour_map.end(), {shade.red, shade.green, shade.blue});
  }
  unsigned char* encoded = nullptr;
  size_t size = 0;
  if (!png->encode_palette(frame.pixels.data(), frame.width, frame.height, colour_map.data(),
                           static_cast<int>(kPcPalette.size()), &encoded, &size)) {
    return {};
  }
  std::string bytes(reinterpret_cast<const char*>(encoded), size);
  std::free(encoded);
  return bytes;
}

namespace {

// The RGB picture the module read, its pixels freed afterwards.
std::optional<RgbPicture> TakePicture(unsigned char* rgb, int width, int height) {
  RgbPicture picture{width, height, {}};
  const size_t pixel_count = static_cast<size_t>(width) * static_cast<size_t>(height);
  picture.pixels.reserve(pixel_count);
  for (size_t i = 0; i < pixel_count; ++i) {
    picture.pixels.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
  }
  std::free(rgb);
  return picture;
}

}  // namespace

// Reads any PNG file.
std::optional<RgbPicture> ReadPng(const std::string& path) {
  const PngModule* png = Module<PngModule>();
  unsigned char* rgb = nullptr;
  int width = 0, height = 0;
  if (png == nullptr || !png->read_rgb(path.c_str(), &rgb, &width, &height)) return std::nullopt;
  return TakePicture(rgb, width, height);
}

// Reads PNG bytes.
std::optional<RgbPicture> DecodePng(std::string_view bytes) {
  const PngModule* png = Module<PngModule>();
  unsigned char* rgb = nullptr;
  int width = 0, height = 0;
  if (png == nullptr || !png->read_memory_rgb(bytes.data(), bytes.size(), &rgb, &width, &height)) {
    return std::nullopt;
  }
  return TakePicture(rgb, width, height);
}

}  // namespace corvan
