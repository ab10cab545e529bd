// The splitter's state machine: ground, escape, CSI and string states.
#include "window/stream_splitter.h"

#include <cstdlib>

namespace corvan::window {
namespace {

constexpr char kEscape = '\x1b';

// Whether a CSI body (after ESC [) sets or resets private mode 80.
bool NamesSixelDisplayMode(std::string_view body) {
  // The body includes the final byte, so "?25;80h" leaves the parameters "25;80". A body shorter
  // than two bytes cannot hold '?' and a final byte.
  if (body.size() < 2 || body.front() != '?') return false;
  std::string_view parameters = body.substr(1, body.size() - 2);
  while (!parameters.empty()) {
    const size_t end = parameters.find(';');
    // Fields are compared whole: "800" or "8" do not match.
    if (parameters.substr(0, end) == "80") return true;
    if (end == std::string_view::npos) break;
    parameters.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

// Passes runs of ordinary bytes at once; sequences are followed byte by byte.
void StreamSplitter::Feed(std::string_view bytes, StreamSink& sink) {
  // run_start is the first byte of the current ground-state stretch that has not been passed on
  // yet.
  size_t run_start = 0;
  auto flush_run = [&](size_t end) {
    if (end > run_start) sink.Pass(bytes.substr(run_start, end - run_start));
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char byte = bytes[i];
    // state_ persists between calls, so a sequence cut across two chunks carries on where it
    // stopped.
    switch (state_) {
      case State::kGround:
        if (byte == kEscape) {
          // The plain bytes before the escape go out first, which keeps their order relative to
          // the sequence. The escape itself is held only in state_.
          flush_run(i);
          state_ = State::kEscape;
        }
        break;
      case State::kEscape:
        // 'P' opens a DCS and '_' opens an APC. Both are collected whole rather than passed on,
        // because a DCS can only be recognised as a sixel once it is complete.
        if (byte == 'P' || byte == '_') {
          string_is_dcs_ = byte == 'P';
          string_ = std::string{kEscape, byte};
          string_too_long_ = false;
          state_ = State::kString;
        } else if (byte == '[') {
          sink.Pass("\x1b[");
          csi_.clear();
          state_ = State::kCsi;
        } else if (byte == kEscape) {
          sink.Pass("\x1b");
        } else {
          const char sequence[2] = {kEscape, byte};
          sink.Pass(std::string_view(sequence, 2));
          state_ = State::kGround;
        }
        // Every byte taken outside ground has already been dealt with, so the next plain run can
        // only start after it.
        run_start = i + 1;
        break;
      case State::kCsi: {
        const char piece[1] = {byte};
        sink.Pass(std::string_view(piece, 1));
        csi_.push_back(byte);
        // CSI bytes are passed one at a time and also collected. A byte from 0x40 to 0x7E ends the
        // sequence; past 64 collected bytes the splitter returns to ground, and the rest go out as
        // plain bytes.
        const bool final_byte = byte >= 0x40 && byte <= 0x7E;
        if (final_byte || csi_.size() > 64) {
          if (final_byte && (byte == 'h' || byte == 'l') && NamesSixelDisplayMode(csi_)) {
            sink.SixelDisplayMode(byte == 'h');
          }
          state_ = State::kGround;
        }
        run_start = i + 1;
        break;
      }
      case State::kString:
      case State::kStringEscape:
        // Only ESC followed by a backslash ends a string. ESC followed by anything else is kept in
        // the string, and the scan goes on.
        if (state_ == State::kStringEscape && byte == '\\') {
          string_ += byte;
          EndString(sink);
          state_ = State::kGround;
        } else {
          state_ = byte == kEscape ? State::kStringEscape : State::kString;
          // Past the limit, bytes are still consumed up to the terminator but are not stored, and
          // the flag makes EndString drop the whole string.
          if (string_.size() < kMaxStringBytes) {
            string_ += byte;
          } else {
            string_too_long_ = true;
          }
        }
        run_start = i + 1;
        break;
    }
  }
  // If the chunk ends inside a sequence, every byte up to its end has already been passed or
  // stored, so nothing is left to flush.
  if (state_ == State::kGround) flush_run(bytes.size());
}

// Hands the finished string on by its kind.
void StreamSplitter::EndString(StreamSink& sink) {
  // APC strings and overlong strings reach neither Sixel nor Pass; they are discarded.
  if (string_is_dcs_ && !string_too_long_) {
    if (IsSixelSequence(string_)) {
      sink.Sixel(string_);
    } else {
      sink.Pass(string_);
    }
  }
  string_.clear();
  // shrink_to_fit releases the memory of a large image instead of keeping it reserved for the next
  // string.
  string_.shrink_to_fit();
}

bool IsSixelSequence(std::string_view dcs) {
  // "\x1bP0;1;0q" passes this test, while "\x1bP$q" fails because '$' comes before the q.
  if (!dcs.starts_with("\x1bP")) return false;
  for (size_t i = 2; i < dcs.size(); ++i) {
    if (dcs[i] == 'q') return true;
    if ((dcs[i] < '0' || dcs[i] > '9') && dcs[i] != ';') return false;
  }
  return false;
}

bool SixelKeepsUnpainted(std::string_view dcs) {
  const size_t first = dcs.find(';');
  const size_t end = dcs.find('q');
  // Only semicolons before the q are parameters. "\x1bP0;1q" gives a second field of "1", so the
  // result is true; "\x1bPq" has no semicolon, so it is false.
  if (first == std::string_view::npos || end == std::string_view::npos || first > end) {
    return false;
  }
  const std::string_view second = dcs.substr(first + 1, end - first - 1);
  return second.substr(0, second.find(';')) == "1";
}

}  // namespace corvan::window
