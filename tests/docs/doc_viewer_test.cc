// The documentation viewer against expected screens (an empty file, 20 and
// 25 lines, a long line and a blank line, Esc at the prompt, a missing
// file), its ways out in a graphics screen mode, the reading of DOS text
// lines, and FileExists.
#include "docs/doc_viewer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docs/text_lines.h"
#include "docs_run.h"
#include "gtest/gtest.h"

namespace corvan {
namespace {

using corvan::testing::DocsRun;
using corvan::testing::TrimmedScreen;
using corvan::testing::WriteFile;

// Lines "Line 01" to "Line NN", each ended by CR LF.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += (i < 10 ? "Line 0" : "Line ") + std::to_string(i) + "\r\n";
  return text;
}

// Runs the viewer on a documentation file with these bytes and keys.
struct ViewerRun : DocsRun {
  ViewerRun(std::string_view doc, std::string_view keys) : DocsRun(keys) {
    WriteFile("Corvan.Doc", doc);
    next = DocViewer(program);
  }
  NextStep next = NextStep::EndProgram;
};

TEST(DocViewerTest, AnEmptyFileShowsOnlyTheEndMessage) {
  ViewerRun run("", " ");
  EXPECT_EQ(run.next, NextStep::WelcomeScreen);
  EXPECT_EQ(
      TrimmedScreen(run.console.screen()),
      std::string(23, '\n') + "               End of Summary Documentation - Press Any Key\n");
  EXPECT_EQ(run.console.screen().At(24, 16).attribute, run.program.Slot(6));
}

constexpr char kFirstPage[] = R"(Line 01
Line 02
Line 03
Line 04
Line 05
Line 06
Line 07
Line 08
Line 09
Line 10
Line 11
Line 12
Line 13
Line 14
Line 15
Line 16
Line 17
Line 18
Line 19
Line 20



                Press any Key to View Next Page or ESC to Abort
)";

TEST(DocViewerTest, StopsAfterTwentyLinesWithThePrompt) {
  DocsRun run;
  WriteFile("Corvan.Doc", NumberedLines(25));
  EXPECT_THROW(DocViewer(run.program), KeysExhausted);
  const Screen& screen = run.console.screen();
  EXPECT_EQ(TrimmedScreen(screen), std::string(kFirstPage));
  EXPECT_EQ(screen.At(1, 1).attribute, run.program.Slot(3));
  EXPECT_EQ(screen.At(1, 80).attribute, run.program.Slot(3)) << "the whole 80-character field";
  EXPECT_EQ(screen.At(24, 17).attribute, run.program.Slot(6));
}

// After a key the prompt is wiped and the next lines scroll up the page.
constexpr char kSecondPageOf25[] = R"(Line 07
Line 08
Line 09
Line 10
Line 11
Line 12
Line 13
Line 14
Line 15
Line 16
Line 17
Line 18
Line 19
Line 20




Line 21
Line 22
Line 23
Line 24
Line 25
               End of Summary Documentation - Press Any Key
)";

TEST(DocViewerTest, TwentyFiveLinesMakeTwoPages) {
  ViewerRun run(NumberedLines(25), "xy");
  EXPECT_EQ(run.next, NextStep::WelcomeScreen);
  EXPECT_EQ(TrimmedScreen(run.console.screen()), std::string(kSecondPageOf25));
  EXPECT_EQ(run.host.keys_left(), 0u);
}

constexpr char kEndOf20[] = R"(Line 02
Line 03
Line 04
Line 05
Line 06
Line 07
Line 08
Line 09
Line 10
Line 11
Line 12
Line 13
Line 14
Line 15
Line 16
Line 17
Line 18
Line 19
Line 20




               End of Summary Documentation - Press Any Key
)";

TEST(DocViewerTest, TwentyLinesMakeOnePageThenTheEnd) {
  ViewerRun run(NumberedLines(20), "xy");
  EXPECT_EQ(TrimmedScreen(run.console.screen()), std::string(kEndOf20));
  EXPECT_EQ(run.host.keys_left(), 0u);
}

TEST(DocViewerTest, EscAtThePromptLeavesAtOnce) {
  ViewerRun run(NumberedLines(45),
                "\x1b"
                "more");
  EXPECT_EQ(run.next, NextStep::WelcomeScreen);
  EXPECT_EQ(TrimmedScreen(run.console.screen()), std::string(kFirstPage));
  EXPECT_EQ(run.host.keys_left(), 4u);
  EXPECT_TRUE(run.host.pauses_ms().empty());
}

TEST(DocViewerTest, LongLinesAreCutAndBlankLinesStayBlank) {
  const std::string long_line = std::string(80, 'a') + std::string(20, 'b');
  ViewerRun run(long_line + "\r\n\r\nafter the blank line\r\n", " ");
  EXPECT_EQ(TrimmedScreen(run.console.screen()),
            std::string(80, 'a') + "\n\nafter the blank line\n" + std::string(20, '\n') +
                "               End of Summary Documentation - Press Any Key\n");
}

TEST(DocViewerTest, AMissingFileIsReported) {
  DocsRun run;
  EXPECT_EQ(DocViewer(run.program), NextStep::WelcomeScreen);
  EXPECT_EQ(TrimmedScreen(run.console.screen()),
            std::string(12, '\n') + "                          Documentation File Not Found\n");
  EXPECT_EQ(run.console.screen().At(13, 27).attribute, run.program.Slot(3));
  EXPECT_EQ(run.host.pauses_ms(), std::vector<int>{2000});
}

TEST(DocViewerTest, EveryWayOutRestoresAGraphicsMode) {
  struct Case {
    std::string label;
    bool doc;
    std::string keys;
    std::vector<int> pauses_ms;
  };
  for (const Case& c : std::vector<Case>{{"missing file", false, "", {2000, 1000}},
                                         {"Esc at the prompt", true, "\x1b", {1000}},
                                         {"end of the file", true, "  ", {1000}}}) {
    DocsRun run(c.keys);
    run.program.screen_mode_setting = 9;
    run.console.SetScreenMode(9);
    if (c.doc) WriteFile("Corvan.Doc", NumberedLines(30));
    EXPECT_EQ(DocViewer(run.program), NextStep::WelcomeScreen) << c.label;
    EXPECT_EQ(run.console.screen().mode(), 9) << c.label;
    EXPECT_EQ(TrimmedScreen(run.console.screen()), "") << c.label;
    EXPECT_EQ(run.host.pauses_ms(), c.pauses_ms) << c.label;
  }
}

TEST(DocViewerTest, TextModeIsLeftAsItIs) {
  ViewerRun run(NumberedLines(3), " ");
  EXPECT_EQ(run.console.screen().mode(), 0);
  EXPECT_NE(TrimmedScreen(run.console.screen()), "") << "the welcome screen clears it";
  EXPECT_TRUE(run.host.pauses_ms().empty());
}

// A file of the given bytes, read whole.
class BytesFile : public OpenFile {
 public:
  explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)) {}
  const std::string& name() const override { return bytes_; }
  bool Size(int64_t& size_bytes, FileError&) override { return size_bytes = 0, true; }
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

TEST(TextLineReaderTest, ReadsDosTextLines) {
  struct Case {
    std::string label;
    std::string bytes;
    std::vector<std::string> lines;  // without their padding
  };
  // 809 lines of 81 bytes, then a line whose CR ends the first 64 KiB
  // block and whose LF begins the next.
  std::string block_edge;
  std::vector<std::string> block_edge_lines(809, std::string(79, 'x'));
  for (int i = 0; i < 809; ++i) block_edge += std::string(79, 'x') + "\r\n";
  block_edge += "abcdef\r\nnext";
  block_edge_lines.insert(block_edge_lines.end(), {"abcdef", "next"});
  const std::string field(80, 'x');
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
  };
  for (const Case& c : cases) {
    BytesFile file(c.bytes);
    TextLineReader reader(file);
    std::vector<std::string> lines;
    while (!reader.AtEnd()) {
      const std::string field = reader.ReadLineField();
      ASSERT_EQ(field.size(), 80u) << c.label;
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
  bool ReadAt(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read, FileError&) override {
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    bytes_read = buffer.size();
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
    EXPECT_EQ(reader.ReadLineField(), std::string(80, ' ')) << "line " << line;
  }
  EXPECT_LE(file.furthest_byte, int64_t(4 * kMaxLineBytes)) << "read far beyond three lines";
}

// Counts the files opened through it.
class CountingFiles : public FileService {
 public:
  std::unique_ptr<OpenFile> Open(std::string_view name, FileAccess access,
                                 FileError& error) override {
    ++opens;
    return files.Open(name, access, error);
  }
  PosixFiles files;
  int opens = 0;
};

TEST(FileExistsTest, TellsWhetherAFileCanBeOpenedForReading) {
  const std::string name79 = std::string(75, 'n') + ".doc";
  struct Case {
    std::string label;
    std::string name;
    int16_t expected;
    int opens;
  };
  const std::vector<Case> cases = {
      {"empty name: nothing is opened", "", 0, 0},
      {"exact name", "Corvan.Doc", -1, 1},
      {"other letter case", "CORVAN.DOC", -1, 1},
      {"100 characters: the first 79 count", name79 + std::string(21, 'z'), -1, 1},
      {"zero byte inside", std::string("Corvan.Doc\0x", 12), -1, 1},
      {"missing file", "Read.me", 0, 1},
      {"a folder", "Folder", 0, 1},
  };
  for (const Case& c : cases) {
    DocsRun run;
    CountingFiles files;
    Program program(run.console, files);
    WriteFile("Corvan.Doc", "doc");
    WriteFile(name79, "long");
    std::filesystem::create_directory("Folder");
    int16_t result = 7;
    FileExists(program, c.name, result);
    EXPECT_EQ(result, c.expected) << c.label;
    EXPECT_EQ(files.opens, c.opens) << c.label;
  }
}

}  // namespace
}  // namespace corvan
