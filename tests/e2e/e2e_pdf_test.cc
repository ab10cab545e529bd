// End-to-end tests of PDF printouts: the program in a pseudo-terminal with
// CORVAN_PRINTER=pdf: prints the shipped documentation (P, B) and the
// registration form (R) as two PDFs whose text reads back as the capture
// of the same jobs, and corvan-prn2pdf turns those captures into the same
// pages; corvan-prn2pdf's errors end with status 1.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_text.h"
#include "print/page_layout.h"
#include "print/sheet_layout.h"
#include "printout_folder.h"
#include "temp_folder.h"
#include "terminal_session.h"
#include "test_files.h"

namespace corvan {
namespace {

namespace fs = std::filesystem;
using namespace e2e;
using corvan::testing::CommandResult;
using corvan::testing::PdfGridPages;
using corvan::testing::PdfInfoField;
using corvan::testing::PdfReadsBackAs;
using corvan::testing::ReadWholeFile;
using corvan::testing::RunCommand;

// The registration form sleeps five seconds; a loaded machine may add more.
constexpr std::chrono::milliseconds kFormPatience{30000};

// The files in folder/printouts, the oldest first.
std::vector<std::string> Printouts(const fs::path& folder) {
  // Returns an empty list when the program never made a printouts folder, so the size checks that
  // follow fail cleanly rather than the iterator throwing.
  std::vector<fs::path> paths;
  if (!fs::exists(folder / "printouts")) return {};
  for (const auto& entry : fs::directory_iterator(folder / "printouts")) {
    paths.push_back(entry.path());
  }
  // Sorting by modification time puts the documentation job, printed first, at index 0 and the
  // registration form at index 1; the tests index the lists on that order.
  std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
    return fs::last_write_time(a) < fs::last_write_time(b);
  });
  return std::vector<std::string>(paths.begin(), paths.end());
}

// Runs the program in folder with printer_value, prints the documentation
// (P, B), then the registration form (R) and waits for the title screen.
void PrintDocumentationAndForm(const fs::path& folder, const std::string& printer_value) {
  // One run through the menus: P then B prints the documentation, space returns to the welcome
  // screen, and R then space prints the form. PAPERSIZE=letter matches the fixture's letter_
  // layout.
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder, "xterm-256color", {"CORVAN_PRINTER=" + printer_value, "PAPERSIZE=letter"});
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  session.Type("p");
  ASSERT_TRUE(ShowsText(session, "Align paper to the Top of Form"));
  session.Type("b");
  ASSERT_TRUE(ShowsText(session, "Printout of Documentation appears to be Successful!"));
  session.Type(" ");
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  session.Type("r");
  ASSERT_TRUE(ShowsText(session, "Align paper to top of form and press any key to continue"));
  session.Type(" ");
  // The form sleeps before the title screen appears, so this waits up to kFormPatience for its
  // "Last Date PGM Run:" line and prints the screen if it never comes.
  ASSERT_TRUE(session.PumpUntil(
      [&] { return session.Shot().Text().find("Last Date PGM Run:") != std::string::npos; },
      kFormPatience))
      << session.Shot().Text();
}

class PdfEndToEndTest : public ::testing::Test {
 protected:
  // A folder holding the shipped documentation.
  static void ShipDocumentation(const fs::path& folder) {
    // Copies Read.me and Corvan.Doc from the data folder so that the documentation printout has
    // text to print; the expected captures are built from the same two files.
    for (const char* name : {"Read.me", "Corvan.Doc"}) {
      corvan::testing::WriteFile((folder / name).string(),
                                 ReadWholeFile(std::string(CORVAN_DATA_DIR "/") + name));
    }
  }

  // A US letter sheet in PDF points, 612 by 792, the size the converter is also expected to report
  // below.
  const SheetLayout letter_ = LayOutSheet(612, 792);
};

// Runs the same jobs twice, once as PDFs and once as raw captures, so each PDF can be checked
// against the bytes the printer would have received.
TEST_F(PdfEndToEndTest, PrintoutsBecomePdfsThatReadBackAsTheirCaptures) {
  corvan::testing::TempFolder pdf_run, capture_run;
  ShipDocumentation(pdf_run.path());
  ShipDocumentation(capture_run.path());
  PrintDocumentationAndForm(pdf_run.path(), "pdf:");
  PrintDocumentationAndForm(capture_run.path(), "dir:");

  const std::vector<std::string> pdfs = Printouts(pdf_run.path());
  const std::vector<std::string> captures = Printouts(capture_run.path());
  ASSERT_EQ(pdfs.size(), 2u);
  ASSERT_EQ(captures.size(), 2u);
  const std::string doc_capture = ReadWholeFile(captures[0]);
  const std::string form_capture = ReadWholeFile(captures[1]);
  // The documentation capture is an ESC y prefix and CRLF, then each file followed by a form feed
  // and CRLF. Only the form's opening bytes are checked, because its body changes from run to run.
  EXPECT_EQ(doc_capture, "\x1by\r\n" + ReadWholeFile(CORVAN_DATA_DIR "/Read.me") + "\f\r\n" +
                             ReadWholeFile(CORVAN_DATA_DIR "/Corvan.Doc") + "\f\r\n");
  EXPECT_TRUE(form_capture.starts_with("\x1by\n\r\n"));

  EXPECT_TRUE(pdfs[0].ends_with(".pdf") && pdfs[1].ends_with(".pdf"));
  EXPECT_TRUE(PdfReadsBackAs(pdfs[0], doc_capture, letter_));
  EXPECT_TRUE(PdfReadsBackAs(pdfs[1], form_capture, letter_));
  // The PDF must have as many pages as CapturePages finds in the capture when it is given 66 as
  // its second argument.
  EXPECT_EQ(PdfInfoField(pdfs[0], "Pages"),
            std::to_string(corvan::testing::CapturePages(doc_capture, 66).size()));
  EXPECT_EQ(PdfInfoField(pdfs[1], "Pages"), "1");

  for (size_t job = 0; job < captures.size(); ++job) {
    const CommandResult converted = RunCommand(std::string("PAPERSIZE=letter ") + CORVAN_PRN2PDF +
                                               " " + captures[job] + " 2>&1");
    EXPECT_EQ(converted.exit_status, 0) << converted.output;
    // The converter names its output after the input with the last four characters replaced, so
    // "LPT1-x.prn" becomes "LPT1-x.pdf".
    const std::string converted_pdf = captures[job].substr(0, captures[job].size() - 4) + ".pdf";
    // The converter's pages must lay out the same grid as the program's own PDF for the same job.
    EXPECT_EQ(PdfGridPages(converted_pdf, letter_), PdfGridPages(pdfs[job], letter_)) << job;
    EXPECT_EQ(PdfInfoField(converted_pdf, "Pages"), PdfInfoField(pdfs[job], "Pages")) << job;
    EXPECT_EQ(PdfInfoField(converted_pdf, "Page size"), "612 x 792 pts (letter)") << job;
  }
}

TEST_F(PdfEndToEndTest, ASignalAfterThePrintoutKeepsThePdf) {
  corvan::testing::TempFolder folder;
  ShipDocumentation(folder.path());
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder.path(), "xterm-256color", {"CORVAN_PRINTER=pdf:", "PAPERSIZE=letter"});
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  session.Type("p");
  ASSERT_TRUE(ShowsText(session, "Align paper to the Top of Form"));
  session.Type("b");
  ASSERT_TRUE(ShowsText(session, "Printout of Documentation appears to be Successful!"));
  // SIGTERM comes after the success message and before the key that would return to the welcome
  // screen.
  kill(session.pid(), SIGTERM);
  ASSERT_TRUE(session.WaitForExit());
  // The exit is reported as 128 plus the signal number, 143 for SIGTERM's usual value of 15.
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(128 + SIGTERM));

  const std::vector<std::string> names = corvan::testing::FolderNames(folder.path() / "printouts");
  ASSERT_EQ(names.size(), 1u) << "the PDF under its own name, no temporary file";
  EXPECT_TRUE(names[0].starts_with("LPT1-") && names[0].ends_with(".pdf")) << names[0];
  const std::string capture = "\x1by\r\n" + ReadWholeFile(CORVAN_DATA_DIR "/Read.me") + "\f\r\n" +
                              ReadWholeFile(CORVAN_DATA_DIR "/Corvan.Doc") + "\f\r\n";
  EXPECT_TRUE(PdfReadsBackAs((folder.path() / "printouts" / names[0]).string(), capture, letter_));
}

// The test writes its inputs and lists outputs by relative name, so it works in the current
// folder.
TEST(Prn2PdfTest, FailuresAreClearAndEndWithStatusOne) {
  corvan::testing::TempFolder folder;
  corvan::testing::WriteFile("job.PRN", "A page.\r\n\f\r\n");
  corvan::testing::WriteFile("controls.prn", "\x1by\r\n\f\r\n");
  std::string pages, overstrikes;
  // The loop runs from 0 through kMaxJobPages inclusive, giving one page more than the limit; with
  // the limit of 2000 named in the message, that makes 2001 pages.
  for (int page = 0; page <= corvan::kMaxJobPages; ++page) pages += "x\f";
  // 100000 overstrikes, 400000 bytes, all on a single page: a heavy but valid job that must still
  // convert, with exit status 0.
  for (int strike = 0; strike < 100000; ++strike) overstrikes += "X\r_\b";
  corvan::testing::WriteFile("pages.prn", pages);
  corvan::testing::WriteFile("overstrikes.prn", overstrikes);
  struct Case {
    std::string arguments;
    int exit_status;
    std::string output;
  };
  // /dev/zero never ends, so it tests the 16 MiB read cap; an empty argument list must produce the
  // usage line.
  const std::vector<Case> cases = {
      {"missing.prn", 1, "corvan-prn2pdf: cannot read missing.prn: No such file or directory\n"},
      {"job.PRN no/such/folder/out.pdf", 1,
       "corvan-prn2pdf: cannot write no/such/folder/out.pdf: No such file or directory\n"},
      {"controls.prn", 1, "corvan-prn2pdf: controls.prn prints no page\n"},
      {"/dev/zero zero.pdf", 1,
       "corvan-prn2pdf: cannot read /dev/zero: it holds more than 16 MiB, the most one print job "
       "holds\n"},
      {"pages.prn", 1,
       "corvan-prn2pdf: pages.prn prints more than 2000 pages, the most one print job prints\n"},
      {"overstrikes.prn", 0, ""},
      {"", 1, "usage: corvan-prn2pdf FILE.prn [OUT.pdf]\n"},
      {"job.PRN", 0, ""},
      {"job.PRN named.pdf", 0, ""},
  };
  for (const Case& c : cases) {
    const CommandResult result =
        RunCommand(std::string(CORVAN_PRN2PDF) + " " + c.arguments + " 2>&1");
    EXPECT_EQ(result.exit_status, c.exit_status) << c.arguments;
    EXPECT_EQ(result.output, c.output) << c.arguments;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Only the successful runs leave PDFs: job.PRN's default output, named.pdf and overstrikes.pdf.
  // No failed case leaves a partial file behind.
  EXPECT_EQ(names, (std::vector<std::string>{"controls.prn", "job.PRN", "job.pdf", "named.pdf",
                                             "overstrikes.pdf", "overstrikes.prn", "pages.prn"}))
      << "nothing left behind by the failures";
  EXPECT_EQ(PdfInfoField("overstrikes.pdf", "Pages"), "1");
  EXPECT_EQ(PdfInfoField("job.pdf", "Pages"), "1");
  // The same input converted under two output names must give files of equal size.
  EXPECT_EQ(ReadWholeFile("job.pdf").size(), ReadWholeFile("named.pdf").size());
}

}  // namespace
}  // namespace corvan
