// The title screen: against a picture of the expected screen, its file row
// for names with and without blanks, the key that starts the main module,
// and its tunnel in a graphics mode with the rows written over it.
#include "screens/title_screen.h"

#include <string>
#include <vector>

#include "console/screen_text.h"
#include "gtest/gtest.h"
#include "session_run.h"

namespace corvan {
namespace {

using corvan::testing::kAfternoon;
using corvan::testing::kHandBack;
using corvan::testing::kUserStart;
using corvan::testing::Session;

// The title screen of a first start on 03-15-2024 with the default record.
constexpr char kTitleCharacters[] = R"(
                                                                                
                                     Corvane                                    
                                    Marrowby                                    
                                                                                
              ╔══════════════════════════════════════════════════╗              
              ║                                                  ║              
              ║                Personal Investment               ║              
              ║                  Record  Keeping                 ║              
              ║              And Reporting Software              ║              
              ║                                                  ║              
              ║            by Example Shareware Press            ║              
              ║                                                  ║              
              ║                                                  ║              
              ║              Press any Key to Begin              ║              
              ║                                                  ║              
              ║                                                  ║              
              ║           Last Date PGM Run:03-15-2024           ║              
              ║           Active File is:   SAMPLE.DAT           ║              
              ║                                                  ║              
              ╚══════════════════════════════════════════════════╝              
                                                                                
                                                                                
                                                                                
                                                                                
                                                                                
)";

// Colours of that screen. The name is in A, and the 52-cell frame from column 15 to 66 is in
// colour 1. The 28-column text fields from 27 to 54 are in E and C, 9 for the key prompt, D for
// the date row and F for the file row.
constexpr char kTitleColours[] = R"(
................................................................................
..........................AAAAAAAAAAAAAAAAAAAAAAAAAAAA..........................
..........................AAAAAAAAAAAAAAAAAAAAAAAAAAAA..........................
................................................................................
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEE111111111111..............
..............111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEE111111111111..............
..............111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEE111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............111111111111CCCCCCCCCCCCCCCCCCCCCCCCCCCC111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111119999999999999999999999999999111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............111111111111DDDDDDDDDDDDDDDDDDDDDDDDDDDD111111111111..............
..............111111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFF111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

// A first start (kUserStart) would go to the welcome screen, but here the title screen is called
// directly. With no keys typed it throws at its wait for a key, after drawing the default record's
// file and the clock's date with the cursor hidden.
TEST(TitleScreenTest, DrawsTheExpectedScreen) {
  Session session(kUserStart, kAfternoon);
  ASSERT_EQ(session.first, NextStep::WelcomeScreen);
  EXPECT_THROW(TitleScreen(session.program), KeysExhausted);
  const Screen& screen = session.console.screen();
  EXPECT_EQ(ScreenCharacters(screen), std::string(kTitleCharacters + 1));
  EXPECT_EQ(ScreenAttributes(screen), std::string(kTitleColours + 1));
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_TRUE(session.rects.empty());
}

// The name follows the 15-character label and ends at column 54. "SAMPLE.DAT" (10 characters)
// leaves 3 blanks after the label, and a 12-character name leaves 1. Blanks, tabs, NUL and other
// control characters are trimmed, so a name made only of those shows an empty field.
TEST(TitleScreenTest, FileRowRightAlignsTheTrimmedNameToColumn54) {
  struct Case {
    const char* name;
    std::string active_file;
    std::string row;     // columns 27-54 of row 18
    // This matches active_file except in the two cases where blanks come before text; there
    // TitleScreen rewrites the stored name.
    std::string stored;  // activeFile afterwards
  };
  const std::vector<Case> cases = {
      {"trailing blanks", "SAMPLE.DAT  ", "Active File is:   SAMPLE.DAT", "SAMPLE.DAT  "},
      {"leading blanks", "  SAMPLE.DAT", "Active File is:   SAMPLE.DAT", "SAMPLE.DATAT"},
      {"no blanks", "ABCDEFGHIJKL", "Active File is: ABCDEFGHIJKL", "ABCDEFGHIJKL"},
      {"blank inside", " MY FILE.DAT", "Active File is:  MY FILE.DAT", "MY FILE.DATT"},
      {"all spaces", "            ", "Active File is:             ", "            "},
      {"control characters", std::string("\t\0\t  \x1f      ", 12),
       "Active File is:             ", std::string("\t\0\t  \x1f      ", 12)},
  };
  for (const Case& c : cases) {
    // One key is typed so TitleScreen returns instead of throwing.
    Session session(kUserStart, kAfternoon, "x");
    // This is set after start-up, so the row shows this name instead of the default record's.
    session.program.control.activeFile = c.active_file;
    EXPECT_EQ(TitleScreen(session.program), NextStep::Launch) << c.name;
    EXPECT_EQ(session.Row(18).substr(26, 28), c.row) << c.name;
    // Columns 55 to 80 hold 11 blanks, the frame's right edge (code-page-437 0xBA) at column 66,
    // then 14 blanks outside the frame.
    EXPECT_EQ(session.Row(18).substr(54), std::string(11, ' ') + "\xba" + std::string(14, ' '))
        << c.name << ": nothing beyond column 54 but the frame";
    EXPECT_EQ(session.program.control.activeFile, c.stored) << c.name;
    // The date row comes from the clock and must not shift with the file row.
    EXPECT_EQ(session.Row(17).substr(26, 28), "Last Date PGM Run:03-15-2024") << c.name;
  }
}

// Any key leads to the main module, including Escape, NUL, q and Enter, which other screens treat
// as menu keys or ignore.
TEST(TitleScreenTest, AnyKeyStartsTheMainModule) {
  for (const std::string& keys :
       std::vector<std::string>{"x", "\x1b", std::string(1, '\0'), "q", "\r"}) {
    Session session(kUserStart, kAfternoon, keys);
    EXPECT_EQ(TitleScreen(session.program), NextStep::Launch);
    EXPECT_EQ(session.host.keys_left(), 0u) << "the key is taken";
    // The key must leave both the host and the console's own queue, so it can't reach the next
    // screen.
    EXPECT_TRUE(session.console.keys().empty());
  }
}

// In mode 9 the tunnel is drawn as 64 rectangles, then the text rows are printed into the same
// picture, so cells written over a rectangle replace its pixels.
TEST(TitleScreenTest, GraphicsModeDrawsTheTunnelAndWritesTheRowsOverIt) {
  Session session(kUserStart, kAfternoon, "x", 9);
  EXPECT_EQ(TitleScreen(session.program), NextStep::Launch);
  // ASSERT stops the test before back() is read on a short list.
  ASSERT_EQ(session.rects.size(), 64u);
  EXPECT_EQ(session.rects.back(), (RectCall{189, 63, 450, 266, 12}));
  EXPECT_EQ(session.Row(14).substr(26, 28), "   Press any Key to Begin   ");
  const Screen& screen = session.console.screen();
  // Rectangle 20 runs along y 20, inside text row 2: the cells written there
  // (columns 27-54, x 208-439) blank its pixels, the rest of it stays.
  EXPECT_EQ(screen.Pixel(300, 20), 0);
  // A point on rectangle 20 left of the written cells keeps its colour 11, and the pixel at (0, 0)
  // keeps colour 9.
  EXPECT_EQ(screen.Pixel(100, 20), 11);
  EXPECT_EQ(screen.Pixel(0, 0), 9);
  EXPECT_EQ(screen.At(5, 15), Cell{}) << "no text frame in a graphics mode";
}

}  // namespace
}  // namespace corvan
