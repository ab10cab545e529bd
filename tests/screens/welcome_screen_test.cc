// The welcome screen: its whole layout and colours against the expected
// screen written out below, its menu keys, and what it leaves behind.
#include "screens/welcome_screen.h"

#include <string>
#include <vector>

#include "console/screen_text.h"
#include "gtest/gtest.h"
#include "host/system/posix_files.h"
#include "host/testing/headless_host.h"
#include "launcher/start_up.h"
#include "temp_folder.h"

namespace corvan {
namespace {

using corvan::testing::TempFolder;

// The screen's characters, then its colours: '.' is an untouched cell, a
// hex digit the colour of the text in that cell (default colour slots).
constexpr char kExpectedCharacters[] = R"(
                    Welcome to Corvane - Marrowby                               
                                                                                
                 Corvane - Marrowby   Version 5.6   (Shareware)                 
                 Personal Investment Record Keeping & Reporting                 
                             Try it before you buy!                             
      Corvane - Marrowby is shareware: you may try it free for 30 days.  If     
      you keep using it after that, please register your copy with the author   
      and receive the printed manual, updates and support by mail.              
     To print a registration form right away, press 'R'.  Press 'P' to print    
     the Documentation to your printer.   Press 'V' to view a summary of the    
     documentation on your screen, or 'B' to begin:                             
                                                                                
     -------------------        Corvane - Marrowby       -------------------    
                                                                                
                         Send your registration form to:                        
                                                                                
                             Example Shareware Press                            
                           1200 Sample Avenue, Suite 5                          
                                Anytown, XX 00000                               
                            Phone:     (555) 555-0142                           
                                                                                
        If you have suggestions, please forward them to the address above.      
           Thank you for your time, and good luck with your investments.        
     Enter:  ( Registration Form,  Print Docs,  View Docs, or  Begin CV-MBY )   
                                                                                
)";

// Colours with the default slots, where slots 1 to 7 show as 9 to F. The banner and each B are in
// slot 2, and the notice is in slot 3. R, V and P are in slots 4, 5 and 6, both where the notice
// quotes them and, each with the blank before it, in the menu row, whose other text is slot 7. The
// dashes row is slot 1 around a slot-2 name, and the address block is slots 4 and 6.
constexpr char kExpectedColours[] = R"(
....................AAAAAAAAAAAAAAAAAAAAAAAAAAAAA...............................
................................................................................
.................FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.................
.................FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.................
.............................FFFFFFFFFFFFFFFFFFFFFF.............................
...BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB...
...BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB...
...BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.......
...BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBCBBBBBBBBBBBEBBBBBBBBBBB...
...BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBDBBBBBBBBBBBBBBBBBBBBBBBBBB....
...BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBABBBBBBBBBBBB............................
................................................................................
...999999999999999999999AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA99999999999999999999....
................................................................................
.......................CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC........................
................................................................................
......................EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE......................
......................EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE......................
......................EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE......................
......................EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE...........................
................................................................................
.......BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.....
........99999999999999999999999999999999999999999999999999999999999999999999....
....FFFFFFFFFFCCFFFFFFFFFFFFFFFFFFEEFFFFFFFFFFFDDFFFFFFFFFFFFFAAFFFFFFFFFFFFFFF.
................................................................................
)";

// A first start in a fresh folder, with keys typed in advance.
struct WelcomeRun {
  // Members are built in declaration order, so the host exists before the console takes it, and
  // files and console exist before the program does. Keys are queued before PrepareRun, and its
  // failure text is not checked.
  explicit WelcomeRun(std::string_view keys) : console(host), program(console, files) {
    host.Type(keys);
    std::string failure;
    PrepareRun(program, failure);
  }
  TempFolder folder;
  HeadlessHost host;
  PosixFiles files;
  Console console;
  Program program;
};

// With no keys typed, WelcomeScreen draws the whole screen and then throws at its first wait. The
// cursor is left at row 24, column 80.
TEST(WelcomeScreenTest, DrawsTheExpectedScreen) {
  WelcomeRun run("");
  // KeysExhausted ends the wait for a key once the typed keys run out, so the test can look at
  // what was drawn.
  EXPECT_THROW(WelcomeScreen(run.program), KeysExhausted);
  const Screen& screen = run.console.screen();
  // Both pictures skip their first character, the newline that opens the raw string.
  EXPECT_EQ(ScreenCharacters(screen), std::string(kExpectedCharacters + 1));
  EXPECT_EQ(ScreenAttributes(screen), std::string(kExpectedColours + 1));
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 80);
  EXPECT_EQ(run.console.colour(), 15) << "leaves the colour of slot 7 behind";
}

// Upper and lower case pick the same step. Q, q and Escape go to the exit screen rather than
// ending the program.
TEST(WelcomeScreenTest, EachMenuKeyNamesItsStep) {
  struct Case {
    std::string keys;
    NextStep step;
  };
  const std::vector<Case> cases = {
      {"R", NextStep::RegistrationFormPrint},
      {"r", NextStep::RegistrationFormPrint},
      {"V", NextStep::DocViewer},
      {"v", NextStep::DocViewer},
      {"P", NextStep::DocPrint},
      {"p", NextStep::DocPrint},
      {"B", NextStep::TitleScreen},
      {"b", NextStep::TitleScreen},
      {"Q", NextStep::ExitScreen},
      {"q", NextStep::ExitScreen},
      {"\x1b", NextStep::ExitScreen},
      // Keys outside the menu are dropped until an accepted one comes.
      {std::string("x\r1\0 E", 6) + "v", NextStep::DocViewer},
  };
  for (const Case& c : cases) {
    WelcomeRun run(c.keys);
    EXPECT_EQ(WelcomeScreen(run.program), c.step) << c.keys;
    // Every key is taken, both the dropped ones and the accepted one, so nothing carries over to
    // the next step.
    EXPECT_EQ(run.host.keys_left(), 0u);
  }
}

// Keys outside the menu cause no redraw that changes the display, and the screen still matches the
// picture when the keys run out.
TEST(WelcomeScreenTest, IgnoredKeysLeaveTheScreenAsDrawn) {
  WelcomeRun run("xyz\r");
  EXPECT_THROW(WelcomeScreen(run.program), KeysExhausted);
  EXPECT_EQ(run.host.changed_presents(), 1) << "only the first drawing reaches the display";
  EXPECT_EQ(ScreenCharacters(run.console.screen()), std::string(kExpectedCharacters + 1));
}

// The first call takes V and returns. Text is then written on row 12, which is blank in the
// picture, so the second call's screen can match only if it clears before drawing.
TEST(WelcomeScreenTest, ComingBackRedrawsFromAClearedScreen) {
  WelcomeRun run("V");
  WelcomeScreen(run.program);
  run.console.Locate(12, 1);
  run.console.PrintText("left over from the previous screen");
  EXPECT_THROW(WelcomeScreen(run.program), KeysExhausted);
  EXPECT_EQ(ScreenCharacters(run.console.screen()), std::string(kExpectedCharacters + 1));
  // Colours must match too, so the left-over text's colour is cleared along with its characters.
  EXPECT_EQ(ScreenAttributes(run.console.screen()), std::string(kExpectedColours + 1));
}

// Slots are changed after start-up and before drawing, so the screen reads them when it draws.
// Slot n is colour_slots[n-1], e.g. slot 4 is 14.
TEST(WelcomeScreenTest, TextTakesItsColoursFromTheSlots) {
  WelcomeRun run("");
  run.program.colour_slots = {4, 2, 3, 14, 12, 11, 15};
  EXPECT_THROW(WelcomeScreen(run.program), KeysExhausted);
  const Screen& screen = run.console.screen();
  struct Place {
    int row, column, colour;
  };
  // The banner (slot 2), the notice (3), the menu letters R (4), V (5),
  // P (6) and B (2) in the notice and the menu row, the dashes (1).
  for (const Place& place : std::vector<Place>{{1, 21, 2},
                                               {6, 4, 3},
                                               {9, 54, 14},
                                               {24, 16, 14},
                                               {10, 50, 12},
                                               {24, 49, 12},
                                               {9, 66, 11},
                                               {24, 36, 11},
                                               {11, 40, 2},
                                               {24, 64, 2},
                                               {13, 6, 4},
                                               {24, 5, 15}}) {
    // The last place is the menu row's plain text, in slot 7 (15).
    EXPECT_EQ(screen.At(place.row, place.column).attribute, place.colour)
        << "row " << place.row << " column " << place.column;
  }
}

}  // namespace
}  // namespace corvan
