// The capture-folder and file printer targets on real files: one new file
// per job (never overwriting one), appending to a file, the not-ready
// checks, the choice of target from a printer value, and print jobs of the
// program arriving through them byte for byte, each job's place recorded.
#include "host/printer/printer_targets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "docs/print_jobs.h"
#include "docs/printer_channel.h"
#include "docs_run.h"
#include "gtest/gtest.h"
#include "host/printer/byte_gather.h"
#include "host/printer/default_printer.h"
#include "host/printer/gathering_printer.h"
#include "host/printer/pdf_printer.h"
#include "host/system/signals.h"
#include "printout_folder.h"

namespace corvan {
namespace {

using corvan::testing::DocsRun;
using corvan::testing::FixedTime;
using corvan::testing::FolderNames;
using corvan::testing::ReadWholeFile;
using corvan::testing::ScreenRow;
using corvan::testing::WriteFile;

// Runs one job of the given bytes, sent in pieces.
void PrintJob(PrinterPort& printer, const std::vector<std::string>& pieces) {
  // Works on any PrinterPort. The results of Send and EndJob are not checked here; only readiness
  // is, so the tests look at what reached the files.
  printer.BeginJob();
  EXPECT_FALSE(printer.NotReady());
  for (const std::string& piece : pieces) printer.Send(piece);
  printer.EndJob();
}

// All jobs share FixedTime's stamp. The first takes the plain name and the later ones -1, -2 in
// job order. The empty job makes no file and uses no suffix, so the third job is -2.
TEST(CapturePrinterTest, EachJobIsANewFileInTheFolder) {
  corvan::testing::TempFolder folder;
  CapturePrinter printer("printouts", FixedTime);
  PrintJob(printer, {"first ", "job"});
  PrintJob(printer, {"second job"});
  PrintJob(printer, {});  // no bytes, no file
  PrintJob(printer, {"third job"});
  // The expected names are in byte order, where '-' sorts before '.'.
  EXPECT_EQ(FolderNames("printouts"),
            (std::vector<std::string>{"LPT1-20260102-030405-1.prn", "LPT1-20260102-030405-2.prn",
                                      "LPT1-20260102-030405.prn"}));
  EXPECT_EQ(ReadWholeFile("printouts/LPT1-20260102-030405.prn"), "first job");
  EXPECT_EQ(ReadWholeFile("printouts/LPT1-20260102-030405-1.prn"), "second job");
  EXPECT_EQ(ReadWholeFile("printouts/LPT1-20260102-030405-2.prn"), "third job");
}

// Send and EndJob still run after not-ready is seen, to show that neither of them makes the folder
// either.
TEST(CapturePrinterTest, AFolderThatCannotBeMadeIsNotReady) {
  corvan::testing::TempFolder folder;
  WriteFile("plain", "a file, not a folder");
  CapturePrinter printer("plain/printouts", FixedTime);
  printer.BeginJob();
  EXPECT_TRUE(printer.NotReady());
  EXPECT_EQ(printer.Status(), kPrinterIoError);
  printer.Send("lost");
  printer.EndJob();
  EXPECT_FALSE(std::filesystem::exists("plain/printouts"));
}

// The file is appended to, never truncated: the old content stays and each job follows with no
// separator, giving "before|" + "one|" + "two".
TEST(FilePrinterTest, EveryJobIsAppended) {
  corvan::testing::TempFolder folder;
  WriteFile("lpt1.out", "before|");
  FilePrinter printer("lpt1.out");
  PrintJob(printer, {"one", "|"});
  PrintJob(printer, {"two"});
  EXPECT_EQ(ReadWholeFile("lpt1.out"), "before|one|two");
  EXPECT_EQ(printer.Status(), 0);
}

// The file target is not ready when the file's folder is missing, and this shows before any job
// starts.
TEST(FilePrinterTest, AFileInAMissingFolderIsNotReady) {
  corvan::testing::TempFolder folder;
  FilePrinter printer("missing/lpt1.out");
  EXPECT_TRUE(printer.NotReady());
  EXPECT_EQ(printer.Status(), kPrinterIoError);
}

// /dev/null is a character device with no printer status to ask; that absence counts as ready,
// with status 0.
TEST(FilePrinterTest, ACharacterDeviceWithoutPrinterStatusIsReady) {
  FilePrinter printer("/dev/null");
  EXPECT_FALSE(printer.NotReady());
  EXPECT_EQ(printer.Status(), 0);
}

// With no process holding the FIFO's read end, the target reports not ready; once a reader exists,
// bytes flow until that reader closes.
TEST(FilePrinterTest, AFifoIsReadyOnlyWhileItHasAReader) {
  corvan::testing::TempFolder folder;
  ASSERT_EQ(mkfifo("lp", 0600), 0);
  // With SIGPIPE left at its default, the write after close(reader) below would end the test
  // process instead of failing.
  SetRunSignals();  // as the program runs: a reader gone is a write error
  const std::unique_ptr<PrinterPort> printer = MakePrinterTarget("file:lp");
  ASSERT_NE(printer, nullptr);
  printer->BeginJob();
  EXPECT_TRUE(printer->NotReady()) << "no reader";
  printer->EndJob();

  // O_NONBLOCK lets the open return at once instead of waiting for a writer.
  const int reader = open("lp", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  printer->BeginJob();
  EXPECT_FALSE(printer->NotReady());
  EXPECT_TRUE(printer->Send("taken\r\n"));
  char buffer[16] = {};
  // 7 is the length of "taken\r\n", so the bytes reach the FIFO during Send, not at EndJob.
  EXPECT_EQ(read(reader, buffer, sizeof buffer), 7);
  // The reader goes away mid-job: the bytes are lost, and the job says so.
  close(reader);
  // With the only reader gone, the write fails and Send returns false; EndJob then reports the
  // whole job as failed.
  EXPECT_FALSE(printer->Send("lost"));
  EXPECT_FALSE(printer->EndJob());
}

// A job given up part way, through the program's gathered writes, on each
// target that can take its bytes back: the job fails, and its printout is
// gone (the file target keeps the earlier job).
TEST(PrinterTargetTest, AJobGivenUpLeavesNoPartialPrintout) {
  struct Case {
    const char* target;
    const char* folder;  // the printouts' folder, when the target has one
  };
  const std::vector<Case> cases = {
      {"dir:", "printouts"},
      {"pdf:", "printouts"},
      {"file:lpt1.out", nullptr},
  };
  for (const Case& c : cases) {
    corvan::testing::TempFolder folder;
    WriteFile("lpt1.out", "earlier job\f\r\n");
    // GatheredWrites wraps each target, so the test goes through the same gathered path the
    // program uses.
    const std::unique_ptr<PrinterPort> printer = GatheredWrites(MakePrinterTarget(c.target));
    ASSERT_NE(printer, nullptr) << c.target;
    printer->BeginJob();
    ASSERT_FALSE(printer->NotReady()) << c.target;
    const std::string block(kGatherBytes, 'x');  // enough to reach the target at once
    // The escape sequence goes first, so the target already holds bytes of this job when it is
    // abandoned.
    EXPECT_TRUE(printer->Send("\x1by\r\n")) << c.target;
    EXPECT_TRUE(printer->Send(block)) << c.target;
    EXPECT_EQ(printer->Status(), 0) << c.target;
    // After AbandonJob, Send fails and the status has kPrinterIoError set. It is tested with &
    // because other bits may be set as well.
    printer->AbandonJob();
    EXPECT_FALSE(printer->Send("more")) << c.target;
    EXPECT_NE(printer->Status() & kPrinterIoError, 0) << c.target;
    EXPECT_FALSE(printer->EndJob()) << c.target;
    // Folder targets leave no file at all. The file target is cut back to its content before the
    // job, checked on the next line.
    if (c.folder != nullptr) {
      EXPECT_EQ(FolderNames(c.folder), std::vector<std::string>{}) << c.target;
    }
    EXPECT_EQ(ReadWholeFile("lpt1.out"), "earlier job\f\r\n") << c.target;

    // The next job prints as usual.
    printer->BeginJob();
    EXPECT_TRUE(printer->Send("next\r\n")) << c.target;
    EXPECT_TRUE(printer->EndJob()) << c.target;
  }
}

// Each cast that matches overwrites kind, so a later line wins if an object matches more than one
// class. A null result matches none of them and stays "none".
TEST(PrinterTargetTest, TheVariableChoosesTheTarget) {
  struct Case {
    const char* value;
    const char* kind;
  };
  // An unset value gives the default printer, but an empty string gives none. A "file:", "cups:"
  // or "cups-raw:" with nothing after the colon is also refused, while "dir:" and "pdf:" are not.
  const std::vector<Case> cases = {
      {nullptr, "default"},     {"dir:", "capture"},
      {"dir:out", "capture"},   {"file:/dev/lp0", "file"},
      {"pdf:", "pdf"},          {"pdf:out", "pdf"},
      {"cups", "cups-pdf"},     {"cups:Office", "cups-pdf"},
      {"cups-raw", "cups-raw"}, {"cups-raw:Office", "cups-raw"},
      {"file:", "none"},        {"cups:", "none"},
      {"cups-raw:", "none"},    {"pdf", "none"},
      {"lpt1", "none"},         {"", "none"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<PrinterPort> printer = MakePrinterTarget(c.value);
    std::string kind = "none";
    if (dynamic_cast<CapturePrinter*>(printer.get())) kind = "capture";
    if (dynamic_cast<FilePrinter*>(printer.get())) kind = "file";
    if (dynamic_cast<CupsPrinter*>(printer.get())) kind = "cups-raw";
    if (dynamic_cast<CupsPdfPrinter*>(printer.get())) kind = "cups-pdf";
    if (dynamic_cast<PdfPrinter*>(printer.get())) kind = "pdf";
    if (dynamic_cast<DefaultPrinter*>(printer.get())) kind = "default";
    EXPECT_EQ(kind, c.kind) << (c.value ? c.value : "(unset)");
  }
}

TEST(PrinterTargetTest, TheCaptureTargetKeepsADocumentationPrint) {
  DocsRun run("B ");
  WriteFile("Read.me", "Read me.\r\n");
  WriteFile("Corvan.Doc", "The manual.\r\n");
  // "dir:" with no folder writes into "printouts". The expected bytes show the job's opening
  // escape sequence and a form feed after each document.
  const std::unique_ptr<PrinterTarget> printer = MakePrinterTarget("dir:");
  run.program.printer = printer.get();
  EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  const std::vector<std::string> names = FolderNames("printouts");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(ReadWholeFile("printouts/" + names[0]),
            "\x1by\r\nRead me.\r\n\f\r\nThe manual.\r\n\f\r\n");
  // JobPlace names the file the job just wrote, in the same relative form as the folder listing.
  EXPECT_EQ(printer->JobPlace(), "printouts/" + names[0]);
  EXPECT_EQ(ScreenRow(run.console.screen(), 16),
            "              Printout of Documentation appears to be Successful!");
}

// The print must report not ready rather than success, and must not make any of the missing
// folders.
TEST(PrinterTargetTest, AnUnusableFileTargetNeverClaimsAPrint) {
  DocsRun run("B ");
  WriteFile("Read.me", "Read me.\r\n");
  WriteFile("Corvan.Doc", "The manual.\r\n");
  const std::unique_ptr<PrinterPort> printer = MakePrinterTarget("file:no/such/folder/lpt1");
  run.program.printer = printer.get();
  EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  EXPECT_EQ(ScreenRow(run.console.screen(), 16),
            "                Printer is not Ready !  -   Place Printer On Line");
  // The same pause count as the PDF target whose folder cannot be made; the keys left show the run
  // stopped reading keys before the end of its key string.
  EXPECT_EQ(run.host.pauses_ms().size(), 22u);
  EXPECT_EQ(run.host.keys_left(), 2u);
  EXPECT_FALSE(std::filesystem::exists("no"));
}

}  // namespace
}  // namespace corvan
