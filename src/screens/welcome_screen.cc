// The welcome screen's layout and menu.
#include "screens/welcome_screen.h"

#include <array>
#include <string>

#include "screens/segments.h"
#include "screens/version_notice.h"

namespace corvan {

// Draws the screen and reads the menu key.
NextStep WelcomeScreen(Program& program) {
  Console& console = program.console;
  const PublisherLines& publisher = program.publisher;
  // The row is drawn at column 23 like the name, street and city rows, so the number begins 17
  // characters in, at screen column 40.
  const std::string phone_row = "      Phone:     " + publisher.phone;
  // A segment is a row, a column, a colour number, the text and a flag; a column of kFollow starts
  // the text where the previous segment on that row ended, which is how each key letter gets a
  // colour of its own inside a sentence. The array size must equal the number of entries, 37 here:
  // fewer entries would leave default segments that are still drawn.
  const std::array<Segment, 37> segments = {{
      {1, 21, 2, "Welcome to Corvane - Marrowby", true},
      {3, 18, 7, kVersionLine1, true},
      {4, 18, 7, kVersionLine2, true},
      {5, 30, 7, kVersionLine3, true},
      {6, 4, 3, "   Corvane - Marrowby is shareware: you may try it free for 30 days.  If  ", true},
      {7, 4, 3, "   you keep using it after that, please register your copy with the author", true},
      {8, 4, 3, "   and receive the printed manual, updates and support by mail.       ", true},
      {9, 4, 3, "  To print a registration form right away, press '", false},
      {9, kFollow, 4, "R", false},
      {9, kFollow, 3, "'.  Press '", false},
      {9, kFollow, 6, "P", false},
      {9, kFollow, 3, "' to print ", true},
      {10, 4, 3, "  the Documentation to your printer.   Press '", false},
      {10, kFollow, 5, "V", false},
      {10, kFollow, 3, "' to view a summary of the", true},
      {11, 4, 3, "  documentation on your screen, or '", false},
      {11, kFollow, 2, "B", false},
      {11, kFollow, 3, "' to begin: ", true},
      {13, 4, 1, "  -------------------", false},
      {13, kFollow, 2, "        Corvane - Marrowby      ", false},
      {13, kFollow, 1, " -------------------", true},
      {15, 24, 4, "  Send your registration form to:", true},
      {17, 23, 6, publisher.name, true},
      {18, 23, 6, publisher.street, true},
      {19, 23, 6, publisher.city, true},
      {20, 23, 6, phone_row, true},
      {22, 8, 3, " If you have suggestions, please forward them to the address above. ", true},
      {23, 9, 1, "   Thank you for your time, and good luck with your investments.    ", true},
      {24, 5, 7, " Enter:  (", false},
      {24, kFollow, 4, " R", false},
      {24, kFollow, 7, "egistration Form, ", false},
      {24, kFollow, 6, " P", false},
      {24, kFollow, 7, "rint Docs, ", false},
      {24, kFollow, 5, " V", false},
      {24, kFollow, 7, "iew Docs, or ", false},
      {24, kFollow, 2, " B", false},
      {24, kFollow, 7, "egin CV-MBY )  ", false},
  }};

  // Clearing first means nothing from the previous screen survives in the gaps between segments.
  console.ClearScreen();
  DrawSegments(program, segments);

  // Q is accepted but has no case of its own: it falls to the default below, along with any other
  // first character the read returns.
  const std::string key = console.ReadMenuKey("PVRQB");
  switch (key[0]) {
    case 'R':
      return NextStep::RegistrationFormPrint;
    case 'V':
      return NextStep::DocViewer;
    case 'P':
      return NextStep::DocPrint;
    case 'B':
      // Begin goes to the title screen rather than straight to the main module; the title screen
      // returns Launch after its key.
      return NextStep::TitleScreen;
    default:
      return NextStep::ExitScreen;  // Q or Esc
  }
}

}  // namespace corvan
