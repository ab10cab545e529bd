// Reading DOS text lines: line fields cut and padded as the documentation
// viewer reads them, and an endless file giving bounded lines.
#include "docs/text_lines.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace corvan {
namespace {

// A file of the given bytes, read whole.
class BytesFile : public OpenFile {
 public:
  // ReadAt clamps the offset to the size, so a read at or past the end returns zero bytes rather
  // than failing.
  explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)) {}
  const std::string& name() const override { return bytes_; }
  bool Size(int64_t& size_bytes, FileError&) override {
    return size_bytes = int64_t(bytes_.size()), true;
  }
  bool Regular() const override { return true; }
  bool ReadAt(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read, FileError&) override {
    const std::string_view rest =
        std::string_view(bytes_).substr(std::min<size_t>(offset, bytes_.size()));
    bytes_read = std::min(rest.size(), buffer.size());
    std::copy_n(rest.begin(), bytes_read, buffer.begin());
    return true;
  }
  bool WriteAt(int64_t, std::span<const uint8_t>, FileError&) override { return false; }
  bool Close(FileError&) override { return true; }

 private:
  std::string bytes_;
};

// Every ReadLineField returns exactly 80 characters; the loop trims trailing blanks before
// comparing, so the expected lines omit the padding.
TEST(TextLineReaderTest, ReadsDosTextLines) {
  struct Case {
    std::string label;
    std::string bytes;
    std::vector<std::string> lines;  // without their padding
  };
  // 809 lines of 81 bytes, then a line whose CR ends the first 64 KiB
  // block and whose LF begins the next.
  std::string block_edge;
  // 809 lines of 79 x's plus CR LF make 65529 bytes, and "abcdef" brings the next offset to 65535,
  // so its CR is the last byte of a 65536-byte block and its LF the first byte of the next.
  std::vector<std::string> block_edge_lines(809, std::string(79, 'x'));
  for (int i = 0; i < 809; ++i) block_edge += std::string(79, 'x') + "\r\n";
  block_edge += "abcdef\r\nnext";
  block_edge_lines.insert(block_edge_lines.end(), {"abcdef", "next"});
  // A line with 80 or more visible characters is cut to this full field.
  const std::string field(80, 'x');
  // Tab stops fall every 8 columns, so "a\tb\t\tc" puts b at 8 and c at 24. A line of
  // kMaxLineBytes + 1 gives a full field, then a one-byte "x" line, then "next". A line end right
  // at the limit adds no empty line.
  const std::vector<Case> cases = {
      {"CR LF line ends", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone LF line ends", "one\ntwo\n", {"one", "two"}},
      {"a last line without an end", "one\r\ntwo", {"one", "two"}},
      {"a byte 26 ends the file",
       "one\r\ntwo\x1a"
       "three\r\n",
       {"one", "two"}},
      {"a byte 26 after the last line end", "one\r\n\x1a", {"one"}},
      {"only a byte 26", "\x1a", {}},
      {"blank lines", "\r\n\n\r\n", {"", "", ""}},
      {"a lone CR and other control bytes show as blanks",
       "a\rb\x01"
       "c\x7f"
       "d\x0c",
       {"a b c d"}},
      {"tabs move to the next multiple of 8", "a\tb\t\tc", {"a       b               c"}},
      {"a tab near the end fills the field", std::string(78, 'x') + "\tz", {std::string(78, 'x')}},
      {"a CR LF split over two blocks", block_edge, block_edge_lines},
      {"the rest of a long line is skipped to its line end",
       std::string(100000 / 2, 'x') + "y\nnext",
       {field, "next"}},
      {"a byte 26 in the skipped rest ends the file",
       std::string(1000, 'x') + "\x1a" + "more\r\n",
       {field}},
      {"a line beyond the byte limit goes on as further lines",
       std::string(kMaxLineBytes + 100, 'x') + "\r\nnext",
       {field, field, "next"}},
      {"a line one short of the limit, then CR LF",
       std::string(kMaxLineBytes - 1, 'x') + "\r\nnext",
       {field, "next"}},
      {"a line of exactly the limit, then CR LF",
       std::string(kMaxLineBytes, 'x') + "\r\nnext",
       {field, "next"}},
      {"a line of exactly the limit, then LF",
       std::string(kMaxLineBytes, 'x') + "\nnext",
       {field, "next"}},
      {"a line of the limit and one, then CR LF",
       std::string(kMaxLineBytes + 1, 'x') + "\r\nnext",
       {field, "x", "next"}},
      {"a line of exactly the limit as the last line",
       std::string(kMaxLineBytes, 'x') + "\r\n",
       {field}},
  };
  for (const Case& c : cases) {
    BytesFile file(c.bytes);
    TextLineReader reader(file);
    std::vector<std::string> lines;
    // A file holding only byte 26 yields no line at all, so AtEnd must already be true before the
    // first read.
    while (!reader.AtEnd()) {
      const std::string field = reader.ReadLineField();
      ASSERT_EQ(field.size(), 80u) << c.label;
      // On an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, leaving an
      // empty line.
      lines.push_back(field.substr(0, field.find_last_not_of(' ') + 1));
    }
    EXPECT_EQ(lines, c.lines) << c.label;
  }
}

// A file that never ends, all zero bytes, as /dev/zero is.
class EndlessFile : public OpenFile {
 public:
  const std::string& name() const override { return name_; }
  bool Size(int64_t& size_bytes, FileError&) override { return size_bytes = 0, true; }
  bool Regular() const override { return false; }
  bool ReadAt(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read, FileError&) override {
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    bytes_read = buffer.size();
    // furthest_byte keeps the end of the furthest read, so the test can bound how much the reader
    // pulled.
    furthest_byte = std::max<int64_t>(furthest_byte, offset + int64_t(bytes_read));
    return true;
  }
  bool WriteAt(int64_t, std::span<const uint8_t>, FileError&) override { return false; }
  bool Close(FileError&) override { return true; }
  int64_t furthest_byte = 0;

 private:
  std::string name_ = "zero";
};

TEST(TextLineReaderTest, AnEndlessFileGivesBoundedLines) {
  EndlessFile file;
  TextLineReader reader(file);
  for (int line = 1; line <= 3; ++line) {
    ASSERT_FALSE(reader.AtEnd());
    // Zero bytes show as blanks and no line end ever comes, so each line stops at the byte limit
    // and reads as 80 spaces.
    EXPECT_EQ(reader.ReadLineField(), std::string(80, ' ')) << "line " << line;
  }
  // Three lines cut at kMaxLineBytes each use three limits' worth of bytes; the check allows one
  // limit more and no further.
  EXPECT_LE(file.furthest_byte, int64_t(4 * kMaxLineBytes)) << "read far beyond three lines";
}

}  // namespace
}  // namespace corvan
