// Fuzz target: the hand-off block's environment form. Whatever the value,
// the block read from it is a valid block (a session start of at most 8
// printable characters), and its own form reads back as the same block.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "launcher/handoff_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvan;
  using fuzz::Check;
  // An environment value ends at its first zero byte.
  const std::string value(reinterpret_cast<const char*>(data), size);
  const HandOffBlock block = ParseHandOff(value.c_str());
  Check(block.sessionStart.size() <= 8, "the session start has at most 8 characters");
  for (char ch : block.sessionStart) Check(ch >= 0x20 && ch <= 0x7E, "printable session start");
  Check(ParseHandOff(FormatHandOff(block).c_str()) == block, "the form reads back the same");
  return 0;
}
