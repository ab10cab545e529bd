// Reading a DOS text file line by line: a line ends at CR LF or a lone LF,
// a last line without an end is still a line, and a byte 26 ends the file.
// Each line comes back as an 80-character field ready for the screen. The
// file is read in large blocks; what a line holds beyond its field is
// skipped a block at a time, and a line that runs on past kMaxLineBytes
// (an endless file, a device) is ended there, the rest read as further
// lines, so no file can hold the reader or make it grow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ports/file_service.h"

namespace corvan {

// Width of a line field.
inline constexpr size_t kLineFieldWidth = 80;
// The most bytes one line may take from the file, its line end not
// counted.
inline constexpr size_t kMaxLineBytes = 64 * 1024;

class TextLineReader {
 public:
  explicit TextLineReader(OpenFile& file);

  // True when no line is left; a read error ends the file too.
  bool AtEnd();
  // Reads the next line into an 80-character field: cut to 80 characters
  // or padded with blanks; a tab moves to the next multiple of 8 columns
  // and any other control byte shows as a blank.
  std::string ReadLineField();

 private:
  // The next byte without taking it; false at the end of the file.
  bool Peek(uint8_t& byte);
  // Reads the next block when the current one is used up; false at the
  // end of the file.
  bool Fill();
  // Skips the rest of a line whose field is full, up to and including its
  // line end, at most up to the line's byte limit; line_bytes counts what
  // the line has taken.
  void SkipRestOfLine(size_t& line_bytes);
  // Takes a line end (CR LF or LF) that follows a line cut at its bound.
  void TakeLineEndAtBound();

  OpenFile& file_;
  std::vector<uint8_t> block_;
  size_t block_bytes_ = 0;
  size_t position_ = 0;
  int64_t offset_ = 0;
  bool ended_ = false;
};

}  // namespace corvan
