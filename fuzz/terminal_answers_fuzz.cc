// Fuzz target: the terminal's answers to the graphics question. Any bytes
// give an answer whose cell size is never negative and whose other bytes
// (keys typed meanwhile) come from the input.
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "host/terminal/terminal_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvan;
  using fuzz::Check;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ProbeAnswer answer = ParseProbeAnswer(bytes);
  Check(answer.cell_width >= 0 && answer.cell_height >= 0, "cell sizes are not negative");
  Check(answer.other.size() <= bytes.size(), "other bytes come from the input");
  Check(!answer.sixel || answer.complete, "sixel is known only from complete attributes");
  return 0;
}
