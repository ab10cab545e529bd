// The exit screen: against a picture of the expected screen, its effect for
// each seconds digit and screen mode, and its keys.
#include "screens/exit_screen.h"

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

// The exit screen at 15:04:09 when the main module hands back a session
// begun at 09:30:00, in the text mode.
constexpr char kExitCharacters[] = R"(
                                  Bye for Now !                                 
╔══════════════════════════════════════════════════════════════════════════════╗
║                Corvane - Marrowby   Version 5.6   (Shareware)                ║
║                Personal Investment Record Keeping & Reporting                ║
║                            Try it before you buy!                            ║
║   Thank you for trying Corvane - Marrowby!  If you would like to register it ║
║   and get the printed manual, print a registration form using 'P' from your  ║
║   keyboard.                                                                  ║
║                                                                              ║
║                           Send your Registration to:                         ║
║                            Example Shareware Press                           ║
║                          1200 Sample Avenue, Suite 5                         ║
║                               Anytown, XX 00000                              ║
║                             Phone: (555) 555-0142                            ║
║                                                                              ║
║      If you have suggestions, please forward them to the address above.      ║
║        Thank you for your time, and good luck with your investments.         ║
║                                                                              ║
║           Enter Your Choice: ( Print Form,  Begin Again, or Quit )           ║
║                                                                              ║
║                        The Current Time is: 3:04:09 PM                       ║
║                     You Began This Session at: 9:30:00 AM                    ║
║                   Time spent in CV-MBY (HH:MM:SS): 05:34:09                  ║
╚══════════════════════════════════════════════════════════════════════════════╝
                                                                                
)";

// Colours of the same screen, one hex digit per cell. The frame is colour 1. In the choice row,
// each of P, B and Q is drawn with the blank before it in its own colour (A, D, C), and the P
// quoted in the notice is also in A.
constexpr char kExitColours[] = R"(
..................................777.777.777.7.................................
11111111111111111111111111111111111111111111111111111111111111111111111111111111
111111111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF111111111111111
111111111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF111111111111111
111111111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF111111111111111
11BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB1
11BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBABBBBBBBBBBBBB1
11BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB1
11FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF1
1111111111111111111111CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC1111111111111111111111
1111111111111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE1111111111111111111111
1111111111111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE1111111111111111111111
1111111111111111111111EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE1111111111111111111111
111111EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE111111
111111BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB111111
111111BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB111111
111111BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB111111
111111BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB111111
1111111111FFFFFFFFFFFFFFFFFFFFFFAAFFFFFFFFFFFDDFFFFFFFFFFFFFFCCFFFFFFF1111111111
1111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF1111111111
111111111111111111111111.777.7777777.7777.777.7777777.77.11111111111111111111111
111111111111111111111.777.77777.7777.7777777.777.7777777.77.11111111111111111111
1111111111111111111.7777.77777.77.777777.77777777777.77777777.111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
................................................................................
)";

// A session handed back with a start of 09:30:00, at 15:04:09, in text mode. The elapsed row reads
// 15:04:09 − 09:30:00 = 05:34:09. With no keys typed, ExitScreen throws KeysExhausted at its first
// wait for a key, which leaves the finished screen to compare.
TEST(ExitScreenTest, DrawsTheExpectedScreen) {
  Session session(kHandBack, kAfternoon);
  // PrepareRun must route a hand-back to the exit screen, or the rest would test the wrong state.
  ASSERT_EQ(session.first, NextStep::ExitScreen);
  EXPECT_THROW(ExitScreen(session.program), KeysExhausted);
  const Screen& screen = session.console.screen();
  // The + 1 skips the newline that opens each raw-string picture.
  EXPECT_EQ(ScreenCharacters(screen), std::string(kExitCharacters + 1));
  EXPECT_EQ(ScreenAttributes(screen), std::string(kExitColours + 1));
  // Text mode draws its frame with characters, so no rectangle call is expected.
  EXPECT_TRUE(session.rects.empty());
}

// In mode 9 the last digit of the seconds picks the effect. Digits 0 to 3 give the tunnel (47
// rectangles, no pauses), and 4 to 9 give the split boxes (108 rectangles with 54 pauses). Mode 0
// gives the text frame with neither, for digits from both ranges. The listed seconds vary the tens
// too, to show only the last digit counts.
TEST(ExitScreenTest, EffectFollowsTheModeAndTheSecondsDigit) {
  struct Case {
    int16_t mode;
    int second;
    ExitEffect effect;
    size_t rects;
    size_t pauses;
  };
  std::vector<Case> cases;
  for (int second : {0, 1, 2, 3, 10, 23, 33, 40, 51, 53}) {
    cases.push_back({9, second, ExitEffect::Tunnel, 47, 0});
  }
  for (int second : {4, 5, 6, 7, 8, 9, 14, 29, 36, 47, 58, 59}) {
    cases.push_back({9, second, ExitEffect::SplitBoxes, 108, 54});
  }
  for (int second : {0, 4, 9}) cases.push_back({0, second, ExitEffect::TextFrame, 0, 0});
  for (const Case& c : cases) {
    Session session(kHandBack, ClockReading{2024, 3, 15, 10, 0, c.second}, "", c.mode);
    char time[9];
    // ChooseExitEffect reads the clock text, e.g. "10:00:07" for second 7; the buffer holds its 8
    // characters and the terminating null.
    std::snprintf(time, sizeof time, "10:00:%02d", c.second);
    EXPECT_EQ(ChooseExitEffect(c.mode, time), c.effect) << time;
    // With no keys typed the screen throws only after drawing, so the counts below cover the whole
    // effect.
    EXPECT_THROW(ExitScreen(session.program), KeysExhausted);
    EXPECT_EQ(session.rects.size(), c.rects) << "mode " << c.mode << " at " << time;
    EXPECT_EQ(session.host.pauses_ms().size(), c.pauses) << "mode " << c.mode << " at " << time;
    // Character 201 is the top-left corner of the double frame in code page 437, drawn only in
    // text mode.
    EXPECT_EQ(session.console.screen().At(2, 1).ch == 201, c.mode == 0) << time;
    // Whatever the effect, the time row and the choice row are written over it at fixed columns.
    EXPECT_EQ(session.Row(21).substr(24, 21), " The Current Time is:") << time;
    EXPECT_EQ(session.Row(19).substr(10, 22), "  Enter Your Choice: (") << time;
  }
}

// P and B pick the printed form and the main module in either case, and Q, q and Escape end the
// program. The last case shows keys outside the menu, NUL included, being skipped until the b.
TEST(ExitScreenTest, KeysChooseTheNextStep) {
  struct Case {
    std::string keys;
    NextStep step;
  };
  const std::vector<Case> cases = {
      {"P", NextStep::RegistrationFormPrint},
      {"p", NextStep::RegistrationFormPrint},
      {"B", NextStep::Launch},
      {"b", NextStep::Launch},
      {"Q", NextStep::EndProgram},
      {"q", NextStep::EndProgram},
      {"\x1b", NextStep::EndProgram},
      {std::string("xrv\r\0 ", 6) + "b", NextStep::Launch},
  };
  for (const Case& c : cases) {
    Session session(kHandBack, kAfternoon, c.keys);
    EXPECT_EQ(ExitScreen(session.program), c.step) << c.keys;
    // Every typed key is consumed, the accepted one included, so none carry into the next step.
    EXPECT_EQ(session.host.keys_left(), 0u) << c.keys;
    // A default Screen's characters are a blank screen. Only ending the program clears it; the
    // other steps leave the exit screen up.
    const bool cleared = ScreenCharacters(session.console.screen()) == ScreenCharacters(Screen());
    EXPECT_EQ(cleared, c.step == NextStep::EndProgram) << c.keys;
  }
}

}  // namespace
}  // namespace corvan
