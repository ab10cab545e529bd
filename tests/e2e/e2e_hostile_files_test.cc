// End-to-end tests of files and printers that would hold or fool the
// program, run in a pseudo-terminal read through libvterm: a FIFO as the
// documentation or as the printer, /dev/zero as the documentation (cut off
// at the copy's bound, leaving no printout), a
// file-size limit during a print, a printer that takes its bytes slowly, a
// control file locked by another program (flock or a record lock), and the program's own file
// replaced while the main module runs. Each ends promptly on SIGTERM with
// the terminal restored, or reports the failure, never a success.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "terminal_session.h"
#include "test_files.h"

namespace corvan {
namespace {

using namespace e2e;

constexpr char kWelcome[] = "Welcome to Corvane - Marrowby";
constexpr char kNowPrinting[] = "Documentation Now Printing  -  Please Be Patient!";
constexpr char kPrinterError[] = "Error With Printer - Please Check it and try again!";
// Long enough for the locked control file's bounded wait and its report.
constexpr milliseconds kLockPatience{15000};

class HostileFilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }

  // Starts the program with extra environment and waits for the welcome screen.
  void StartAtWelcome(TerminalSession& session, const std::vector<std::string>& environment = {}) {
    session.Start(folder_.path(), "xterm-256color", environment);
    ASSERT_TRUE(ShowsText(session, kWelcome));
  }

  // Sends SIGTERM; the run must end at once with 143 and the terminal restored.
  static void ExpectSigtermEndsTheRun(TerminalSession& session) {
    ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
    ASSERT_TRUE(session.WaitForExit()) << "SIGTERM did not end the run:\n" << session.Shot().Text();
    EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(128 + SIGTERM));
    ExpectTerminalRestored(session);
  }

  testing::TempFolder folder_;
};

TEST_F(HostileFilesTest, AFifoAsTheDocumentationReadsAsEmpty) {
  ASSERT_EQ(mkfifo(Path("Corvan.Doc").c_str(), 0600), 0);
  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_NO_FATAL_FAILURE(StartAtWelcome(session));
  session.Type("v");
  ASSERT_TRUE(ShowsText(session, "End of Summary Documentation - Press Any Key"));
  ExpectSigtermEndsTheRun(session);
}

TEST_F(HostileFilesTest, AFifoPrinterWithoutAReaderIsNotReady) {
  ASSERT_EQ(mkfifo(Path("lp").c_str(), 0600), 0);
  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_NO_FATAL_FAILURE(StartAtWelcome(session, {"CORVAN_PRINTER=file:" + Path("lp")}));
  session.Type("r");
  ASSERT_TRUE(ShowsText(session, "Printer is not Ready !"));
  ExpectSigtermEndsTheRun(session);
}

TEST_F(HostileFilesTest, AnEndlessDocumentationGivesWayToSigterm) {
  std::filesystem::create_symlink("/dev/zero", Path("Corvan.Doc"));
  for (const char key : {'v', 'p'}) {
    SCOPED_TRACE(std::string("key ") + key);
    TerminalSession session(kFullRows, kFullColumns);
    ASSERT_NO_FATAL_FAILURE(StartAtWelcome(session, {"CORVAN_PRINTER=file:/dev/null"}));
    session.Type(std::string(1, key));
    if (key == 'v') {
      // Lines that never end are cut into lines: the first page comes.
      ASSERT_TRUE(ShowsText(session, "Press any Key to View Next Page or ESC to Abort"));
    } else {
      // The copy stops at its bound by itself.
      ASSERT_TRUE(ShowsText(session, "Align paper to the Top of Form"));
      session.Type("b");
      ASSERT_TRUE(ShowsText(session, kPrinterError));
    }
    ExpectSigtermEndsTheRun(session);
  }
}

// /dev/zero as Read.me or as the documentation, printed to each target
// that keeps files: the copy stops at its bound, the job ends as the
// printer's error, and no partial printout is left (a file target keeps
// what it held before the job).
TEST_F(HostileFilesTest, AnEndlessFileStopsAtItsBoundAndLeavesNoPrintout) {
  struct Case {
    const char* endless;
    const char* target;
  };
  const std::vector<Case> cases = {
      {"Corvan.Doc", "dir:"},
      {"Read.me", "dir:"},
      {"Corvan.Doc", "pdf:"},
      {"Corvan.Doc", "file:lpt1.out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.endless) + " to " + c.target);
    testing::TempFolder folder;
    const auto in_folder = [&](const char* name) { return (folder.path() / name).string(); };
    testing::WriteFile(in_folder("Read.me"), "Read me.\r\n");
    testing::WriteFile(in_folder("Corvan.Doc"), "The documentation.\r\n");
    testing::WriteFile(in_folder("lpt1.out"), "earlier job\f\r\n");
    std::filesystem::remove(in_folder(c.endless));
    std::filesystem::create_symlink("/dev/zero", in_folder(c.endless));
    TerminalSession session(kFullRows, kFullColumns);
    session.Start(folder.path(), "xterm-256color", {std::string("CORVAN_PRINTER=") + c.target});
    ASSERT_TRUE(ShowsText(session, kWelcome));
    session.Type("p");
    ASSERT_TRUE(ShowsText(session, "Align paper to the Top of Form"));
    session.Type("b");
    ASSERT_TRUE(ShowsText(session, kPrinterError));
    EXPECT_FALSE(std::filesystem::exists(in_folder("printouts")) &&
                 !std::filesystem::is_empty(in_folder("printouts")))
        << "a partial printout was left";
    EXPECT_EQ(testing::ReadWholeFile(in_folder("lpt1.out")), "earlier job\f\r\n");
    session.Type(" ");
    ASSERT_TRUE(ShowsText(session, kWelcome));
    QuitFromWelcome(session);
  }
}

TEST_F(HostileFilesTest, AFileSizeLimitOnTheLastBytesIsAPrinterError) {
  std::string doc;
  for (int line = 1; line <= 5; ++line) doc += "Line " + std::to_string(line) + " of the text.\r\n";
  testing::WriteFile(Path("Corvan.Doc"), doc);
  testing::WriteFile(Path("Read.me"), "Read me.\r\n");
  const std::string whole = "\x1by\r\nRead me.\r\n\f\r\n" + doc + "\f\r\n";
  std::filesystem::create_directory(Path("printouts"));

  // The limit falls on the job's final form feed and line end (and leaves
  // room for the control file's record).
  ASSERT_GT(whole.size(), 81u + 2);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = whole.size() - 2;
  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  session.Start(folder_.path(), "xterm-256color", {"CORVAN_PRINTER=dir:"});
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  ASSERT_TRUE(ShowsText(session, kWelcome));

  session.Type("p");
  ASSERT_TRUE(ShowsText(session, "Align paper to the Top of Form"));
  session.Type("b");
  ASSERT_TRUE(ShowsText(session, "Error With Printer - Please Check it and try again!"));
  EXPECT_FALSE(Contains(session.Shot().Text(), "Successful"));

  session.Type(" ");
  ASSERT_TRUE(ShowsText(session, kWelcome));
  QuitFromWelcome(session);
}

TEST_F(HostileFilesTest, ASlowPrinterShowsNowPrintingWhileItDrains) {
  // More than a FIFO holds, so that the program waits for the printer.
  std::string doc;
  for (int line = 0; doc.size() < 256 * 1024; ++line) {
    doc += "Line " + std::to_string(line) + " of a long documentation file.\r\n";
  }
  testing::WriteFile(Path("Corvan.Doc"), doc);
  testing::WriteFile(Path("Read.me"), "Read me.\r\n");
  ASSERT_EQ(mkfifo(Path("lp").c_str(), 0600), 0);
  const int printer = open(Path("lp").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(printer, 0);

  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_NO_FATAL_FAILURE(StartAtWelcome(session, {"CORVAN_PRINTER=file:" + Path("lp")}));
  session.Type("p");
  ASSERT_TRUE(ShowsText(session, "Align paper to the Top of Form"));
  session.Type("b");
  // Nothing has been taken from the printer yet: the line is up meanwhile.
  ASSERT_TRUE(ShowsText(session, kNowPrinting));

  std::string printed;
  const auto drain = [&] {
    char buffer[4096];
    ssize_t got;
    while ((got = read(printer, buffer, sizeof buffer)) > 0) printed.append(buffer, size_t(got));
  };
  const std::string success = "Printout of Documentation appears to be Successful!";
  const Clock::time_point deadline = Clock::now() + milliseconds(30000);
  while (!Contains(session.Shot().Text(), success) && Clock::now() < deadline) {
    drain();
    session.PumpFor(milliseconds(20));
  }
  drain();
  close(printer);
  ASSERT_TRUE(ShowsText(session, success));
  EXPECT_EQ(printed, "\x1by\r\nRead me.\r\n\f\r\n" + doc + "\f\r\n");
  ExpectSigtermEndsTheRun(session);
}

TEST_F(HostileFilesTest, AControlFileLockedByAnotherProgramIsReported) {
  const int holder = open(Path("Corvan.ctl").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path());
  ASSERT_TRUE(session.WaitForExit(kLockPatience)) << session.Shot().Text();
  close(holder);
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(1));
  const std::string text = session.Shot().Text();
  EXPECT_TRUE(Contains(text, "Corvan.ctl")) << text;
  EXPECT_TRUE(Contains(text, "locked by another program")) << text;
  EXPECT_FALSE(Contains(text, kWelcome));
  EXPECT_EQ(std::filesystem::file_size(Path("Corvan.ctl")), 0u);
}

// A POSIX record lock (lockf, as many programs take) is another program's
// lock as much as flock is: the same wait, the same report.
TEST_F(HostileFilesTest, AControlFileUnderARecordLockIsReported) {
  testing::WriteFile(Path("Corvan.ctl"), "");
  const int holder = open(Path("Corvan.ctl").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(lockf(holder, F_LOCK, 0), 0);
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path());
  ASSERT_TRUE(session.WaitForExit(kLockPatience)) << session.Shot().Text();
  close(holder);
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(1));
  const std::string text = session.Shot().Text();
  EXPECT_TRUE(Contains(text, "Corvan.ctl")) << text;
  EXPECT_TRUE(Contains(text, "locked by another program")) << text;
  EXPECT_FALSE(Contains(text, kWelcome));
  EXPECT_EQ(std::filesystem::file_size(Path("Corvan.ctl")), 0u);
}

TEST_F(HostileFilesTest, TheHandBackFindsAFrontEndReplacedMeanwhile) {
  std::filesystem::create_directory(Path("bin"));
  const std::string front_end = Path("bin/corvan");
  std::filesystem::copy_file(CORVAN_BINARY, front_end);
  std::filesystem::copy_file(CORVAN_MAIN_MODULE, Path("CVMain.ovl"));
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path(), "xterm-256color", {}, front_end);
  ASSERT_TRUE(ShowsText(session, kWelcome));
  session.Type("b");
  ASSERT_TRUE(ShowsText(session, "Press any Key to Begin"));
  session.Type("x");
  ASSERT_TRUE(ShowsText(session, "Main Module (stand-in)"));

  // An upgrade: a new file takes the old one's name.
  std::filesystem::copy_file(CORVAN_BINARY, front_end + ".new");
  std::filesystem::rename(front_end + ".new", front_end);
  session.Type("x");
  ASSERT_TRUE(ShowsText(session, "Bye for Now !"));
  session.Type("q");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));
}

}  // namespace
}  // namespace corvan
