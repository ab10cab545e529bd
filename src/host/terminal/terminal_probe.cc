// The terminal probe: the question, the deadline, the parsing of answers.
#include "host/terminal/terminal_probe.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "host/terminal/input_framer.h"

namespace corvan {
namespace {

constexpr int kSixelAttribute = 4;
// The cell-size report: CSI 6 ; height ; width t.
constexpr int kCellSizeReport = 6;
// The text-area report: CSI 4 ; height ; width t.
constexpr int kAreaSizeReport = 4;
// The largest text area believed, in pixels a side.
constexpr int kLargestArea = 1 << 15;
// The kitty graphics reply to the query: G i=31 ; OK.
constexpr std::string_view kKittyReplyStart = "Gi=31";
constexpr std::string_view kKittyOk = ";OK";
// The start of the name-and-version report's text: DCS > | name ST.
constexpr std::string_view kVersionReportStart = ">|";
// The longest name-and-version text kept.
constexpr size_t kVersionLimit = 64;
// The bytes that end and begin a synchronized update.
constexpr std::string_view kEndSynchronizedUpdate = "\x1b[?2026l";
constexpr std::string_view kBeginSynchronizedUpdate = "\x1b[?2026h";

// Takes what one answer says.
void ReadAnswer(const ControlSequence& sequence, ProbeAnswer& answer) {
  const std::vector<int>& numbers = sequence.parameters;
  if (sequence.final_byte == 'c' && sequence.private_marker == '?') {
    answer.complete = true;
    for (size_t i = 1; i < numbers.size(); ++i) {
      if (numbers[i] == kSixelAttribute) answer.sixel = true;
    }
  } else if (sequence.final_byte == 't' && sequence.private_marker == 0 && numbers.size() == 3 &&
             numbers[0] == kCellSizeReport) {
    const bool sane = SaneCellSize(numbers[2], numbers[1]);
    answer.cell_height = sane ? numbers[1] : 0;
    answer.cell_width = sane ? numbers[2] : 0;
  } else if (sequence.final_byte == 't' && sequence.private_marker == 0 && numbers.size() == 3 &&
             numbers[0] == kAreaSizeReport) {
    const bool sane = numbers[1] > 0 && numbers[1] <= kLargestArea && numbers[2] > 0 &&
                      numbers[2] <= kLargestArea;
    answer.area_height = sane ? numbers[1] : 0;
    answer.area_width = sane ? numbers[2] : 0;
  } else if (sequence.final_byte == 'c' && sequence.private_marker == '>' && numbers.size() >= 2) {
    answer.secondary_type = numbers[0];
    answer.secondary_version = numbers[1];
  }
}

// Takes what a control string says: the kitty graphics reply.
void ReadAnswer(char introducer, std::string_view text, ProbeAnswer& answer) {
  if (introducer == '_' && text.starts_with(kKittyReplyStart) && text.ends_with(kKittyOk)) {
    answer.kitty = true;
  }
  if (introducer == 'P' && text.starts_with(kVersionReportStart)) {
    answer.version = std::string(text.substr(kVersionReportStart.size(), kVersionLimit));
  }
}

// True when all bytes read so far hold the device attributes.
bool HasDeviceAttributes(std::string_view bytes) { return ParseProbeAnswer(bytes).complete; }

}  // namespace

// Frames the bytes: answers are read, keys and an answer not yet whole are
// kept for the key decoder.
ProbeAnswer ParseProbeAnswer(std::string_view bytes) {
  ProbeAnswer answer;
  InputFramer framer(/*utf8=*/true, 1, 1);  // time stands still: nothing expires
  // Keys count once the framer is between pieces again; until then their
  // bytes are part of the unfinished tail, which is kept raw.
  size_t tail_start = 0;
  std::string keys;
  for (size_t at = 0; at < bytes.size(); ++at) {
    framer.Push(bytes.substr(at, 1), 0);
    for (const InputPiece& piece : framer.TakePieces()) {
      const bool key =
          piece.kind == InputPiece::Kind::kKey || piece.kind == InputPiece::Kind::kSequenceKey;
      if (key) keys += piece.bytes;
      if (piece.kind == InputPiece::Kind::kSequence) ReadAnswer(piece.sequence, answer);
      if (piece.kind == InputPiece::Kind::kString) ReadAnswer(piece.introducer, piece.text, answer);
    }
    if (framer.WaitMs(0) < 0) {
      answer.other += keys;
      keys.clear();
      tail_start = at + 1;
    }
  }
  answer.other += bytes.substr(tail_start);
  return answer;
}

// Sends the question and collects the answer bytes until the deadline.
ProbeAnswer ProbeTerminal(int in_fd, int out_fd, int deadline_ms, bool inside_synchronized_update) {
  termios saved{};
  const bool terminal = tcgetattr(in_fd, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(in_fd, TCSANOW, &raw);
  }
  std::string bytes;
  std::string question(kProbeQuestion);
  if (inside_synchronized_update) question.insert(0, kEndSynchronizedUpdate);
  if (write(out_fd, question.data(), question.size()) == static_cast<ssize_t>(question.size())) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(deadline_ms);
    while (!HasDeviceAttributes(bytes)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      pollfd in = {in_fd, POLLIN, 0};
      const int ready = poll(&in, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char buffer[256];
      const ssize_t got = read(in_fd, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
    }
  }
  if (inside_synchronized_update) {
    [[maybe_unused]] const ssize_t ignored =
        write(out_fd, kBeginSynchronizedUpdate.data(), kBeginSynchronizedUpdate.size());
  }
  if (terminal) tcsetattr(in_fd, TCSANOW, &saved);
  ProbeAnswer answer = ParseProbeAnswer(bytes);
  winsize size{};
  if (ioctl(out_fd, TIOCGWINSZ, &size) == 0) {
    answer.columns = size.ws_col;
    answer.rows = size.ws_row;
  }
  return answer;
}

// Forced kinds win; auto never asks inside tmux.
GraphicsKind ChooseGraphics(const char* setting, const char* tmux,
                            const std::function<ProbeAnswer()>& probe) {
  const std::string_view wanted = setting == nullptr ? "auto" : setting;
  if (wanted == "sixel") return GraphicsKind::kSixel;
  if (wanted == "kitty") return GraphicsKind::kKitty;
  if (wanted == "braille") return GraphicsKind::kBraille;
  if (tmux != nullptr && *tmux != '\0') return GraphicsKind::kBraille;
  const ProbeAnswer answer = probe();
  if (answer.kitty) return GraphicsKind::kKitty;
  return answer.sixel ? GraphicsKind::kSixel : GraphicsKind::kBraille;
}

}  // namespace corvan
