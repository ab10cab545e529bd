// Printing through a real CUPS scheduler. The test starts its own cupsd,
// with its configuration, spool and socket in a temporary folder and raw
// queues whose backend appends each job to a file, sets CUPS_SERVER to it,
// and checks the bytes that arrive (raw jobs for cups-raw, PDF documents
// for cups), the not-ready checks for stopped, refusing and unknown queues,
// and a scheduler that has gone away.
#include <cups/cups.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "cups_server.h"
#include "docs/print_jobs.h"
#include "docs_run.h"
#include "gtest/gtest.h"
#include "host/printer/pdf_printer.h"
#include "host/printer/printer_targets.h"
#include "pdf_text.h"
#include "print/sheet_layout.h"

namespace corvan {
namespace {

namespace fs = std::filesystem;
using corvan::testing::CupsServer;
using corvan::testing::DocsRun;
using corvan::testing::PdfGridPages;
using corvan::testing::PdfReadsBackAs;
using corvan::testing::ReadWholeFile;
using corvan::testing::ScreenRow;
using corvan::testing::WaitFor;
using corvan::testing::WriteFile;

class CupsPrinterTest : public ::testing::Test {
 protected:
  // One scheduler serves the whole suite. CUPS_SERVER is pointed at its socket, so the printers
  // each test builds reach it without being told where it is.
  static void SetUpTestSuite() {
    // A failed assertion here returns before the scheduler is made, so server_ stays null when
    // cupsd is absent.
    ASSERT_TRUE(fs::exists(corvan::testing::kCupsd)) << "cupsd is missing: install cups-daemon";
    server_ = new CupsServer;
    setenv("CUPS_SERVER", server_->socket().c_str(), 1);
  }
  // Deletes the scheduler the suite started and nulls the pointer, so no test outlives it.
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // Shared by every test. ZzAStoppedSchedulerIsNotReady stops it, so that test must stay last.
  static CupsServer* server_;
};

CupsServer* CupsPrinterTest::server_ = nullptr;

// The raw queue's backend appends each job to its output file, so the documentation print must
// land there byte for byte, control and high bytes included.
TEST_F(CupsPrinterTest, ADocumentationPrintArrivesAsOneRawJob) {
  DocsRun run("B ");
  WriteFile("Read.me", "Read me.\r\n");
  WriteFile("Corvan.Doc", std::string("The manual,\r\nwith bytes \x01\xb0\xff.\r\n"));
  CupsPrinter printer("Other");
  run.program.printer = &printer;
  EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  EXPECT_EQ(ScreenRow(run.console.screen(), 16),
            "              Printout of Documentation appears to be Successful!");
  // The job opens with the program's ESC y and a line break. Read.me and Corvan.Doc follow, each
  // closed by a form feed and a line break.
  const std::string expected =
      std::string("\x1by\r\nRead me.\r\n\f\r\nThe manual,\r\nwith bytes \x01\xb0\xff.\r\n\f\r\n");
  const std::string output = server_->Output("Other").string();
  // The scheduler delivers the job after DocPrint returns, so this polls until enough bytes arrive
  // before comparing them exactly.
  EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(output).size() >= expected.size(); }));
  EXPECT_EQ(ReadWholeFile(output), expected);
}

TEST_F(CupsPrinterTest, TheDefaultQueueTakesTheRegistrationForm) {
  DocsRun recorded(" ");
  RegistrationFormPrint(recorded.program);
  // The bytes a run's own recording printer got for the form: the raw queue must receive the same.
  const std::string expected = recorded.printer.bytes();

  DocsRun run(" ");
  // An empty queue name leaves the choice to the scheduler, whose default queue here is Raw.
  CupsPrinter printer("");
  run.program.printer = &printer;
  EXPECT_EQ(RegistrationFormPrint(run.program), NextStep::TitleScreen);
  const std::string output = server_->Output("Raw").string();
  EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(output).size() >= expected.size(); }));
  EXPECT_EQ(ReadWholeFile(output), expected);
}

TEST_F(CupsPrinterTest, TheCupsTargetSendsEachJobAsOnePdf) {
  // Letter paper gives 612 by 792 point pages, the sheet that LayOutSheet is given below. The
  // variable is cleared again at the end.
  setenv("PAPERSIZE", "letter", 1);
  DocsRun run("B ");
  WriteFile("Read.me", "Read me.\r\n");
  WriteFile("Corvan.Doc", std::string("The manual,\r\nwith \xc9\xcd\xbb and \x9c.\r\n"));
  const std::unique_ptr<PrinterPort> printer = MakePrinterTarget("cups:Pdf");
  run.program.printer = printer.get();
  EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  EXPECT_EQ(ScreenRow(run.console.screen(), 16),
            "              Printout of Documentation appears to be Successful!");
  const std::string output = server_->Output("Pdf").string();
  // The backend writes the job's document type to a side file, which shows the job arrived as PDF
  // rather than raw bytes.
  EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(output + ".types") == "application/pdf\n"; }))
      << ReadWholeFile(output + ".types");
  EXPECT_TRUE(ReadWholeFile(output).starts_with("%PDF-"));
  const std::string capture =
      "\x1by\r\nRead me.\r\n\f\r\nThe manual,\r\nwith \xc9\xcd\xbb and \x9c.\r\n\f\r\n";
  EXPECT_TRUE(PdfReadsBackAs(output, capture, LayOutSheet(612, 792)));
  // Page two holds the manual, with the PC's box-drawing bytes and pound byte read back as their
  // characters.
  EXPECT_EQ(PdfGridPages(output, LayOutSheet(612, 792))[1], "\nThe manual,\nwith ╔═╗ and £.\n");
  unsetenv("PAPERSIZE");
}

TEST_F(CupsPrinterTest, AFailedPdfJobLeavesTheNextOneWhole) {
  CupsPdfPrinter printer("Again", LayOutSheet(612, 792));
  // Points libcups at a socket that does not exist, so this job is lost and the printer reports an
  // I/O error.
  cupsSetServer("/nonexistent/cups.sock");  // the scheduler cannot be reached
  printer.BeginJob();
  printer.Send("lost\r\n");
  printer.EndJob();
  EXPECT_EQ(printer.Status(), kPrinterIoError);

  // Restores the suite's scheduler. The second job's PDF must hold only its own line, with nothing
  // of the lost job carried over.
  cupsSetServer(server_->socket().c_str());
  printer.BeginJob();
  printer.Send("printed\r\n");
  EXPECT_EQ(printer.Status(), 0);
  printer.EndJob();
  const std::string output = server_->Output("Again").string();
  EXPECT_TRUE(WaitFor([&] { return !ReadWholeFile(output + ".types").empty(); }));
  EXPECT_EQ(PdfGridPages(output, LayOutSheet(612, 792)), std::vector<std::string>{"printed\n"});
}

// The cups-raw target hands the scheduler the printer bytes as a raw job, and the side file
// records that type.
TEST_F(CupsPrinterTest, TheCupsRawTargetSendsThePrinterBytes) {
  DocsRun recorded(" ");
  RegistrationFormPrint(recorded.program);
  const std::string expected = recorded.printer.bytes();

  DocsRun run(" ");
  const std::unique_ptr<PrinterPort> printer = MakePrinterTarget("cups-raw:Text");
  run.program.printer = printer.get();
  EXPECT_EQ(RegistrationFormPrint(run.program), NextStep::TitleScreen);
  const std::string output = server_->Output("Text").string();
  EXPECT_TRUE(WaitFor([&] { return !ReadWholeFile(output + ".types").empty(); }));
  EXPECT_EQ(ReadWholeFile(output + ".types"), "application/vnd.cups-raw\n");
  EXPECT_EQ(ReadWholeFile(output), expected);
}

TEST_F(CupsPrinterTest, QueuesThatCannotTakeAJobAreNotReady) {
  // A stopped queue, a queue refusing jobs and a queue that does not exist all make the raw and
  // the PDF printers not ready, with an I/O error status.
  for (const char* queue : {"Stopped", "Refusing", "NoSuchQueue"}) {
    CupsPrinter printer(queue);
    EXPECT_TRUE(printer.NotReady()) << queue;
    EXPECT_EQ(printer.Status(), kPrinterIoError) << queue;
    CupsPdfPrinter pdf_printer(queue, LayOutSheet(612, 792));
    EXPECT_TRUE(pdf_printer.NotReady()) << queue;
    EXPECT_EQ(pdf_printer.Status(), kPrinterIoError) << queue;
  }
  // A working queue checks as ready with a zero status for both kinds of printer.
  CupsPrinter ready("Other");
  EXPECT_FALSE(ready.NotReady());
  EXPECT_EQ(ready.Status(), 0);
  CupsPdfPrinter pdf_ready("Other", LayOutSheet(612, 792));
  EXPECT_FALSE(pdf_ready.NotReady());
  EXPECT_EQ(pdf_ready.Status(), 0);
}

// Runs last in the suite: it stops the scheduler.
TEST_F(CupsPrinterTest, ZzAStoppedSchedulerIsNotReady) {
  // Stopping the scheduler ends it for the rest of the suite, so no later test can print.
  server_->Stop();
  CupsPrinter printer("Other");
  EXPECT_TRUE(printer.NotReady());
  DocsRun run("B ");
  WriteFile("Corvan.Doc", "The manual.\r\n");
  run.program.printer = &printer;
  EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  // The print still returns to the welcome screen. The host records 22 pauses before the job is
  // given up.
  EXPECT_EQ(run.host.pauses_ms().size(), 22u) << "the job gave up";
}

}  // namespace
}  // namespace corvan
