// PNG writing and reading with libpng's simplified API.
#include "host/png_snapshot.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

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

// A libpng description of the frame as an 8-bit RGB picture.
png_image FrameImage(const Frame& frame) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  return image;
}

}  // namespace

// Writes the frame to a file of that name.
bool WritePngSnapshot(const Frame& frame, const std::string& path) {
  const std::vector<uint8_t> rgb = RgbPixels(frame);
  png_image image = FrameImage(frame);
  const int written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return written != 0;
}

// Writes the frame to an open stream.
bool WritePngSnapshot(const Frame& frame, FILE* file) {
  const std::vector<uint8_t> rgb = RgbPixels(frame);
  png_image image = FrameImage(frame);
  const int written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return written != 0;
}

// Writes into a new file made exclusively beside path (mkstemp never opens
// an existing name, so never a planted link), then renames it over path.
bool ReplaceWithPngSnapshot(const Frame& frame, const std::string& path) {
  const std::filesystem::path target(path);
  std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);  // as a file made by open() would be
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  bool written = WritePngSnapshot(frame, file);
  written = std::fclose(file) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// Writes the colour numbers with the PC palette as the colour map.
std::string EncodePng(const Frame& frame) {
  std::vector<uint8_t> colour_map;
  for (const Rgb& shade : kPcPalette)
    colour_map.insert(colour_map.end(), {shade.red, shade.green, shade.blue});
  png_image image = FrameImage(frame);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(kPcPalette.size());
  png_alloc_size_t size = 0;
  std::string bytes;
  if (png_image_write_get_memory_size(image, size, 0, frame.pixels.data(), 0, colour_map.data())) {
    bytes.resize(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, frame.pixels.data(), 0,
                                   colour_map.data())) {
      size = 0;
    }
    bytes.resize(size);
  }
  png_image_free(&image);
  return bytes;
}

namespace {

// Finishes a read begun by libpng, converted to 8-bit RGB.
std::optional<RgbPicture> FinishRead(png_image& image) {
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  RgbPicture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  picture.pixels.reserve(rgb.size() / 3);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    picture.pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  return picture;
}

}  // namespace

// Reads any PNG file.
std::optional<RgbPicture> ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  return FinishRead(image);
}

// Reads PNG bytes.
std::optional<RgbPicture> DecodePng(std::string_view bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  return FinishRead(image);
}

}  // namespace corvan
