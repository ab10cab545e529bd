// The printer of a user who chose none, against private CUPS schedulers:
// the documentation goes to the default queue as a PDF when CUPS has a
// default queue that takes jobs, and becomes a PDF file in the printouts
// folder when it has none or the scheduler is not there at all; each job
// says where it went.
#include "host/printer/default_printer.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "cups_server.h"
#include "docs/print_jobs.h"
#include "docs_run.h"
#include "printout_folder.h"

namespace corvan {
namespace {

namespace fs = std::filesystem;
using corvan::testing::CupsServer;
using corvan::testing::DocsRun;
using corvan::testing::FolderNames;
using corvan::testing::ReadWholeFile;
using corvan::testing::ScreenRow;
using corvan::testing::WaitFor;
using corvan::testing::WriteFile;

constexpr char kSuccess[] = "              Printout of Documentation appears to be Successful!";

// Points libcups at a scheduler's socket (it keeps the server it found
// first unless told to look again), with no default of the user's own.
void UseScheduler(const std::string& socket) {
  setenv("CUPS_SERVER", socket.c_str(), 1);
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  setenv("PAPERSIZE", "letter", 1);
  cupsSetServer(nullptr);
}

// Prints the documentation on the default printer of a fresh folder.
void PrintDocumentation(DocsRun& run, DefaultPrinter& printer) {
  WriteFile("Read.me", "Read me.\r\n");
  WriteFile("Corvan.Doc", "The manual.\r\n");
  run.program.printer = &printer;
  EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
  EXPECT_EQ(ScreenRow(run.console.screen(), 16), kSuccess);
}

// Expects the job as a PDF file in folder, named where it went.
void ExpectPdfFile(const DefaultPrinter& printer, const fs::path& folder) {
  EXPECT_FALSE(printer.UsesCups());
  const std::vector<std::string> names = FolderNames(folder);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex("LPT1-\\d{8}-\\d{6}\\.pdf"))) << names[0];
  EXPECT_TRUE(ReadWholeFile((folder / names[0]).string()).starts_with("%PDF-"));
  EXPECT_EQ(printer.JobPlace(), (folder / names[0]).string());
}

class DefaultPrinterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(fs::exists(corvan::testing::kCupsd)) << "cupsd is missing: install cups-daemon";
    with_default_ = new CupsServer(true);
    without_default_ = new CupsServer(false);
  }
  static void TearDownTestSuite() {
    delete with_default_;
    delete without_default_;
    with_default_ = without_default_ = nullptr;
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
  }
  static CupsServer* with_default_;
  static CupsServer* without_default_;
};

CupsServer* DefaultPrinterTest::with_default_ = nullptr;
CupsServer* DefaultPrinterTest::without_default_ = nullptr;

TEST_F(DefaultPrinterTest, ADefaultQueueGetsTheJobAsAPdf) {
  UseScheduler(with_default_->socket());
  DocsRun run("B ");
  DefaultPrinter printer("printouts");
  PrintDocumentation(run, printer);
  EXPECT_TRUE(printer.UsesCups());
  EXPECT_TRUE(
      std::regex_match(printer.JobPlace(), std::regex("the CUPS queue Raw as job Raw-[1-9][0-9]*")))
      << printer.JobPlace();
  const std::string output = with_default_->Output("Raw").string();
  EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(output + ".types").size() > 0; }));
  EXPECT_TRUE(ReadWholeFile(output).starts_with("%PDF-"));
  EXPECT_EQ(ReadWholeFile(output + ".types"), "application/pdf\n");
  EXPECT_FALSE(fs::exists("printouts"));
}

TEST_F(DefaultPrinterTest, WithoutADefaultQueueTheJobBecomesAPdfFile) {
  UseScheduler(without_default_->socket());
  DocsRun run("B ");
  DefaultPrinter printer((run.folder.path() / "printouts").string());
  PrintDocumentation(run, printer);
  ExpectPdfFile(printer, run.folder.path() / "printouts");
  EXPECT_FALSE(fs::exists(without_default_->Output("Raw")));
}

TEST_F(DefaultPrinterTest, WithoutASchedulerTheJobBecomesAPdfFile) {
  UseScheduler((fs::temp_directory_path() / "corvan-no-such-cups.sock").string());
  DocsRun run("B ");
  DefaultPrinter printer((run.folder.path() / "papers").string());
  PrintDocumentation(run, printer);
  ExpectPdfFile(printer, run.folder.path() / "papers");
}

}  // namespace
}  // namespace corvan
