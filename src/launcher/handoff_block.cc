// Parsing and formatting of the hand-off block's environment form.
#include "launcher/handoff_block.h"

#include <charconv>

namespace corvan {
namespace {

// Longest session start text the form may carry.
constexpr size_t kMaxSessionStart = 8;

// Reads a whole signed 16-bit decimal number; false for anything else.
bool ParseInt16(std::string_view text, int16_t& value) {
  if (text.empty() || text.front() == '+') return false;
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (parsed < INT16_MIN || parsed > INT16_MAX) return false;
  value = static_cast<int16_t>(parsed);
  return true;
}

}  // namespace

// Splits at the first and the last comma and checks each part.
HandOffBlock ParseHandOff(const char* value) {
  if (value == nullptr) return {};
  const std::string_view text(value);
  const size_t first = text.find(',');
  const size_t last = text.rfind(',');
  if (first == std::string_view::npos || first == last) return {};
  HandOffBlock block;
  const std::string_view start = text.substr(first + 1, last - first - 1);
  if (start.size() > kMaxSessionStart) return {};
  for (char ch : start) {
    if (ch < 0x20 || ch > 0x7E) return {};
  }
  if (!ParseInt16(text.substr(0, first), block.status) ||
      !ParseInt16(text.substr(last + 1), block.spare)) {
    return {};
  }
  block.sessionStart = std::string(start);
  return block;
}

// Joins the three values with commas.
std::string FormatHandOff(const HandOffBlock& block) {
  return std::to_string(block.status) + "," + block.sessionStart + "," +
         std::to_string(block.spare);
}

}  // namespace corvan
