// The two print jobs: the documentation print (Read.me, then the
// documentation file, each followed by a form feed, and a line telling how
// it went) and the fill-in registration form.
#pragma once

#include "launcher/next_step.h"
#include "launcher/program.h"

namespace corvan {

// The fee line of the registration form, after its 26 leading blanks.
inline constexpr char kRegistrationFeeText[] = "Registration Fee: $42.95 (US)";

// What each job prints, as the printer's record of its jobs names it.
inline constexpr char kDocumentationJobName[] = "the documentation";
inline constexpr char kRegistrationFormJobName[] = "the registration form";

// Asks to align the paper, prints the documentation on B and reports the
// outcome; always returns WelcomeScreen.
NextStep DocPrint(Program& program);

// Prints the registration form; returns ExitScreen when the main module
// handed back, else TitleScreen, or WelcomeScreen when the printer wait
// gives up.
NextStep RegistrationFormPrint(Program& program);

}  // namespace corvan
