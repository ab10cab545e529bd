// Fuzz target: the key decoder. Any bytes, cut into reads at the places
// the first byte chooses and read at growing times, give no more keys than
// bytes, each a Unicode code point or 0; Esc (27) only from an Esc byte;
// and the same keys whether the reads come at once or spread out, as long
// as each comes within the Esc delay of the one before.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "host/terminal/key_decoder.h"

namespace {

// Feeds bytes in reads of the given length, gap_ms apart.
std::vector<char32_t> DecodeInReads(std::string_view bytes, size_t read_length, int gap_ms) {
  corvan::KeyDecoder decoder("xterm-256color", true);
  int64_t now_ms = 0;
  for (size_t at = 0; at < bytes.size(); at += read_length) {
    decoder.Push(bytes.substr(at, read_length), now_ms);
    now_ms += gap_ms;
  }
  decoder.Expire(now_ms + corvan::kSequencePatienceMs);
  return decoder.TakeKeys();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using corvan::fuzz::Check;
  if (size == 0) return 0;
  const size_t read_length = 1 + data[0] % 8;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<char32_t> whole = corvan::DecodeKeys(bytes);
  Check(whole.size() <= bytes.size(), "no more keys than bytes");
  for (char32_t key : whole) {
    Check(key <= 0x10ffff, "keys are code points");
    Check(key != 27 || bytes.find('\x1b') != bytes.npos, "Esc comes from an Esc byte");
  }
  const int gap_ms = corvan::kEscDelayMs - 1;
  Check(DecodeInReads(bytes, read_length, gap_ms) == whole,
        "reads within the Esc delay change nothing");
  return 0;
}
