// The terminal probe: the question, the deadline, the parsing of answers.
#include "host/terminal_probe.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace corvan {
namespace {

constexpr int kSixelAttribute = 4;
// The cell-size report: CSI 6 ; height ; width t.
constexpr int kCellSizeReport = 6;
// The kitty graphics reply to the query: G i=31 ; OK.
constexpr std::string_view kKittyReplyStart = "Gi=31";
constexpr std::string_view kKittyOk = ";OK";

// Largest parameter value kept; longer runs of digits stop growing there.
constexpr int kMaxParameter = 65535;

// Splits "a;b;c" into numbers; an empty or non-numeric field becomes 0.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> numbers(1, 0);
  for (char ch : text) {
    if (ch == ';') {
      numbers.push_back(0);
    } else if (ch >= '0' && ch <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (ch - '0'), kMaxParameter);
    }
  }
  return numbers;
}

// True when all bytes read so far hold the device attributes.
bool HasDeviceAttributes(std::string_view bytes) { return ParseProbeAnswer(bytes).complete; }

}  // namespace

// Walks the bytes: CSI sequences and kitty graphics replies (APC G ... ST)
// are answers, anything else is typed keys.
ProbeAnswer ParseProbeAnswer(std::string_view bytes) {
  ProbeAnswer answer;
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.compare(at, 2, "\x1b_") == 0) {
      const size_t end = bytes.find("\x1b\\", at);
      if (end == std::string_view::npos) break;  // an answer not yet whole
      const std::string_view body = bytes.substr(at + 2, end - at - 2);
      if (body.starts_with(kKittyReplyStart) && body.ends_with(kKittyOk)) answer.kitty = true;
      at = end + 2;
      continue;
    }
    if (bytes.compare(at, 2, "\x1b[") != 0) {
      answer.other.push_back(bytes[at++]);
      continue;
    }
    size_t end = at + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    if (end == bytes.size()) break;  // an answer not yet whole
    const std::string_view body = bytes.substr(at + 2, end - at - 2);
    const char final_byte = bytes[end];
    if (final_byte == 'c' && !body.empty() && body[0] == '?') {
      answer.complete = true;
      const std::vector<int> attributes = Parameters(body.substr(1));
      for (size_t i = 1; i < attributes.size(); ++i) {
        if (attributes[i] == kSixelAttribute) answer.sixel = true;
      }
    } else if (final_byte == 't') {
      const std::vector<int> report = Parameters(body);
      if (report.size() == 3 && report[0] == kCellSizeReport) {
        answer.cell_height = report[1];
        answer.cell_width = report[2];
      }
    }
    at = end + 1;
  }
  return answer;
}

// Sends the question and collects the answer bytes until the deadline.
ProbeAnswer ProbeTerminal(int in_fd, int out_fd, int deadline_ms) {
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
  if (write(out_fd, kProbeQuestion.data(), kProbeQuestion.size()) ==
      static_cast<ssize_t>(kProbeQuestion.size())) {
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
  if (terminal) tcsetattr(in_fd, TCSANOW, &saved);
  return ParseProbeAnswer(bytes);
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
