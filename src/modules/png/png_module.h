// The PNG module's table: PNG files written and read through libpng, in
// plain C types so that the program and the module share nothing else.
#pragma once

#include <cstddef>
#include <cstdio>

namespace corvan {

struct PngModule {
  static constexpr char kFileName[] = "corvan-png.so";
  static constexpr int kVersion = 1;
  static constexpr char kPurpose[] = "PNG snapshots";

  // Writes width x height 8-bit RGB pixels as a PNG file; 0 on failure.
  int (*write_rgb)(const char* path, const unsigned char* rgb, int width, int height);
  // The same into an open stream.
  int (*write_rgb_to_stream)(std::FILE* file, const unsigned char* rgb, int width, int height);
  // Encodes width x height colour-map indexes, with the colour map given
  // as RGB triples, as PNG bytes allocated with malloc for the caller to
  // free; 0 on failure.
  int (*encode_palette)(const unsigned char* indexes, int width, int height,
                        const unsigned char* colour_map, int colours, unsigned char** png,
                        size_t* size);
  // Reads a PNG file of any colour type as 8-bit RGB pixels allocated with
  // malloc for the caller to free; 0 on failure.
  int (*read_rgb)(const char* path, unsigned char** rgb, int* width, int* height);
  // The same for PNG bytes in memory.
  int (*read_memory_rgb)(const char* bytes, size_t length, unsigned char** rgb, int* width,
                         int* height);
};

}  // namespace corvan
