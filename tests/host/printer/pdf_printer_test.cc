// The pdf: printer target on real files: the documentation print and the
// registration form read back page by page against what the capture target
// takes, one file per job under its final name only, the not-ready and
// failed-write rules.
#include "host/printer/pdf_printer.h"

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "docs/print_jobs.h"
#include "docs_run.h"
#include "gtest/gtest.h"
#include "pdf_text.h"
#include "print/page_layout.h"
#include "print/sheet_layout.h"
#include "printout_folder.h"

namespace corvan {
namespace {

namespace fs = std::filesystem;
using corvan::testing::CapturePages;
using corvan::testing::DocsRun;
using corvan::testing::FixedTime;
using corvan::testing::FolderNames;
using corvan::testing::PdfGridPages;
using corvan::testing::PdfInfoField;
using corvan::testing::PdfReadsBackAs;
using corvan::testing::ReadWholeFile;
using corvan::testing::RunCommand;
using corvan::testing::ScreenRow;
using corvan::testing::WriteFile;

// Page sizes in points at 72 per inch: A4 is 210 x 297 mm, so 210 / 25.4 * 72 = 595.276 and 297 /
// 25.4 * 72 = 841.89, the same figures the "Page size" field is expected to read back below.
constexpr double kA4WidthPt = 595.276, kA4HeightPt = 841.89;
// Letter is 8.5 x 11 inches, so 8.5 * 72 = 612 and 11 * 72 = 792 points.
constexpr double kLetterWidthPt = 612, kLetterHeightPt = 792;

// Puts the shipped Read.me and Corvan.Doc into the current folder.
void CopyShippedDocumentation() {
  // String-literal concatenation joins the build's CORVAN_DATA_DIR to each name, so the tests
  // print the shipped text rather than a short made-up one, which is what makes the documentation
  // run over several pages.
  WriteFile("Read.me", ReadWholeFile(CORVAN_DATA_DIR "/Read.me"));
  WriteFile("Corvan.Doc", ReadWholeFile(CORVAN_DATA_DIR "/Corvan.Doc"));
}

// The bytes the capture target takes for the documentation print.
std::string DocumentationCapture() {
  // The same key string as the PDF runs below, so this recorded run takes the same path through
  // DocPrint and its bytes are the reference the PDF is compared with.
  DocsRun recorded("B ");
  CopyShippedDocumentation();
  DocPrint(recorded.program);
  // Returned by value, so the bytes outlive the DocsRun that gathered them.
  return recorded.printer.bytes();
}

// The bytes the capture target takes for the registration form.
std::string RegistrationFormCapture() {
  DocsRun recorded(" ");
  RegistrationFormPrint(recorded.program);
  return recorded.printer.bytes();
}

// One documentation print per paper size; the PDF is read back page by page and checked for its
// page count and page size.
TEST(PdfPrinterTest, TheDocumentationPrintReadsBackAsTheCapturePageByPage) {
  struct Case {
    const char* paper;
    double width_pt, height_pt;
    const char* page_size;
  };
  // Taken once, outside the loop: the capture bytes do not depend on the paper, only their split
  // into pages does, and that split is made per sheet below.
  const std::string capture = DocumentationCapture();
  for (const Case& c :
       {Case{"A4", kA4WidthPt, kA4HeightPt, "595.276 x 841.89 pts (A4)"},
        Case{"Letter", kLetterWidthPt, kLetterHeightPt, "612 x 792 pts (letter)"}}) {
    // A fresh run on each pass; the single-name check below holds only if no printout is left over
    // from the pass before, since a second job with the same fixed time would get a suffixed name.
    DocsRun run("B ");
    CopyShippedDocumentation();
    const SheetLayout sheet = LayOutSheet(c.width_pt, c.height_pt);
    // FixedTime pins the clock so the file name is known in advance; the same sheet is later given
    // to CapturePages and PdfReadsBackAs, so both sides agree on lines per page.
    PdfPrinter printer("printouts", FixedTime, sheet);
    run.program.printer = &printer;
    EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen) << c.paper;
    EXPECT_EQ(ScreenRow(run.console.screen(), 16),
              "              Printout of Documentation appears to be Successful!")
        << c.paper;
    // ASSERT rather than EXPECT, because every later check opens this path. Exactly one name means
    // the job leaves its final file and nothing beside it.
    ASSERT_EQ(FolderNames("printouts"), std::vector<std::string>{"LPT1-20260102-030405.pdf"})
        << c.paper;
    const std::string pdf = "printouts/LPT1-20260102-030405.pdf";
    // Computed inside the loop because A4 and Letter differ in height, so lines_per_page and with
    // it the page count may differ between the two passes.
    const size_t page_count = CapturePages(capture, sheet.lines_per_page).size();
    ASSERT_GE(page_count, 3u) << "Read.me, then Corvan.Doc over pages of its own";
    EXPECT_TRUE(PdfReadsBackAs(pdf, capture, sheet)) << c.paper;
    // PdfInfoField yields text, so the count is turned into a string to compare.
    EXPECT_EQ(PdfInfoField(pdf, "Pages"), std::to_string(page_count)) << c.paper;
    EXPECT_EQ(PdfInfoField(pdf, "Page size"), c.page_size) << c.paper;
  }
}

// Letter paper only: the form is checked for fitting one page and carrying its font inside the
// PDF.
TEST(PdfPrinterTest, TheRegistrationFormIsOnePageWithItsFontEmbedded) {
  const std::string capture = RegistrationFormCapture();
  DocsRun run(" ");
  const SheetLayout sheet = LayOutSheet(kLetterWidthPt, kLetterHeightPt);
  PdfPrinter printer("printouts", FixedTime, sheet);
  run.program.printer = &printer;
  EXPECT_EQ(RegistrationFormPrint(run.program), NextStep::TitleScreen);
  EXPECT_EQ(ScreenRow(run.console.screen(), 12),
            "                Registration Form Print Now complete - Thank You !");
  const std::string pdf = "printouts/LPT1-20260102-030405.pdf";
  // Checks the premise of the "Pages" check below: the capture itself is one page at this sheet's
  // lines per page.
  EXPECT_EQ(CapturePages(capture, sheet.lines_per_page).size(), 1u);
  EXPECT_TRUE(PdfReadsBackAs(pdf, capture, sheet));
  EXPECT_EQ(PdfInfoField(pdf, "Pages"), "1");

  // name, type, encoding, then "yes" for embedded and for subset.
  const std::string fonts = RunCommand("pdffonts " + pdf).output;
  // The search strings are padded with spaces so that only whole columns match. The "+" ends the
  // tag that a subset font's name carries, so this matches only a subset copy of the font.
  EXPECT_NE(fonts.find("+DejaVuSansMono "), std::string::npos) << fonts;
  // The three yes/no columns after the encoding all read "yes".
  EXPECT_NE(fonts.find(" yes yes yes "), std::string::npos) << fonts;
}

// Only jobs that lay out at least one page make a file. Because FixedTime gives every job the same
// stamp, the second file takes the -1 suffix rather than overwriting the first.
TEST(PdfPrinterTest, EachJobIsOneFileAndAJobWithoutAPageLeavesNone) {
  corvan::testing::TempFolder folder;
  const SheetLayout sheet = LayOutSheet(kLetterWidthPt, kLetterHeightPt);
  PdfPrinter printer("out", FixedTime, sheet);
  // Each job checks readiness right after BeginJob and status after its last Send, so a fault is
  // seen in the job that caused it.
  const auto job = [&](const std::vector<std::string>& pieces) {
    printer.BeginJob();
    EXPECT_FALSE(printer.NotReady());
    for (const std::string& piece : pieces) printer.Send(piece);
    EXPECT_EQ(printer.Status(), 0);
    printer.EndJob();
  };
  job({"first ", "job\r\n"});
  job({});                       // nothing sent
  // An escape sequence and a form feed with no text make no page; since no suffix is used up, the
  // last job below still gets -1 and not -2.
  job({"\x1by\r\n", "\f\r\n"});  // control bytes only
  // The form feeds split the job: "second" on one page, "job on two pages" on the next. The
  // trailing form feed ends that page without opening a third.
  job({"second\fjob", " on two pages\f"});
  // The expected names are in byte order, where '-' comes before '.'.
  EXPECT_EQ(FolderNames("out"),
            (std::vector<std::string>{"LPT1-20260102-030405-1.pdf", "LPT1-20260102-030405.pdf"}));
  // The two pieces join into one line: pieces sent separately form one stream, and the CR LF
  // becomes a single line end.
  EXPECT_EQ(PdfGridPages("out/LPT1-20260102-030405.pdf", sheet),
            std::vector<std::string>{"first job\n"});
  EXPECT_EQ(PdfGridPages("out/LPT1-20260102-030405-1.pdf", sheet),
            (std::vector<std::string>{"second\n", "job on two pages\n"}));
}

// The PDF is written only at EndJob. Until then, Send keeps the bytes in memory and the folder
// stays empty.
TEST(PdfPrinterTest, TheFileAppearsWholeWhenTheJobEnds) {
  corvan::testing::TempFolder folder;
  const SheetLayout sheet = LayOutSheet(kLetterWidthPt, kLetterHeightPt);
  PdfPrinter printer("out", FixedTime, sheet);
  printer.BeginJob();
  // Send reports success even though nothing is on disk yet.
  EXPECT_TRUE(printer.Send("half a job\r\n"));
  EXPECT_EQ(printer.Status(), 0);
  EXPECT_EQ(FolderNames("out"), std::vector<std::string>{}) << "nothing while the job runs";
  EXPECT_TRUE(printer.Send("and the rest\r\n"));
  EXPECT_TRUE(printer.EndJob());
  EXPECT_EQ(FolderNames("out"), std::vector<std::string>{"LPT1-20260102-030405.pdf"});
  // Both halves appear on one page, so nothing sent before the mid-job check was lost.
  EXPECT_EQ(PdfGridPages("out/LPT1-20260102-030405.pdf", sheet),
            std::vector<std::string>{"half a job\nand the rest\n"});
}

// The folder path runs through a regular file, so the folder cannot be made; readiness is reported
// without BeginJob being called.
TEST(PdfPrinterTest, AFolderThatCannotBeMadeIsNotReady) {
  DocsRun run("B ");
  WriteFile("Corvan.Doc", "The manual.\r\n");
  WriteFile("plain", "a file, not a folder");
  PdfPrinter printer("plain/printouts", FixedTime, LayOutSheet(kLetterWidthPt, kLetterHeightPt));
  EXPECT_TRUE(printer.NotReady());
  // The status carries kPrinterIoError, the same code the capture target reports for this case.
  EXPECT_EQ(printer.Status(), kPrinterIoError);
  run.program.printer = &printer;
  EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  // The same pause count as the unusable file target, where the screen shows the not-ready
  // message.
  EXPECT_EQ(run.host.pauses_ms().size(), 22u) << "the job gave up";
  // Checking readiness must not leave a folder behind.
  EXPECT_FALSE(fs::exists("plain/printouts"));
}

// A file size limit below the PDF's size makes its writes fail, as a full
// disk would.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored first: by default, passing RLIMIT_FSIZE kills the process with that signal,
  // but while it is ignored the write fails with EFBIG. Only the soft limit is lowered, so the
  // destructor can raise it back.
  explicit FileSizeLimit(rlim_t bytes) {
    previous_handler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the handler, so there is no moment when the low limit meets the
  // default action, which would kill the test on an oversize write.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit previous_{};
  sighandler_t previous_handler_;
};

// The limit lives only in the inner block around DocPrint, so the checks after it and the test
// framework's own output are not bounded by it.
TEST(PdfPrinterTest, AFailedWriteIsAnErrorWithPrinterAndLeavesNothing) {
  DocsRun run("B ");
  CopyShippedDocumentation();
  PdfPrinter printer("printouts", FixedTime, LayOutSheet(kLetterWidthPt, kLetterHeightPt));
  run.program.printer = &printer;
  {
    // The class comment puts 2000 bytes below the PDF's size, so the PDF's write fails and the
    // partial file is not kept.
    FileSizeLimit limit(2000);
    EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  }
  EXPECT_EQ(ScreenRow(run.console.screen(), 16),
            "              Error With Printer - Please Check it and try again!");
  EXPECT_TRUE(FolderNames("printouts").empty());
}

// A symlink to /dev/zero makes Corvan.Doc an endless stream of zero bytes. The job must stop at
// kMaxPdfJobBytes and report a printer error instead of gathering without end.
TEST(PdfPrinterTest, AnEndlessDocumentationFailsInsteadOfTakingAllMemory) {
  DocsRun run("B ");
  WriteFile("Read.me", "Read me first.\r\n");
  std::filesystem::create_symlink("/dev/zero", "Corvan.Doc");
  PdfPrinter printer("printouts", FixedTime, LayOutSheet(kLetterWidthPt, kLetterHeightPt));
  run.program.printer = &printer;
  EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  EXPECT_EQ(ScreenRow(run.console.screen(), 16),
            "              Error With Printer - Please Check it and try again!");
  EXPECT_TRUE(FolderNames("printouts").empty());

  // The same printer is used again after the failed job, so a new job starts with nothing held
  // over. Exactly kMaxPdfJobBytes is taken, and one more byte is refused.
  printer.BeginJob();
  EXPECT_TRUE(printer.Send(std::string(kMaxPdfJobBytes, 'x')));
  EXPECT_FALSE(printer.Send("!")) << "one byte past the limit";
  // A job that went over the limit fails at its end and writes no file.
  EXPECT_FALSE(printer.EndJob());
  EXPECT_TRUE(FolderNames("printouts").empty());
}
}  // namespace
}  // namespace corvan
