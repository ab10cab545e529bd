// The record of where print jobs went: one line per job that reached its
// place, named by what it printed; none for a job that printed nothing or
// failed; and the record carried across program switches in the
// environment, dropped at the start of a new run.
#include "host/printer/job_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "docs/print_jobs.h"
#include "docs_run.h"
#include "host/printer/gathering_printer.h"
#include "printout_folder.h"

namespace corvan {
namespace {

using corvan::testing::DocsRun;
using corvan::testing::FolderNames;
using corvan::testing::ReadWholeFile;
using corvan::testing::WriteFile;

TEST(JobReportTest, EachJobThatPrintedGetsALineNamingItsPlace) {
  struct Case {
    const char* name;
    const char* keys;  // the documentation print's, then the form's
    const char* target;
    std::vector<std::string> lines;  // with @ for the capture files, in order
  };
  const std::vector<Case> cases = {
      {"both printed",
       "B  ",
       "dir:",
       {"printed the documentation to printouts/@",
        "printed the registration form to printouts/@"}},
      {"the documentation left unprinted",
       "Q  ",
       "dir:",
       {"printed the registration form to printouts/@"}},
      {"a file target",
       "B  ",
       "file:lp",
       {"printed the documentation to lp", "printed the registration form to lp"}},
      {"a target that loses the bytes", "B  ", "file:/dev/full", {}},
  };
  for (const Case& c : cases) {
    unsetenv(kPrintedJobsVariable);
    DocsRun run(c.keys);
    WriteFile("Read.me", "Read me.\r\n");
    WriteFile("Corvan.Doc", "The manual.\r\n");
    PrintedJobs printed(false);
    const std::unique_ptr<PrinterPort> printer =
        GatheredWrites(ReportedJobs(MakePrinterTarget(c.target), printed));
    run.program.printer = printer.get();
    DocPrint(run.program);
    RegistrationFormPrint(run.program);

    // The capture files, told apart by what they hold.
    std::vector<std::string> expected = c.lines;
    if (std::string(c.target) == "dir:") {
      const std::vector<std::string> files = FolderNames("printouts");
      ASSERT_EQ(files.size(), expected.size()) << c.name;
      for (std::string& line : expected) {
        const bool documentation = line.find("documentation") != std::string::npos;
        for (const std::string& file : files) {
          const bool holds_documentation =
              ReadWholeFile("printouts/" + file).find("The manual.") != std::string::npos;
          if (holds_documentation == documentation) line.replace(line.find('@'), 1, file);
        }
      }
    }
    EXPECT_EQ(printed.lines(), expected) << c.name;
  }
  unsetenv(kPrintedJobsVariable);
}

TEST(JobReportTest, TheRecordOutlastsASwitchButNotANewRun) {
  unsetenv(kPrintedJobsVariable);
  {
    PrintedJobs first_program(false);
    first_program.Add("printed the documentation to /a.pdf");
    first_program.Add("printed the registration form to /b.pdf");
  }
  // The program started again by the main module goes on with the record.
  PrintedJobs after_switch(true);
  EXPECT_EQ(after_switch.lines(),
            (std::vector<std::string>{"printed the documentation to /a.pdf",
                                      "printed the registration form to /b.pdf"}));
  after_switch.Add("printed the registration form to /c.pdf");
  EXPECT_EQ(PrintedJobs(true).lines().size(), 3u);
  // A new run forgets it, in the environment too.
  EXPECT_TRUE(PrintedJobs(false).lines().empty());
  EXPECT_EQ(std::getenv(kPrintedJobsVariable), nullptr);
  EXPECT_TRUE(PrintedJobs(true).lines().empty());
}

}  // namespace
}  // namespace corvan
