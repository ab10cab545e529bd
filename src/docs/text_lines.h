// Reading a DOS text file line by line: a line ends at CR LF or a lone LF,
// a last line without an end is still a line, and a byte 26 ends the file.
// Each line comes back as an 80-character field ready for the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "util/file_service.h"

namespace corvan {

// Width of a line field.
inline constexpr size_t kLineFieldWidth = 80;

class TextLineReader {
 public:
  explicit TextLineReader(OpenFile& file) : file_(file) {}

  // True when no line is left; a read error ends the file too.
  bool AtEnd();
  // Reads the next line into an 80-character field: cut to 80 characters
  // or padded with blanks; a tab moves to the next multiple of 8 columns
  // and any other control byte shows as a blank.
  std::string ReadLineField();

 private:
  // The next byte without taking it; false at the end of the file.
  bool Peek(uint8_t& byte);
  // Reads the next block when the current one is used up.
  void Fill();

  OpenFile& file_;
  std::array<uint8_t, 512> block_{};
  size_t block_bytes_ = 0;
  size_t position_ = 0;
  int64_t offset_ = 0;
  bool ended_ = false;
};

}  // namespace corvan
