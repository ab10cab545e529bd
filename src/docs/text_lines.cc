// Line-by-line reading of DOS text files.
#include "docs/text_lines.h"

#include <algorithm>
#include <cstring>

namespace corvan {
namespace {

constexpr uint8_t kEndOfFileMark = 26;
constexpr size_t kTabWidth = 8;
constexpr size_t kBlockBytes = size_t{64} * 1024;

}  // namespace

TextLineReader::TextLineReader(OpenFile& file) : file_(file), block_(kBlockBytes) {}

// Reads a block when the last one is used up; errors end the file.
bool TextLineReader::Fill() {
  if (position_ < block_bytes_) return true;
  if (ended_) return false;
  FileError error;
  size_t bytes_read = 0;
  if (!file_.ReadAt(offset_, block_, bytes_read, error) || bytes_read == 0) {
    ended_ = true;
    return false;
  }
  offset_ += static_cast<int64_t>(bytes_read);
  block_bytes_ = bytes_read;
  position_ = 0;
  return true;
}

// Looks at the next byte; the end-of-file mark ends the file.
bool TextLineReader::Peek(uint8_t& byte) {
  if (ended_ || !Fill()) return false;
  byte = block_[position_];
  if (byte == kEndOfFileMark) ended_ = true;
  return !ended_;
}

// True when nothing but the end of the file is left.
bool TextLineReader::AtEnd() {
  uint8_t byte;
  return !Peek(byte);
}

// Searches each block for the line end (or the end-of-file mark) instead
// of taking the bytes one by one.
void TextLineReader::SkipRestOfLine(size_t& line_bytes) {
  while (line_bytes < kMaxLineBytes && !ended_ && Fill()) {
    const uint8_t* start = block_.data() + position_;
    const size_t limit = std::min(block_bytes_ - position_, kMaxLineBytes - line_bytes);
    const auto* line_end = static_cast<const uint8_t*>(std::memchr(start, '\n', limit));
    const size_t span = line_end != nullptr ? static_cast<size_t>(line_end - start) : limit;
    const auto* mark = static_cast<const uint8_t*>(std::memchr(start, kEndOfFileMark, span));
    if (mark != nullptr) {
      position_ += static_cast<size_t>(mark - start);
      ended_ = true;
      return;
    }
    position_ += span;
    line_bytes += span;
    if (line_end != nullptr) {
      ++position_;
      return;
    }
  }
  if (line_bytes >= kMaxLineBytes) TakeLineEndAtBound();
}

// The bound counts a line's characters, not its line end: a line end
// that stands right at the bound still ends this line instead of making
// an empty one. A lone CR there goes with the rest of the cut line.
void TextLineReader::TakeLineEndAtBound() {
  uint8_t byte;
  if (!Peek(byte)) return;
  if (byte == '\r') {
    ++position_;
    if (!Peek(byte)) return;
  }
  if (byte == '\n') ++position_;
}

// Takes bytes up to and including the line end.
std::string TextLineReader::ReadLineField() {
  std::string field;
  size_t line_bytes = 0;
  bool line_ended = false;
  uint8_t byte;
  while (!line_ended && field.size() < kLineFieldWidth && Peek(byte)) {
    ++position_;
    ++line_bytes;
    uint8_t next;
    if (byte == '\n') {
      line_ended = true;
    } else if (byte == '\r' && Peek(next) && next == '\n') {
      ++position_;
      line_ended = true;
    } else if (byte == '\t') {
      field.resize(std::min(kLineFieldWidth, (field.size() / kTabWidth + 1) * kTabWidth), ' ');
    } else {
      field.push_back(byte < 32 || byte == 127 ? ' ' : static_cast<char>(byte));
    }
  }
  if (!line_ended) SkipRestOfLine(line_bytes);
  field.resize(kLineFieldWidth, ' ');
  return field;
}

}  // namespace corvan
