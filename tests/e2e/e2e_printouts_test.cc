// End-to-end tests of where printouts go, the program in a pseudo-terminal
// with no CUPS scheduler: with nothing chosen a job becomes a PDF in the
// printouts folder; the settings file chooses the printer (a relative path
// taken from the file's folder) and a line it cannot use is named before
// the screen starts; CORVAN_PRINTER wins over the file, its relative path
// taken from the folder the program was started in; and when the run ends,
// after the screen is restored, one line per job says where it went, the
// jobs printed before a visit to the main module included.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "printout_folder.h"
#include "temp_folder.h"
#include "terminal_session.h"
#include "test_files.h"

namespace corvan {
namespace {

namespace fs = std::filesystem;
using namespace e2e;
using corvan::testing::FolderNames;
using corvan::testing::ReadWholeFile;
using corvan::testing::WriteFile;

// The registration form sleeps five seconds; a loaded machine may add more.
constexpr std::chrono::milliseconds kFormPatience{30000};
// What the terminal is told when the program leaves its screen.
constexpr char kLeaveScreen[] = "\x1b[?1049l";
constexpr char kEnterScreen[] = "\x1b[?1049h";

class PrintoutsTest : public ::testing::Test {
 protected:
  PrintoutsTest() {
    for (const char* name : {"Read.me", "Corvan.Doc"}) {
      WriteFile((folder_.path() / name).string(),
                ReadWholeFile(std::string(CORVAN_DATA_DIR "/") + name));
    }
  }

  // Prints the documentation (P, B) and goes back to the welcome screen.
  static void PrintDocumentation(TerminalSession& session) {
    session.Type("p");
    ASSERT_TRUE(ShowsText(session, "Align paper to the Top of Form"));
    session.Type("b");
    ASSERT_TRUE(ShowsText(session, "Printout of Documentation appears to be Successful!"));
    session.Type(" ");
    ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  }

  // The one file in folder, by its full path.
  static fs::path OnlyFile(const fs::path& folder) {
    const std::vector<std::string> names =
        fs::exists(folder) ? FolderNames(folder) : std::vector<std::string>{};
    EXPECT_EQ(names.size(), 1u) << folder;
    return names.empty() ? fs::path() : folder / names[0];
  }

  // Expects the line once in the terminal's output, after the program left
  // its screen.
  static void ExpectEndLine(const TerminalSession& session, const std::string& line) {
    const std::string& output = session.output();
    const size_t at = output.find("corvan: " + line + "\r\n");
    ASSERT_NE(at, std::string::npos) << line << "\nnot in:\n" << output.substr(output.size() / 2);
    EXPECT_EQ(output.find("corvan: " + line, at + 1), std::string::npos) << line;
    const size_t left = output.rfind(kLeaveScreen);
    ASSERT_NE(left, std::string::npos);
    EXPECT_LT(left, at) << "the line came before the screen was restored";
  }

  testing::TempFolder folder_;
};

TEST_F(PrintoutsTest, WithNothingChosenTheJobsBecomePdfsAndTheEndNamesThem) {
  fs::copy_file(CORVAN_MAIN_MODULE, folder_.path() / "CVMain.ovl");
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path(), "xterm-256color", {"PAPERSIZE=letter"});
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  ASSERT_NO_FATAL_FAILURE(PrintDocumentation(session));
  const fs::path documentation = OnlyFile(folder_.path() / "printouts");
  EXPECT_TRUE(
      std::regex_match(documentation.filename().string(), std::regex("LPT1-\\d{8}-\\d{6}\\.pdf")));
  EXPECT_TRUE(ReadWholeFile(documentation.string()).starts_with("%PDF-"));

  // A visit to the main module, then the registration form from the exit
  // screen: both jobs are named when the run ends.
  session.Type("b");
  ASSERT_TRUE(ShowsText(session, "Press any Key to Begin"));
  session.Type("x");
  ASSERT_TRUE(ShowsText(session, "Main Module (stand-in)"));
  session.Type("x");
  ASSERT_TRUE(ShowsText(session, "Bye for Now !"));
  session.Type("p");
  ASSERT_TRUE(ShowsText(session, "Align paper to top of form and press any key to continue"));
  session.Type(" ");
  ASSERT_TRUE(session.PumpUntil([&] { return Contains(session.Shot().Text(), "Bye for Now !"); },
                                kFormPatience));
  session.Type("q");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));

  std::vector<std::string> names = FolderNames(folder_.path() / "printouts");
  ASSERT_EQ(names.size(), 2u);
  names.erase(std::find(names.begin(), names.end(), documentation.filename().string()));
  ASSERT_NO_FATAL_FAILURE(
      ExpectEndLine(session, "printed the documentation to " + documentation.string()));
  ExpectEndLine(session, "printed the registration form to " +
                             (folder_.path() / "printouts" / names[0]).string());
}

TEST_F(PrintoutsTest, TheSettingsFileChoosesAndItsBadLinesAreNamedBeforeTheScreen) {
  const fs::path config = folder_.path() / "config";
  fs::create_directories(config / "corvan");
  WriteFile((config / "corvan/corvan.conf").string(),
            "# printouts as the printer's bytes\nprinter = dir:captures\nprinter_port = 2\n");
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path(), "xterm-256color", {"XDG_CONFIG_HOME=" + config.string()});
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  ASSERT_NO_FATAL_FAILURE(PrintDocumentation(session));
  ASSERT_NO_FATAL_FAILURE(QuitFromWelcome(session));

  const fs::path capture = OnlyFile(config / "corvan/captures");
  EXPECT_EQ(capture.extension(), ".prn");
  EXPECT_TRUE(ReadWholeFile(capture.string()).starts_with("\x1by\r\n"));
  EXPECT_FALSE(fs::exists(folder_.path() / "printouts"));
  ExpectEndLine(session, "printed the documentation to " + capture.string());

  const std::string warning =
      "corvan: " + (config / "corvan/corvan.conf").string() + ":3: unknown key \"printer_port\"";
  const std::string& output = session.output();
  const size_t at = output.find(warning);
  ASSERT_NE(at, std::string::npos) << output.substr(0, 400);
  EXPECT_LT(at, output.find(kEnterScreen)) << "the warning came over the screen";
  EXPECT_EQ(output.find(warning, at + 1), std::string::npos);
}

TEST_F(PrintoutsTest, ThePrinterVariableWinsWithAPathFromTheStartingFolder) {
  const fs::path config = folder_.path() / "config";
  fs::create_directories(config / "corvan");
  WriteFile((config / "corvan/corvan.conf").string(), "printer = dir:captures\n");
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(
      folder_.path(), "xterm-256color",
      {"XDG_CONFIG_HOME=" + config.string(), "CORVAN_PRINTER=pdf:mine", "PAPERSIZE=letter"});
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  ASSERT_NO_FATAL_FAILURE(PrintDocumentation(session));
  ASSERT_NO_FATAL_FAILURE(QuitFromWelcome(session));

  const fs::path pdf = OnlyFile(folder_.path() / "mine");
  EXPECT_EQ(pdf.extension(), ".pdf");
  EXPECT_FALSE(fs::exists(config / "corvan/captures"));
  ExpectEndLine(session, "printed the documentation to " + pdf.string());
}

}  // namespace
}  // namespace corvan
