// End-to-end tests of the documentation in a real terminal: the program
// runs in a pseudo-terminal read through libvterm, in a folder holding a
// 25-line documentation file. V pages it as 20 lines and the prompt, then
// the other 5 and the end message; P then B captures exactly the reset,
// Read.me, a form feed, the documentation and a form feed in one new file
// under printouts/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "temp_folder.h"
#include "terminal_session.h"
#include "test_files.h"

namespace corvan {
namespace {

using namespace e2e;

// A documentation file of lines "Line 01" to "Line 25", CR LF ended.
std::string TwentyFiveLines() {
  std::string text;
  for (int line = 1; line <= 25; ++line) {
    text += "Line " + std::string(line < 10 ? "0" : "") + std::to_string(line) + "\r\n";
  }
  return text;
}

// Row (0-based) of a shot as UTF-8 text, 80 characters.
std::string RowText(const ScreenShot& shot, int row) {
  std::string text;
  for (int column = 0; column < shot.columns; ++column) AppendUtf8(shot.Char(row, column), text);
  return text;
}

class DocsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteFile((folder_.path() / "Corvan.Doc").string(), TwentyFiveLines());
    testing::WriteFile((folder_.path() / "Read.me").string(), "Read me first.\r\n");
  }

  testing::TempFolder folder_;
};

TEST_F(DocsTest, ViewerPagesTwentyLinesThenTheRest) {
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path());
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));

  session.Type("v");
  ASSERT_TRUE(ShowsText(session, "Press any Key to View Next Page or ESC to Abort"));
  ScreenShot shot = session.Shot();
  for (int line = 1; line <= 20; ++line) {
    EXPECT_EQ(RowText(shot, line - 1).substr(0, 7),
              "Line " + std::string(line < 10 ? "0" : "") + std::to_string(line));
  }
  EXPECT_EQ(RowText(shot, 23).substr(16, 47), "Press any Key to View Next Page or ESC to Abort");
  EXPECT_FALSE(Contains(shot.Text(), "Line 21"));

  session.Type(" ");
  ASSERT_TRUE(ShowsText(session, "End of Summary Documentation - Press Any Key"));
  shot = session.Shot();
  for (int line = 21; line <= 25; ++line) {
    EXPECT_TRUE(Contains(shot.Text(), "Line " + std::to_string(line))) << shot.Text();
  }
  EXPECT_EQ(RowText(shot, 23).substr(15, 44), "End of Summary Documentation - Press Any Key");

  session.Type(" ");
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
}

TEST_F(DocsTest, PrintThenBCapturesTheExactBytes) {
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path(), "xterm-256color", {"CORVAN_PRINTER=dir:"});
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));

  session.Type("p");
  ASSERT_TRUE(ShowsText(session, "Align paper to the Top of Form"));
  session.Type("b");
  ASSERT_TRUE(ShowsText(session, "Printout of Documentation appears to be Successful!"));

  std::vector<std::filesystem::path> printouts;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path() / "printouts")) {
    printouts.push_back(entry.path());
  }
  ASSERT_EQ(printouts.size(), 1u);
  EXPECT_TRUE(printouts[0].filename().string().starts_with("LPT1-"));
  const std::string expected =
      "\x1by\r\n" + testing::ReadWholeFile("Read.me") + "\f\r\n" + TwentyFiveLines() + "\f\r\n";
  EXPECT_EQ(testing::ReadWholeFile(printouts[0].string()), expected);

  session.Type(" ");
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  QuitFromWelcome(session);
}

}  // namespace
}  // namespace corvan
