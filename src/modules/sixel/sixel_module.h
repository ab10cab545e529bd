// The sixel module's table: sixel encoding and decoding through libsixel,
// in plain C types so that the program and the module share nothing else.
#pragma once

#include <cstddef>

namespace corvan {

// Receives encoded bytes as they are made.
using SixelSink = void (*)(const char* bytes, size_t length, void* sink_data);

struct SixelModule {
  static constexpr char kFileName[] = "corvan-sixel.so";
  static constexpr int kVersion = 1;
  static constexpr char kPurpose[] = "sixel graphics";

  // Encodes width x height palette indexes, with the colours given as RGB
  // triples, as one sixel sequence handed to sink; 0 on failure.
  int (*encode)(const unsigned char* indexes, int width, int height, const unsigned char* palette,
                int colours, SixelSink sink, void* sink_data);
  // Decodes a sixel sequence into palette indexes and RGB triples, both
  // allocated with malloc for the caller to free; 0 on failure.
  int (*decode)(const char* bytes, size_t length, unsigned char** indexes, int* width, int* height,
                unsigned char** palette, int* colours);
};

}  // namespace corvan
