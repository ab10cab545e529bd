// A printer target with gathered writes: the job's pieces reach the target
// in a few large writes with every byte in order, a status check hands on
// what has gathered first, and a write that fails when it is handed on
// shows as the printer's error; documentation prints through the real
// targets come out byte for byte, or report the error.
#include "host/printer/gathering_printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docs/print_jobs.h"
#include "docs_run.h"
#include "host/printer/printer_targets.h"

namespace corvan {
namespace {

using corvan::testing::DocsRun;
using corvan::testing::ReadWholeFile;
using corvan::testing::ScreenRow;
using corvan::testing::WriteFile;

// A target that keeps each write it is given.
class CountingTarget : public PrinterPort {
 public:
  explicit CountingTarget(std::vector<std::string>* writes) : writes_(writes) {}
  void BeginJob() override {}
  bool NotReady() override { return false; }
  uint8_t Status() override { return 0; }
  bool Send(std::string_view bytes) override {
    writes_->emplace_back(bytes);
    return true;
  }
  void AbandonJob() override { writes_->push_back("<abandoned>"); }
  bool EndJob() override {
    writes_->push_back("<end>");
    return true;
  }

 private:
  std::vector<std::string>* writes_;
};

std::string Joined(const std::vector<std::string>& writes) {
  std::string all;
  for (const std::string& write : writes) {
    if (write != "<end>") all += write;
  }
  return all;
}

TEST(GatheringPrinterTest, ACopyInSmallBlocksReachesTheTargetInAFewLargeWrites) {
  std::vector<std::string> writes;
  GatheringPrinter printer(std::make_unique<CountingTarget>(&writes));
  printer.BeginJob();
  std::string sent;
  for (int block = 0; block < 2000; ++block) {
    const std::string bytes(256, static_cast<char>('A' + block % 26));
    sent += bytes;
    printer.Send(bytes);
  }
  printer.Send("\f\r\n");
  sent += "\f\r\n";
  EXPECT_TRUE(printer.EndJob());
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back(), "<end>");
  EXPECT_EQ(Joined(writes), sent);
  EXPECT_LE(writes.size(), sent.size() / kGatherBytes + 2);
}

TEST(GatheringPrinterTest, AStatusCheckHandsOnEveryByteSentSoFar) {
  std::vector<std::string> writes;
  GatheringPrinter printer(std::make_unique<CountingTarget>(&writes));
  printer.BeginJob();
  printer.Send("\x1by");
  printer.Send("\r\n");
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(printer.Status(), 0);
  EXPECT_EQ(Joined(writes), "\x1by\r\n");
}

TEST(GatheringPrinterTest, AWriteThatFailsWhenHandedOnIsThePrintersError) {
  GatheringPrinter printer(std::make_unique<FilePrinter>("/dev/full"));
  printer.BeginJob();
  ASSERT_FALSE(printer.NotReady());
  EXPECT_TRUE(printer.Send("a few bytes"));  // gathered, not yet written
  EXPECT_NE(printer.Status() & kPrinterIoError, 0);
  EXPECT_FALSE(printer.Send("more"));
  EXPECT_FALSE(printer.EndJob());
}

// The documentation print of a large manual through the program's real
// targets: exact bytes in a capture file, or the printer's error when the
// device is full.
TEST(GatheringPrinterTest, ALargeDocumentationPrintIsCapturedWholeOrReportedLost) {
  std::string manual;
  for (int line = 0; manual.size() < 3 * kGatherBytes; ++line) {
    manual += "Line " + std::to_string(line) + " of the manual.\r\n";
  }
  struct Case {
    const char* target;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {"dir:", "              Printout of Documentation appears to be Successful!"},
      {"file:/dev/full", "              Error With Printer - Please Check it and try again!"},
  };
  for (const Case& c : cases) {
    DocsRun run("B ");
    WriteFile("Read.me", "Read me.\r\n");
    WriteFile("Corvan.Doc", manual);
    const std::unique_ptr<PrinterPort> printer = GatheredWrites(MakePrinterTarget(c.target));
    run.program.printer = printer.get();
    EXPECT_EQ(DocPrint(run.program), NextStep::WelcomeScreen);
    EXPECT_EQ(ScreenRow(run.console.screen(), 16), c.outcome) << c.target;
    if (std::string(c.target) == "dir:") {
      ASSERT_EQ(std::distance(std::filesystem::directory_iterator("printouts"),
                              std::filesystem::directory_iterator()),
                1);
      const auto file = *std::filesystem::directory_iterator("printouts");
      EXPECT_EQ(ReadWholeFile(file.path().string()),
                "\x1by\r\nRead me.\r\n\f\r\n" + manual + "\f\r\n");
    }
  }
}

}  // namespace
}  // namespace corvan
