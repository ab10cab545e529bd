// Line-by-line reading of DOS text files.
#include "docs/text_lines.h"

namespace corvan {
namespace {

constexpr uint8_t kEndOfFileMark = 26;
constexpr size_t kTabWidth = 8;

}  // namespace

// Reads a block when the last one is used up; errors end the file.
void TextLineReader::Fill() {
  if (ended_ || position_ < block_bytes_) return;
  FileError error;
  size_t bytes_read = 0;
  if (!file_.ReadAt(offset_, block_, bytes_read, error) || bytes_read == 0) {
    ended_ = true;
    return;
  }
  offset_ += static_cast<int64_t>(bytes_read);
  block_bytes_ = bytes_read;
  position_ = 0;
}

// Looks at the next byte; the end-of-file mark ends the file.
bool TextLineReader::Peek(uint8_t& byte) {
  Fill();
  if (ended_) return false;
  byte = block_[position_];
  if (byte == kEndOfFileMark) ended_ = true;
  return !ended_;
}

// True when nothing but the end of the file is left.
bool TextLineReader::AtEnd() {
  uint8_t byte;
  return !Peek(byte);
}

// Takes bytes up to and including the line end.
std::string TextLineReader::ReadLineField() {
  std::string field;
  uint8_t byte;
  while (Peek(byte)) {
    ++position_;
    if (byte == '\n') break;
    if (byte == '\r') {
      uint8_t next;
      if (Peek(next) && next == '\n') {
        ++position_;
        break;
      }
    }
    if (field.size() >= kLineFieldWidth) continue;
    if (byte == '\t') {
      field.resize(std::min(kLineFieldWidth, (field.size() / kTabWidth + 1) * kTabWidth), ' ');
    } else {
      field.push_back(byte < 32 || byte == 127 ? ' ' : static_cast<char>(byte));
    }
  }
  field.resize(kLineFieldWidth, ' ');
  return field;
}

}  // namespace corvan
