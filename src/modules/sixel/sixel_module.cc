// The sixel module: the program's sixel images through libsixel.
#include "sixel_module.h"

#include <sixel/sixel.h>

#include <cstdlib>
#include <cstring>

#include "../module_entry.h"

namespace corvan {
namespace {

struct SinkCall {
  SixelSink sink;
  void* sink_data;
};

// libsixel's output callback: passes the bytes on.
int PassOn(char* data, int size, void* priv) {
  const auto* call = static_cast<SinkCall*>(priv);
  call->sink(data, static_cast<size_t>(size), call->sink_data);
  return 0;
}

// Encodes the indexes with a fixed palette, 7-bit, smallest output.
int Encode(const unsigned char* indexes, int width, int height, const unsigned char* palette,
           int colours, SixelSink sink, void* sink_data) {
  SinkCall call{sink, sink_data};
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, PassOn, &call, nullptr))) return 0;
  sixel_output_set_8bit_availability(output, 0);
  sixel_output_set_palette_type(output, SIXEL_PALETTETYPE_RGB);
  sixel_output_set_encode_policy(output, SIXEL_ENCODEPOLICY_SIZE);
  int done = 0;
  if (SIXEL_SUCCEEDED(sixel_dither_new(&dither, colours, nullptr))) {
    sixel_dither_set_palette(dither, const_cast<unsigned char*>(palette));
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    // libsixel takes the pixels as writable; give it a copy.
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto* pixels = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
    if (pixels != nullptr) {
      std::memcpy(pixels, indexes, size);
      done = SIXEL_SUCCEEDED(sixel_encode(pixels, width, height, 8, dither, output)) ? 1 : 0;
      std::free(pixels);
    }
    sixel_dither_unref(dither);
  }
  sixel_output_unref(output);
  return done;
}

// Decodes into malloc'd indexes and palette.
int Decode(const char* bytes, size_t length, unsigned char** indexes, int* width, int* height,
           unsigned char** palette, int* colours) {
  auto* copy = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
  if (copy == nullptr) return 0;
  std::memcpy(copy, bytes, length);
  const SIXELSTATUS status = sixel_decode_raw(copy, static_cast<int>(length), indexes, width,
                                              height, palette, colours, nullptr);
  std::free(copy);
  return SIXEL_SUCCEEDED(status) ? 1 : 0;
}

constexpr SixelModule kTable = {Encode, Decode};

}  // namespace
}  // namespace corvan

// The module's entry: its table for the version the program expects.
extern "C" __attribute__((visibility("default"))) const void* corvan_module_table(int version) {
  return version == corvan::SixelModule::kVersion ? &corvan::kTable : nullptr;
}
