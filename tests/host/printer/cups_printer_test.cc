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
using corvan::testing::DocsRun;
using corvan::testing::PdfGridPages;
using corvan::testing::PdfReadsBackAs;
using corvan::testing::ReadWholeFile;
using corvan::testing::ScreenRow;
using corvan::testing::WriteFile;

constexpr char kCupsd[] = "/usr/sbin/cupsd";
constexpr auto kPatience = std::chrono::seconds(20);

// The backend: appends the job's document (or its input) to the file the
// device URI names, and the document's format to that file's ".types".
constexpr char kBackend[] = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
out="${DEVICE_URI#capture:}"
if [ $# -ge 6 ]; then cat "$6" >> "$out"; else cat >> "$out"; fi
echo "$CONTENT_TYPE" >> "$out.types"
)";

// Waits until done() holds or patience runs out; real time, since the
// scheduler and its backend run on their own.
template <typename Done>
bool WaitFor(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A private CUPS scheduler with raw queues: "Raw" (the default), "Other",
// "Pdf", "Text", "Again", "Stopped" and "Refusing".
class CupsServer {
 public:
  CupsServer() {
    root_ = fs::temp_directory_path() / ("corvan-cups-" + std::to_string(getpid()));
    fs::remove_all(root_);
    for (const char* folder : {"", "spool", "cache", "state", "log", "bin/backend"}) {
      fs::create_directories(root_ / folder);
    }
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory_symlink("/usr/lib/cups/daemon", root_ / "bin/daemon");
    WriteFile((root_ / "bin/backend/capture").string(), kBackend);
    fs::permissions(root_ / "bin/backend/capture", fs::perms::owner_all);
    WriteConfiguration();
    Start();
  }
  ~CupsServer() {
    Stop();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string socket() const { return (root_ / "cups.sock").string(); }
  // The file the named queue's jobs end up in.
  fs::path Output(const std::string& queue) const { return root_ / (queue + ".prn"); }

  // Ends the scheduler and waits for it.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  void WriteConfiguration() {
    const std::string root = root_.string();
    std::ofstream(root_ / "cupsd.conf") << "Listen " << socket() << "\n"
                                        << "Browsing No\nWebInterface No\nLogLevel warn\n"
                                        << "DefaultAuthType None\n"
                                        << "<Location />\nOrder allow,deny\nAllow all\n"
                                        << "</Location>\n"
                                        << "<Policy default>\n<Limit All>\nOrder deny,allow\n"
                                        << "</Limit>\n</Policy>\n";
    std::string user = "lp";
    if (geteuid() != 0) user = getpwuid(geteuid())->pw_name;
    std::ofstream(root_ / "cups-files.conf")
        << "ServerRoot " << root << "\nRequestRoot " << root << "/spool\n"
        << "TempDir " << root << "/spool\nCacheDir " << root << "/cache\n"
        << "StateDir " << root << "/state\nServerBin " << root << "/bin\n"
        << "DataDir /usr/share/cups\nAccessLog " << root << "/log/access_log\n"
        << "ErrorLog " << root << "/log/error_log\nPageLog " << root << "/log/page_log\n"
        << "Printcap " << root << "/printcap\nUser " << user << "\n";
    std::ofstream printers(root_ / "printers.conf");
    const auto queue = [&](const std::string& name, const char* state, const char* accepting) {
      printers << (name == "Raw" ? "<DefaultPrinter " : "<Printer ") << name << ">\n"
               << "DeviceURI capture:" << Output(name).string() << "\n"
               << "State " << state << "\nAccepting " << accepting << "\nShared No\n"
               << (name == "Raw" ? "</DefaultPrinter>\n" : "</Printer>\n");
    };
    queue("Raw", "Idle", "Yes");
    queue("Other", "Idle", "Yes");
    queue("Pdf", "Idle", "Yes");
    queue("Text", "Idle", "Yes");
    queue("Again", "Idle", "Yes");
    queue("Stopped", "Stopped", "Yes");
    queue("Refusing", "Idle", "No");
  }

  void Start() {
    const std::string conf = (root_ / "cupsd.conf").string();
    const std::string files_conf = (root_ / "cups-files.conf").string();
    pid_ = fork();
    if (pid_ == 0) {
      execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files_conf.c_str(), nullptr);
      _exit(127);
    }
    WaitFor([&] { return fs::exists(socket()); });
  }

  fs::path root_;
  pid_t pid_ = -1;
};

class CupsPrinterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(fs::exists(kCupsd)) << "cupsd is missing: install cups-daemon";
    server_ = new CupsServer;
    setenv("CUPS_SERVER", server_->socket().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static CupsServer* server_;
};

CupsServer* CupsPrinterTest::server_ = nullptr;

TEST_F(CupsPrinterTest, ADocumentationPrintArrivesAsOneRawJob) {
  DocsRun run("B ");
  WriteFile("Read.me", "Read me.\r\n");
  WriteFile("Corvan.Doc", std::string("The manual,\r\nwith bytes \x01\xb0\xff.\r\n"));
  CupsPrinter printer("Other");
  run.program.printer = &printer;
  EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  EXPECT_EQ(ScreenRow(run.console.screen(), 16),
            "              Printout of Documentation appears to be Successful!");
  const std::string expected =
      std::string("\x1by\r\nRead me.\r\n\f\r\nThe manual,\r\nwith bytes \x01\xb0\xff.\r\n\f\r\n");
  const std::string output = server_->Output("Other").string();
  EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(output).size() >= expected.size(); }));
  EXPECT_EQ(ReadWholeFile(output), expected);
}

TEST_F(CupsPrinterTest, TheDefaultQueueTakesTheRegistrationForm) {
  DocsRun recorded(" ");
  RegistrationFormPrint(recorded.program);
  const std::string expected = recorded.printer.bytes();

  DocsRun run(" ");
  CupsPrinter printer("");
  run.program.printer = &printer;
  EXPECT_EQ(RegistrationFormPrint(run.program), NextStep::TitleScreen);
  const std::string output = server_->Output("Raw").string();
  EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(output).size() >= expected.size(); }));
  EXPECT_EQ(ReadWholeFile(output), expected);
}

TEST_F(CupsPrinterTest, TheCupsTargetSendsEachJobAsOnePdf) {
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
  EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(output + ".types") == "application/pdf\n"; }))
      << ReadWholeFile(output + ".types");
  EXPECT_TRUE(ReadWholeFile(output).starts_with("%PDF-"));
  const std::string capture =
      "\x1by\r\nRead me.\r\n\f\r\nThe manual,\r\nwith \xc9\xcd\xbb and \x9c.\r\n\f\r\n";
  EXPECT_TRUE(PdfReadsBackAs(output, capture, LayOutSheet(612, 792)));
  EXPECT_EQ(PdfGridPages(output, LayOutSheet(612, 792))[1], "\nThe manual,\nwith ╔═╗ and £.\n");
  unsetenv("PAPERSIZE");
}

TEST_F(CupsPrinterTest, AFailedPdfJobLeavesTheNextOneWhole) {
  CupsPdfPrinter printer("Again", LayOutSheet(612, 792));
  cupsSetServer("/nonexistent/cups.sock");  // the scheduler cannot be reached
  printer.BeginJob();
  printer.Send("lost\r\n");
  printer.EndJob();
  EXPECT_EQ(printer.Status(), kPrinterIoError);

  cupsSetServer(server_->socket().c_str());
  printer.BeginJob();
  printer.Send("printed\r\n");
  EXPECT_EQ(printer.Status(), 0);
  printer.EndJob();
  const std::string output = server_->Output("Again").string();
  EXPECT_TRUE(WaitFor([&] { return !ReadWholeFile(output + ".types").empty(); }));
  EXPECT_EQ(PdfGridPages(output, LayOutSheet(612, 792)), std::vector<std::string>{"printed\n"});
}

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
  for (const char* queue : {"Stopped", "Refusing", "NoSuchQueue"}) {
    CupsPrinter printer(queue);
    EXPECT_TRUE(printer.NotReady()) << queue;
    EXPECT_EQ(printer.Status(), kPrinterIoError) << queue;
    CupsPdfPrinter pdf_printer(queue, LayOutSheet(612, 792));
    EXPECT_TRUE(pdf_printer.NotReady()) << queue;
    EXPECT_EQ(pdf_printer.Status(), kPrinterIoError) << queue;
  }
  CupsPrinter ready("Other");
  EXPECT_FALSE(ready.NotReady());
  EXPECT_EQ(ready.Status(), 0);
  CupsPdfPrinter pdf_ready("Other", LayOutSheet(612, 792));
  EXPECT_FALSE(pdf_ready.NotReady());
  EXPECT_EQ(pdf_ready.Status(), 0);
}

// Runs last in the suite: it stops the scheduler.
TEST_F(CupsPrinterTest, ZzAStoppedSchedulerIsNotReady) {
  server_->Stop();
  CupsPrinter printer("Other");
  EXPECT_TRUE(printer.NotReady());
  DocsRun run("B ");
  WriteFile("Corvan.Doc", "The manual.\r\n");
  run.program.printer = &printer;
  EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  EXPECT_EQ(run.host.pauses_ms().size(), 22u) << "the job gave up";
}

}  // namespace
}  // namespace corvan
