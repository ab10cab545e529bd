// The print jobs: the documentation print's prompt, keys, exact byte stream
// and outcome line, and the registration form's exact byte stream and the
// screen it names next; both give up when the printer never gets ready.
#include "docs/print_jobs.h"

#include <filesystem>
#include <string>
#include <vector>

#include "docs/doc_viewer.h"
#include "docs_run.h"
#include "gtest/gtest.h"

namespace corvan {
namespace {

using corvan::testing::DocsRun;
using corvan::testing::ScreenRow;
using corvan::testing::TrimmedScreen;
using corvan::testing::WriteFile;

// Both texts already end in CR LF, and DocStream copies them unchanged, so the expected stream
// holds exactly these bytes between its control bytes.
constexpr char kReadMe[] = "Read me first.\r\n";
constexpr char kDoc[] = "How to use it.\r\nPage two.\r\n";

// The raw string opens with a newline that the comparisons skip with kPromptScreen + 1; the nine
// blank lines after it put "Align paper" on row 10, and with rows and columns counted from 1, its
// 25 leading spaces make column 26 the 'A'.
constexpr char kPromptScreen[] = R"(









                         Align paper to the Top of Form

                            Multiple Pages will Print

    Press 'B' to Begin or 'Esc' or 'Q' to Quit without printing Documentation.
)";

// This is the prompt screen plus the outcome line on row 16, whose 14 leading spaces put its first
// letter in column 15.
constexpr char kSuccessScreen[] = R"(









                         Align paper to the Top of Form

                            Multiple Pages will Print

    Press 'B' to Begin or 'Esc' or 'Q' to Quit without printing Documentation.

              Printout of Documentation appears to be Successful!
)";

// The bytes a documentation print sends for these two files.
std::string DocStream(const std::string& read_me, const std::string& doc) {
  // Each file is followed by a form feed and CR LF even when the file adds nothing, so
  // DocStream("", "") is still 4 + 3 + 3 = 10 bytes; with kReadMe (16 bytes) and kDoc (27 bytes)
  // the whole stream is 53 bytes.
  return "\x1by\r\n" + read_me + "\f\r\n" + doc + "\f\r\n";
}

// With no keys queued, DocPrint throws KeysExhausted at its first key read, so the screen and
// printer are checked as they stand at the prompt: fully drawn, and no byte sent yet.
TEST(DocPrintTest, AsksToAlignThePaper) {
  DocsRun run;
  EXPECT_THROW(DocPrint(run.program), KeysExhausted);
  EXPECT_EQ(TrimmedScreen(run.console.screen()), std::string(kPromptScreen + 1));
  const Screen& screen = run.console.screen();
  // Each check lands on the first character of a piece of text: the 'A' on row 10, the 'M' on row
  // 12, and on row 14 the B, the E of Esc and the Q, plus the quote right after Q, which is back
  // in Slot(3).
  EXPECT_EQ(screen.At(10, 26).attribute, run.program.Slot(2));
  EXPECT_EQ(screen.At(12, 29).attribute, run.program.Slot(7));
  EXPECT_EQ(screen.At(14, 12).attribute, run.program.Slot(2)) << "B";
  EXPECT_EQ(screen.At(14, 28).attribute, run.program.Slot(4)) << "Esc";
  EXPECT_EQ(screen.At(14, 37).attribute, run.program.Slot(4)) << "Q";
  EXPECT_EQ(screen.At(14, 38).attribute, run.program.Slot(3));
  EXPECT_EQ(run.printer.bytes(), "");
}

// The 'x' and the lone CR are passed over, lowercase b starts the print, and the space answers the
// key wait after the outcome; keys_left of 0 shows all four keys were read.
TEST(DocPrintTest, PrintsBothFilesWithTheirControlBytes) {
  DocsRun run("x\rb ");  // ignored keys, then b, then the key after the outcome
  WriteFile("Read.me", kReadMe);
  WriteFile("Corvan.Doc", kDoc);
  EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  // A single entry in jobs() means both files and their control bytes go out as one printer job,
  // and jobs_ended shows that job was closed once.
  EXPECT_EQ(run.printer.jobs(), std::vector<std::string>{DocStream(kReadMe, kDoc)});
  EXPECT_EQ(run.printer.jobs_ended(), 1);
  EXPECT_EQ(TrimmedScreen(run.console.screen()), std::string(kSuccessScreen + 1));
  EXPECT_EQ(run.console.screen().At(16, 15).attribute, run.program.Slot(3));
  EXPECT_EQ(run.host.keys_left(), 0u);
}

TEST(DocPrintTest, QuittingPrintsNothing) {
  // Q, lowercase q and Esc each leave without sending a byte, yet jobs_ended is still 1, so the
  // quit path also ends a printer job.
  for (const std::string keys : {"Q", "q", "\x1b"}) {
    DocsRun run(keys);
    WriteFile("Read.me", kReadMe);
    WriteFile("Corvan.Doc", kDoc);
    // Quitting names the same next step as a finished print.
    EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
    EXPECT_EQ(run.printer.bytes(), "") << keys;
    EXPECT_EQ(run.printer.jobs_ended(), 1) << keys;
  }
}

// Only the documentation file and the printer status decide the message and its colour, and a
// missing Read.me just leaves its part of the stream empty. A bad printer status wins even when
// the documentation is missing; it still lets the header and both form feeds through but no file
// content.
TEST(DocPrintTest, TheDocumentationFileAloneChoosesTheOutcome) {
  struct Case {
    std::string label;
    bool read_me, doc;
    uint8_t printer_status;
    std::string message;
    int slot;
    std::string bytes;
  };
  const std::string success = "Printout of Documentation appears to be Successful!";
  const std::string file_error = "Error With Documentation File - Please Ck Corvan.Doc";
  const std::string printer_error = "Error With Printer - Please Check it and try again!";
  const std::vector<Case> cases = {
      {"both present", true, true, 0, success, 3, DocStream(kReadMe, kDoc)},
      {"Read.me missing", false, true, 0, success, 3, DocStream("", kDoc)},
      {"documentation missing", true, false, 0, file_error, 4, DocStream(kReadMe, "")},
      {"both missing", false, false, 0, file_error, 4, DocStream("", "")},
      {"out of paper", true, true, kPrinterOutOfPaper, printer_error, 4, DocStream("", "")},
      {"printer error", true, false, kPrinterIoError, printer_error, 4, DocStream("", "")},
  };
  for (const Case& c : cases) {
    // Uppercase B starts the print, and the space answers the key wait after the outcome line.
    DocsRun run("B ");
    if (c.read_me) WriteFile("Read.me", kReadMe);
    if (c.doc) WriteFile("Corvan.Doc", kDoc);
    // Status 0 is a good printer; the two named statuses make every file copy fail without sending
    // file bytes.
    run.printer.SetStatus(c.printer_status);
    EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen) << c.label;
    // The message starts after 14 spaces on row 16, where the success screen puts it, so column 15
    // below is its first letter.
    EXPECT_EQ(ScreenRow(run.console.screen(), 16), std::string(14, ' ') + c.message) << c.label;
    EXPECT_EQ(run.console.screen().At(16, 15).attribute, run.program.Slot(c.slot)) << c.label;
    EXPECT_EQ(run.printer.bytes(), c.bytes) << c.label;
  }
}

TEST(DocPrintTest, ADocumentationCopyThatFailsIsNeverCalledASuccess) {
  // DocStream(kReadMe, "") is 26 bytes, and dropping its last form feed and CR LF leaves 23, the
  // offset where the documentation bytes begin; whole is 53.
  const size_t before_doc = DocStream(kReadMe, "").size() - 3;  // up to the documentation
  const size_t whole = DocStream(kReadMe, kDoc).size();
  // Lost inside the documentation; lost on the very last byte of the job
  // (the line end after the final form feed).
  for (const size_t kept : {before_doc + 5, whole - 1}) {
    DocsRun run("B ");
    WriteFile("Read.me", kReadMe);
    WriteFile("Corvan.Doc", kDoc);
    // The printer takes kept bytes and then fails. At 28 the cut falls five bytes into the
    // documentation, and at 52 only the final line feed is lost; either loss must turn the outcome
    // into the printer error.
    run.printer.FailAfterBytes(kept);
    // The returned step is not checked here; only row 16 is.
    DocPrint(run.program);
    EXPECT_EQ(ScreenRow(run.console.screen(), 16),
              "              Error With Printer - Please Check it and try again!")
        << "bytes kept: " << kept;
  }
}

// The screen must already have been presented with the "now printing" line when the first file
// byte reaches the printer.
TEST(DocPrintTest, TheNowPrintingLineIsShownBeforeTheBytesGo) {
  // A printer that notes what the terminal showed when the first file byte came.
  struct WatchingPrinter : RecordingPrinter {
    // Holds the host so it can read the host's count of changed presents at the moment of the
    // first Send.
    explicit WatchingPrinter(HeadlessHost& host) : host(host) {}
    bool Send(std::string_view bytes) override {
      // presents_before_bytes starts at -1 and is set only on the first Send; later sends pass
      // straight to the recording printer.
      if (presents_before_bytes < 0) presents_before_bytes = host.changed_presents();
      return RecordingPrinter::Send(bytes);
    }
    HeadlessHost& host;
    int presents_before_bytes = -1;
  };
  DocsRun run("B ");
  WriteFile("Corvan.Doc", kDoc);
  WatchingPrinter printer(run.host);
  // The job sends to the watching printer through program.printer, so run.printer receives nothing
  // in this test.
  run.program.printer = &printer;
  DocPrint(run.program);
  // The prompt screen, then the screen with the line: two changed frames.
  EXPECT_EQ(printer.presents_before_bytes, 2);
}

// Corvan.Doc and corvan.doc differ only in case. The print must carry Corvan.Doc's text and none
// of corvan.doc's, and the viewer's row 1 must show that same file, so both look the name up the
// same way.
TEST(DocPrintTest, TheViewerAndThePrintTakeTheSameOfTwoSpellings) {
  DocsRun run("B ");
  WriteFile("Corvan.Doc", "The one spelt Corvan.Doc\r\n");
  WriteFile("corvan.doc", "The one spelt corvan.doc\r\n");
  DocPrint(run.program);
  // The viewer gets its own DocsRun with a single key, and the two files are written again before
  // it opens them.
  DocsRun viewer(" ");
  WriteFile("Corvan.Doc", "The one spelt Corvan.Doc\r\n");
  WriteFile("corvan.doc", "The one spelt corvan.doc\r\n");
  DocViewer(viewer.program);
  EXPECT_TRUE(run.printer.bytes().find("The one spelt Corvan.Doc") != std::string::npos);
  EXPECT_TRUE(run.printer.bytes().find("spelt corvan.doc") == std::string::npos);
  EXPECT_EQ(ScreenRow(viewer.console.screen(), 1), "The one spelt Corvan.Doc");
}

// Two full runs on one program, each taking a B and a space, must give two identical jobs, so one
// print leaves nothing behind that changes the next.
TEST(DocPrintTest, PrintingTwicePrintsEverythingTwice) {
  DocsRun run("B B ");
  WriteFile("Read.me", kReadMe);
  WriteFile("Corvan.Doc", kDoc);
  DocPrint(run.program);
  DocPrint(run.program);
  EXPECT_EQ(run.printer.jobs(), std::vector<std::string>(2, DocStream(kReadMe, kDoc)));
}

// The registration form exactly as the printer must receive it, with the
// publisher lines start-up sets.
std::string ExpectedForm() {
  // Every form line ends in CR LF; lines that need extra spacing carry one or two bare line feeds
  // just before it, and the length check below strips them.
  const std::string lf = "\n", end = "\r\n";
  const std::string underscores =
      "        __________________________________________________________________";
  std::string form;
  // The form opens with the same two control bytes as the documentation print.
  form += "\x1by" + lf + end;
  form += "                                Registration FORM" + lf + end;
  form += "                    Corvane - Marrowby  Version 5.6" + lf + lf + end;
  form += "                          Registration Fee: $42.95 (US)" + lf + lf + end;
  form += "        Name: ______________________________________________ Zip:_________" + lf + end;
  form += "        Address:_________________________ City: ________________ St:______" + lf + end;
  form += "        Computer System: _______________ Hard Disk (Y/N):__ Color (Y/N):__" + lf + end;
  form += "        Graphics Capability: EGA:___ VGA:___ CGA:___ None:___ LCD (Y/N):__" + lf + end;
  form += "        Comments & Suggestions: __________________________________________" + lf + end;
  // Twelve underscore lines follow the comments prompt.
  for (int i = 0; i < 12; ++i) form += underscores + lf + end;
  form += "        Where did you hear about CVMBY: __________________________________" + lf + end;
  form += "        Full Package:__ $42.95    Without Current Pricing Module:__ $35.95" + lf + end;
  form += "        Make Your Check Payable To:             Example Shareware Press      " + end;
  // The padding brings this line to 46 + 27 + 4 = 77 characters and the next to 51 + 17 + 9 = 77,
  // the longest length the check below expects.
  form += std::string(46, ' ') + "1200 Sample Avenue, Suite 5" + std::string(4, ' ') + end;
  form += std::string(51, ' ') + "Anytown, XX 00000" + std::string(9, ' ') + lf + end;
  form += "                           Phone Number: (555) 555-0142" + lf + end;
  form += "        Disk Size & Capacity:5 1/4 (1.2M):_(360K):_  3 1/2(1.4M):_(720K):_" + lf + end;
  form += "           Drop us a line if you have any questions or recommendations." + end;
  form += "                            We want to hear from you !" + lf + end;
  form += "                           Thank You for choosing CVMBY" + end;
  form += "                       and Good Luck with your Investments!" + end;
  // The form ends with a form feed on a line of its own, the 33rd CR LF in the stream.
  form += "\f" + end;
  return form;
}

TEST(RegistrationFormTest, PrintsTheWholeForm) {
  // Esc starts the print like any other key, so it does not quit this job.
  DocsRun run("\x1b");  // any key starts the printing, Esc too
  EXPECT_EQ(RegistrationFormPrint(run.program), NextStep::TitleScreen);
  const std::string form = run.printer.bytes();
  EXPECT_EQ(form, ExpectedForm());
  EXPECT_EQ(run.printer.jobs().size(), 1u);

  // 33 lines, none longer than 77 characters, the last a form feed.
  size_t lines = 0, longest = 0, start = 0;
  // Each CR LF closes one counted line; bytes after the last CR LF would go uncounted, which is
  // why the form must end exactly on one.
  for (size_t end; (end = form.find("\r\n", start)) != std::string::npos; start = end + 2) {
    ++lines;
    std::string line = form.substr(start, end - start);
    // On a line of only line feeds, find_last_not_of gives npos, and npos + 1 wraps to 0, which
    // erases the whole line; the first line, two control bytes and a line feed, measures 2.
    line.erase(line.find_last_not_of('\n') + 1);  // the extra line feeds
    longest = std::max(longest, line.size());
  }
  EXPECT_EQ(lines, 33u);
  EXPECT_EQ(longest, 77u);
  // The last text line, the form feed and their line ends close the stream.
  EXPECT_TRUE(form.ends_with("!\r\n\f\r\n"));
}

TEST(RegistrationFormTest, ShowsItsMessagesAndPauses) {
  // With no keys the job throws at its pause, so the row 12 prompt is visible and the printer is
  // still empty, which shows the key comes before any byte.
  DocsRun run;
  EXPECT_THROW(RegistrationFormPrint(run.program), KeysExhausted);
  EXPECT_EQ(ScreenRow(run.console.screen(), 12),
            "            Align paper to top of form and press any key to continue");
  EXPECT_EQ(run.printer.bytes(), "") << "nothing before the key";

  // With one key the job finishes. The screen holds only the completion line on row 12, its first
  // letter in column 17 after 16 spaces; the host records a 2000 ms pause and then a 3000 ms
  // pause, and the colour is left at Slot(7).
  DocsRun done(" ");
  RegistrationFormPrint(done.program);
  const Screen& screen = done.console.screen();
  EXPECT_EQ(TrimmedScreen(screen),
            std::string(11, '\n') +
                "                Registration Form Print Now complete - Thank You !\n");
  EXPECT_EQ(screen.At(12, 17).attribute, done.program.Slot(2));
  EXPECT_EQ(done.host.pauses_ms(), (std::vector<int>{2000, 3000}));
  EXPECT_EQ(done.console.colour(), done.program.Slot(7));
}

TEST(RegistrationFormTest, AFormThePrinterLostIsNeverCalledComplete) {
  // A first full run measures the form, so the second failure point can fall on its last byte.
  DocsRun whole_form(" ");
  RegistrationFormPrint(whole_form.program);
  // Lost early; lost on the very last byte (the final form feed's line end).
  for (const size_t kept : {size_t{10}, whole_form.printer.bytes().size() - 1}) {
    DocsRun run(" ");
    // Failing after 10 bytes, or after all but the final line feed, must both give the printer
    // error on row 12 in Slot(4), with the same two pauses as a good print.
    run.printer.FailAfterBytes(kept);
    EXPECT_EQ(RegistrationFormPrint(run.program), NextStep::TitleScreen);
    EXPECT_EQ(ScreenRow(run.console.screen(), 12),
              "                Error With Printer - Please Check it and try again!")
        << "bytes kept: " << kept;
    EXPECT_EQ(run.console.screen().At(12, 17).attribute, run.program.Slot(4));
    EXPECT_EQ(run.host.pauses_ms(), (std::vector<int>{2000, 3000}));
  }
}

// Only STATUS_EXIT_SCREEN leads to the exit screen; 0, STATUS_TO_MAIN and a plain 5 all lead to
// the title screen.
TEST(RegistrationFormTest, TheHandOffStatusNamesTheNextScreen) {
  for (const auto& [status, next] :
       std::vector<std::pair<int16_t, NextStep>>{{STATUS_EXIT_SCREEN, NextStep::ExitScreen},
                                                 {0, NextStep::TitleScreen},
                                                 {STATUS_TO_MAIN, NextStep::TitleScreen},
                                                 {5, NextStep::TitleScreen}}) {
    // Any key starts the print; the status alone picks the next step.
    DocsRun run("R");
    run.program.handoff.status = status;
    EXPECT_EQ(RegistrationFormPrint(run.program), next) << status;
  }
}

// Both jobs wait for the printer before asking for a key. When it never becomes ready they stop
// after 22 one-second waits, send nothing and read neither queued key. They return WelcomeScreen,
// the registration print too, even though its hand-off status would otherwise name the exit
// screen.
TEST(PrintJobsTest, GiveUpWhenThePrinterNeverGetsReady) {
  for (const auto job : {DocPrint, RegistrationFormPrint}) {
    DocsRun run("B ");
    run.program.handoff.status = STATUS_EXIT_SCREEN;
    WriteFile("Read.me", kReadMe);
    WriteFile("Corvan.Doc", kDoc);
    // -1 keeps the printer not ready at every check.
    run.printer.SetNotReadyChecks(-1);
    EXPECT_EQ(job(run.program), NextStep::WelcomeScreen);
    EXPECT_EQ(run.host.pauses_ms(), std::vector<int>(22, 1000));
    EXPECT_EQ(run.printer.bytes(), "");
    EXPECT_EQ(run.host.keys_left(), 2u) << "no key is read";
    EXPECT_EQ(ScreenRow(run.console.screen(), 16),
              "                Printer is not Ready !  -   Place Printer On Line");
  }
}

}  // namespace
}  // namespace corvan
