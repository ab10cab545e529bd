// What the fuzz targets share: a check that stops the run (a finding) when
// a property of the code under test does not hold, and the file service
// that keeps its files in memory, so that a target reads and writes no disk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/testing/memory_files.h"

// The entry every fuzz target defines, called by libFuzzer or the replay
// driver with one input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace corvan::fuzz {

using corvan::testing::MemoryFiles;

// Stops the run with a message when a property fails.
inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

}  // namespace corvan::fuzz
