// The forms of the terminal's answers: which control sequences answer,
// and which heads of control strings begin an answer.
#include "host/terminal/answer_forms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvan {
namespace {

// The longest head of a string read before it must show itself an answer.
constexpr size_t kStringHeadLimit = 16;

// DCS answers carry a marker or an intermediate before their final byte:
// XTVERSION ">|", DA3 "!|", DECRQSS "1$r", XTGETTCAP "1+r".
StringHead DcsHead(std::string_view head) {
  size_t at = 0;
  bool marked = false;
  while (at < head.size() && head[at] >= 0x30 && head[at] <= 0x3f) {
    marked = marked || head[at] >= '<';
    ++at;
  }
  const size_t parameters_end = at;
  while (at < head.size() && head[at] >= 0x20 && head[at] <= 0x2f) ++at;
  if (at == head.size()) return StringHead::kUndecided;
  const bool final_byte = head[at] >= 0x40 && head[at] <= 0x7e;
  return final_byte && (marked || at > parameters_end) ? StringHead::kAnswer : StringHead::kTyped;
}

// OSC answers: a number and ';' (colours, the clipboard), or a title
// report ("l" or "L" first).
StringHead OscHead(std::string_view head) {
  if (head == "l" || head == "L") return StringHead::kAnswer;
  const size_t digits = head.find_first_not_of("0123456789");
  if (digits == std::string_view::npos) return StringHead::kUndecided;
  return digits > 0 && head[digits] == ';' ? StringHead::kAnswer : StringHead::kTyped;
}

}  // namespace

// A control byte, a byte past ASCII or a head too long is typed; else the
// introducer's forms decide.
StringHead ReadStringHead(char introducer, std::string_view head) {
  const uint8_t last = static_cast<uint8_t>(head.back());
  if (last < 0x20 || last >= 0x7f || head.size() > kStringHeadLimit) return StringHead::kTyped;
  switch (introducer) {
    case 'P':
      return DcsHead(head);
    case ']':
      return OscHead(head);
    case '_':  // kitty graphics
      return head == "G" ? StringHead::kAnswer : StringHead::kTyped;
    default:  // PM and SOS: no terminal answers with them
      return StringHead::kTyped;
  }
}

// Known by the final byte, the marker and the parameters.
bool IsAnswer(const ControlSequence& sequence) {
  const std::vector<int>& numbers = sequence.parameters;
  const char marker = sequence.private_marker;
  switch (sequence.final_byte) {
    case 'c':  // device attributes (primary, secondary, tertiary)
      return marker == '?' || marker == '>' || marker == '=';
    case 't':  // window and cell size reports
      return true;
    case 'R': {  // cursor position, unless it is F3 with a modifier
      if (marker == '?') return true;
      const bool modified_f3 =
          numbers.size() == 2 && numbers[0] == 1 && numbers[1] >= 2 && numbers[1] <= 16;
      return numbers.size() >= 2 && !modified_f3;
    }
    case 'n':  // status reports
      return true;
    case 'y':  // mode reports
      return sequence.intermediates.find('$') != std::string::npos;
    case 'u':  // the keyboard protocol flags
      return marker == '?';
    case 'I':  // focus in and out
    case 'O':
      return marker == 0 && numbers.empty();
    case 'M':  // mouse reports
    case 'm':
      return marker == '<';
    default:
      return false;
  }
}

}  // namespace corvan
