// The documentation viewer against expected screens (an empty file, 20 and
// 25 lines, a long line and a blank line, Esc at the prompt, a missing
// file), its ways out in a graphics screen mode, and FileExists.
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
    // The file is written before DocViewer is called, and the step the viewer returns is kept for
    // the test to check.
    next = DocViewer(program);
  }
  NextStep next = NextStep::EndProgram;
};

TEST(DocViewerTest, AnEmptyFileShowsOnlyTheEndMessage) {
  // An empty file still needs one key, the space that answers the end message.
  ViewerRun run("", " ");
  EXPECT_EQ(run.next, NextStep::WelcomeScreen);
  EXPECT_EQ(
      TrimmedScreen(run.console.screen()),
      std::string(23, '\n') + "               End of Summary Documentation - Press Any Key\n");
  // Row 24 column 16 is the first character of the end message, after its 15 leading spaces.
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
  // With no keys queued the viewer throws KeysExhausted at its first prompt, so the screen is
  // checked as it stood after the first page.
  EXPECT_THROW(DocViewer(run.program), KeysExhausted);
  const Screen& screen = run.console.screen();
  EXPECT_EQ(TrimmedScreen(screen), std::string(kFirstPage));
  EXPECT_EQ(screen.At(1, 1).attribute, run.program.Slot(3));
  // Slot 3 is checked at both ends of row 1, so the colour covers all 80 columns and not just the
  // text.
  EXPECT_EQ(screen.At(1, 80).attribute, run.program.Slot(3)) << "the whole 80-character field";
  // The prompt begins after 16 spaces, so column 17 holds its first character.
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
  // "x" answers the page prompt and "y" answers the end message; no keys left shows both were
  // read.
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
  // Esc ends the viewer at once, so the four keys of "more" stay unread, and text mode adds no
  // pause.
  EXPECT_EQ(run.host.keys_left(), 4u);
  EXPECT_TRUE(run.host.pauses_ms().empty());
}

TEST(DocViewerTest, LongLinesAreCutAndBlankLinesStayBlank) {
  const std::string long_line = std::string(80, 'a') + std::string(20, 'b');
  // The 100-character line keeps only its first 80 characters, and the empty line between two CR
  // LF pairs stays an empty row.
  ViewerRun run(long_line + "\r\n\r\nafter the blank line\r\n", " ");
  EXPECT_EQ(TrimmedScreen(run.console.screen()),
            std::string(80, 'a') + "\n\nafter the blank line\n" + std::string(20, '\n') +
                "               End of Summary Documentation - Press Any Key\n");
}

TEST(DocViewerTest, AMissingFileIsReported) {
  DocsRun run;
  // No keys are queued because a missing file is only shown for a 2000 ms pause before the viewer
  // returns.
  EXPECT_EQ(DocViewer(run.program), NextStep::WelcomeScreen);
  EXPECT_EQ(TrimmedScreen(run.console.screen()),
            std::string(12, '\n') + "                          Documentation File Not Found\n");
  // Row 13 column 27 is the message's first character, after its 26 spaces.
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
  // In mode 9 each way out adds a 1000 ms pause, and for a missing file that comes after the 2000
  // ms message pause.
  for (const Case& c : std::vector<Case>{{"missing file", false, "", {2000, 1000}},
                                         {"Esc at the prompt", true, "\x1b", {1000}},
                                         {"end of the file", true, "  ", {1000}}}) {
    DocsRun run(c.keys);
    run.program.screen_mode_setting = 9;
    run.console.SetScreenMode(9);
    if (c.doc) WriteFile("Corvan.Doc", NumberedLines(30));
    EXPECT_EQ(DocViewer(run.program), NextStep::WelcomeScreen) << c.label;
    EXPECT_EQ(run.console.screen().mode(), 9) << c.label;
    // The screen is expected blank after return, in mode 9 as well.
    EXPECT_EQ(TrimmedScreen(run.console.screen()), "") << c.label;
    EXPECT_EQ(run.host.pauses_ms(), c.pauses_ms) << c.label;
  }
}

TEST(DocViewerTest, TextModeIsLeftAsItIs) {
  ViewerRun run(NumberedLines(3), " ");
  // In text mode the mode stays 0 and no pause is made.
  EXPECT_EQ(run.console.screen().mode(), 0);
  EXPECT_NE(TrimmedScreen(run.console.screen()), "") << "the welcome screen clears it";
  EXPECT_TRUE(run.host.pauses_ms().empty());
}

// Counts the files opened through it.
class CountingFiles : public FileService {
 public:
  std::unique_ptr<OpenFile> Open(std::string_view name, FileAccess access,
                                 FileError& error) override {
    ++opens;
    // Each call is counted and then passed on unchanged, so the results are those of the real
    // files.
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
  // A found file gives -1 and anything else 0; only the first 79 characters of a name count, so
  // the 100-character name finds name79, and a zero byte ends the name.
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
    // A fresh Program over the counting service is built in each case, so opens are counted per
    // case.
    Program program(run.console, files);
    WriteFile("Corvan.Doc", "doc");
    WriteFile(name79, "long");
    std::filesystem::create_directory("Folder");
    // Starting at 7, which no case expects, shows that FileExists wrote the result every time.
    int16_t result = 7;
    FileExists(program, c.name, result);
    EXPECT_EQ(result, c.expected) << c.label;
    EXPECT_EQ(files.opens, c.opens) << c.label;
  }
}

}  // namespace
}  // namespace corvan
