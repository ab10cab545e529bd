// Reading ahead: small reads of a file in sequence are served from a block
// read ahead, giving exactly the bytes (and the short read at the end) that
// reading piece by piece gives; large reads go straight to the file.
#include "host/system/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvan {
namespace {

// A file held in memory, read through a reader that counts its calls; a
// sequential file (a FIFO) gives its bytes in order whatever the offset.
struct FakeFile {
  std::string content;
  bool sequential = false;
  size_t fail_after_calls = 1000000;
  size_t calls = 0;
  size_t next = 0;

  ReadAhead::Reader Reader() {
    return [this](int64_t offset, std::span<uint8_t> into, size_t& bytes_read, FileError& error) {
      if (++calls > fail_after_calls) {
        error = FileError{31, "read error"};
        return false;
      }
      const size_t from = sequential ? next : static_cast<size_t>(offset);
      bytes_read = from < content.size() ? std::min(into.size(), content.size() - from) : 0;
      std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(from), bytes_read, into.begin());
      next = from + bytes_read;
      return true;
    };
  }
};

std::string Pattern(size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// Reads the whole file piece by piece as a file copy does: each piece at
// the offset after the last, until a short piece.
std::vector<size_t> CopyInPieces(ReadAhead& ahead, FakeFile& file, size_t piece,
                                 std::string& copied) {
  std::vector<size_t> sizes;
  int64_t offset = 0;
  for (;;) {
    std::vector<uint8_t> buffer(piece);
    size_t got = 0;
    FileError error;
    EXPECT_TRUE(ahead.ReadAt(offset, buffer, got, error, file.Reader()));
    sizes.push_back(got);
    copied.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    offset += static_cast<int64_t>(got);
    if (got < piece) return sizes;
  }
}

TEST(ReadAheadTest, PiecesAreExactlyThoseOfReadingPieceByPiece) {
  struct Case {
    size_t file_bytes;
    size_t block_bytes;
    bool sequential;
    std::vector<size_t> pieces;
  };
  const std::vector<Case> cases = {
      {0, 100, false, {0}},
      {300, 100, false, {256, 44}},
      {512, 128, false, {256, 256, 0}},
      {300, 100, true, {256, 44}},
      {1000, 300, true, {256, 256, 256, 232}},
  };
  for (const Case& c : cases) {
    FakeFile file{Pattern(c.file_bytes), c.sequential};
    ReadAhead ahead(c.block_bytes);
    std::string copied;
    EXPECT_EQ(CopyInPieces(ahead, file, 256, copied), c.pieces) << c.file_bytes << " bytes";
    EXPECT_EQ(copied, file.content) << c.file_bytes << " bytes";
  }
}

TEST(ReadAheadTest, AFileCopiedInSmallPiecesIsReadInLargeBlocks) {
  FakeFile file{Pattern(100 * 1024)};
  ReadAhead ahead;
  std::string copied;
  CopyInPieces(ahead, file, 256, copied);
  EXPECT_EQ(copied, file.content);
  EXPECT_LE(file.calls, 100 * 1024 / kReadAheadBytes + 2);
}

TEST(ReadAheadTest, ALargeReadGoesStraightToTheFileAndErrorsComeThrough) {
  FakeFile file{Pattern(1000)};
  ReadAhead ahead(100);
  std::vector<uint8_t> buffer(400);
  size_t got = 0;
  FileError error;
  ASSERT_TRUE(ahead.ReadAt(10, buffer, got, error, file.Reader()));
  EXPECT_EQ(got, 400u);
  EXPECT_EQ(file.calls, 1u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), file.content.substr(10, 400));

  // A file read in sequence keeps what the block holds before a large read.
  FakeFile fifo{Pattern(1000), true};
  ReadAhead fifo_ahead(100);
  std::vector<uint8_t> first(10);
  ASSERT_TRUE(fifo_ahead.ReadAt(0, first, got, error, fifo.Reader()));
  std::vector<uint8_t> rest(500);
  ASSERT_TRUE(fifo_ahead.ReadAt(10, rest, got, error, fifo.Reader()));
  EXPECT_EQ(got, 500u);
  EXPECT_EQ(std::string(rest.begin(), rest.end()), fifo.content.substr(10, 500));

  file.fail_after_calls = file.calls;
  std::vector<uint8_t> small(10);
  EXPECT_FALSE(ahead.ReadAt(0, small, got, error, file.Reader()));
  EXPECT_EQ(error.dos_code, 31);
}

}  // namespace
}  // namespace corvan
