// The installed `corvan` command as a user meets it (the packages of
// installed_package.h), run in a pseudo-terminal with an empty home: from
// an empty folder it runs in the per-user folder; a folder of the user's
// own with a control file is used in place and given the shipped files it
// lacks; a folder that other users can write is refused before anything
// runs; without a terminal nothing is made; --help and --version answer
// without touching anything, while the front-end itself ignores them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "installed_package.h"
#include "terminal_session.h"
#include "test_files.h"

namespace corvan {
namespace {

namespace fs = std::filesystem;
using e2e::ExitDescription;
using e2e::ExitWith;
using e2e::kFullColumns;
using e2e::kFullRows;
using e2e::ShowsText;
using e2e::TerminalSession;
using testing::CommandResult;
using testing::InstalledPackage;
using testing::Lines;
using testing::Quoted;
using testing::RunCommand;

// A uid that no account has, for files planted by another user.
constexpr uid_t kOtherUser = 54321;

class InstalledCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstalledPackage::SetUp(); }
  static void TearDownTestSuite() { InstalledPackage::TearDown(); }

  void SetUp() override {
    ASSERT_EQ(InstalledPackage::problem(), "");
    std::error_code ignored;
    fs::remove_all(work_, ignored);
    fs::remove_all(home_, ignored);
    fs::create_directories(work_);
    fs::create_directories(home_);
    fs::permissions(work_, fs::perms(0755));
  }

  // Starts the installed command in the work folder with the scratch home.
  void StartInstalled(TerminalSession& session) {
    session.Start(work_, "xterm-256color", {"HOME=" + home_.string(), "XDG_DATA_HOME="},
                  (root() / "usr/bin/corvan").string());
  }

  // Runs a shell command in the work folder with the scratch home.
  CommandResult RunHere(const std::string& command) {
    return RunCommand("cd " + Quoted(work_) + " && HOME=" + Quoted(home_) +
                      " XDG_DATA_HOME= CORVAN_PRINTER= " + command);
  }

  // The first line of the installed documentation that is not blank.
  static std::string FirstDocumentationLine() {
    for (const std::string& line :
         Lines(testing::ReadWholeFile((root() / "usr/share/corvan/Corvan.Doc").string()))) {
      if (line.find_first_not_of(' ') != std::string::npos) {
        return line.substr(line.find_first_not_of(' '));
      }
    }
    return {};
  }

  static std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static const fs::path& root() { return InstalledPackage::root(); }
  const fs::path work_ = InstalledPackage::scratch() / "work";
  const fs::path home_ = InstalledPackage::scratch() / "home";
};

TEST_F(InstalledCommandTest, StartsFromAnEmptyFolderInTheUsersOwnFolder) {
  TerminalSession session(kFullRows, kFullColumns);
  StartInstalled(session);
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));

  // The viewer shows the installed documentation.
  const std::string first_line = FirstDocumentationLine();
  ASSERT_FALSE(first_line.empty());
  session.Type("v");
  ASSERT_TRUE(ShowsText(session, first_line));
  session.Type("\x1b");
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  ASSERT_NO_FATAL_FAILURE(e2e::QuitFromWelcome(session));

  const fs::path user_folder = home_ / ".local/share/corvan";
  EXPECT_EQ(fs::file_size(user_folder / "Corvan.ctl"), 81u);
  EXPECT_EQ(fs::read_symlink(user_folder / "Corvan.Doc"), root() / "usr/share/corvan/Corvan.Doc");
  EXPECT_TRUE(fs::is_empty(work_)) << "files left in the folder it was started from";
}

TEST_F(InstalledCommandTest, BeginReachesTheStandInMainModuleAndComesBack) {
  TerminalSession session(kFullRows, kFullColumns);
  StartInstalled(session);
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  session.Type("b");
  ASSERT_TRUE(ShowsText(session, "Active File is"));
  session.Type(" ");
  ASSERT_TRUE(ShowsText(session, "This program stands in for CVMain.ovl"));
  session.Type("x");
  ASSERT_TRUE(ShowsText(session, "Bye for Now !"));
  session.Type("q");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));
}

// Another folder with a control file gives a whole session: the command
// links in the shipped documentation and stand-in main module it lacks,
// and keeps the user's own files.
TEST_F(InstalledCommandTest, AFolderWithItsOwnControlFileGetsTheShippedFilesItLacks) {
  testing::WriteFile((work_ / "corvan.CTL").string(), "");
  testing::WriteFile((work_ / "READ.ME").string(), "my own note");
  TerminalSession session(kFullRows, kFullColumns);
  StartInstalled(session);
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  const std::string first_line = FirstDocumentationLine();
  ASSERT_FALSE(first_line.empty());
  session.Type("v");
  ASSERT_TRUE(ShowsText(session, first_line));
  session.Type("\x1b");
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  session.Type("b");
  ASSERT_TRUE(ShowsText(session, "Active File is"));
  session.Type(" ");
  ASSERT_TRUE(ShowsText(session, "This program stands in for CVMain.ovl"));
  session.Type("x");
  ASSERT_TRUE(ShowsText(session, "Bye for Now !"));
  session.Type("q");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));

  EXPECT_EQ(fs::file_size(work_ / "corvan.CTL"), 81u);  // filled with the defaults
  EXPECT_EQ(NamesIn(work_),
            (std::vector<std::string>{"CVMain.ovl", "Corvan.Doc", "READ.ME", "corvan.CTL"}));
  EXPECT_EQ(fs::read_symlink(work_ / "CVMain.ovl"), root() / "usr/libexec/corvan/CVMain.ovl");
  EXPECT_EQ(testing::ReadWholeFile((work_ / "READ.ME").string()), "my own note");
  EXPECT_TRUE(fs::is_empty(home_));
}

// A shared folder (every user may write it, as /tmp) in which another
// user planted a control file and a main module: the command refuses with
// one line naming the folder, the reason and the way out, and nothing of
// the folder runs or changes.
TEST_F(InstalledCommandTest, RefusesASharedFolderWithPlantedFilesAndRunsNothing) {
  const fs::path marker = InstalledPackage::scratch() / "planted-module-ran";
  fs::remove(marker);
  testing::WriteFile((work_ / "Corvan.ctl").string(), "");
  testing::WriteFile((work_ / "CVMain.ovl").string(), "#!/bin/sh\ntouch " + Quoted(marker) + "\n");
  fs::permissions(work_ / "CVMain.ovl", fs::perms(0755));
  if (geteuid() == 0) {
    for (const char* planted : {"Corvan.ctl", "CVMain.ovl"}) {
      ASSERT_EQ(lchown((work_ / planted).c_str(), kOtherUser, kOtherUser), 0);
    }
  }
  fs::permissions(work_, fs::perms(01777));

  TerminalSession session(kFullRows, kFullColumns);
  StartInstalled(session);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(1));
  const std::string message = "corvan: will not run in " + work_.string() + ": " + work_.string() +
                              " can be written by every user (use a folder of your own that no "
                              "one else can write)";
  EXPECT_NE(session.output().find(message), std::string::npos) << session.output();
  EXPECT_FALSE(fs::exists(marker)) << "the planted main module ran";
  EXPECT_EQ(fs::file_size(work_ / "Corvan.ctl"), 0u);
  EXPECT_EQ(NamesIn(work_), (std::vector<std::string>{"CVMain.ovl", "Corvan.ctl"}));
  EXPECT_TRUE(fs::is_empty(home_));
}

// Without a terminal the command fails before it makes the per-user folder.
TEST_F(InstalledCommandTest, WithoutATerminalNothingIsMade) {
  const CommandResult result = RunHere(Quoted(root() / "usr/bin/corvan") + " </dev/null 2>&1");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, "corvan: standard input: not a terminal\n");
  EXPECT_TRUE(fs::is_empty(home_));
  EXPECT_TRUE(fs::is_empty(work_));
}

// --help and --version (and -h, -V) answer on standard output with status
// 0 and touch nothing; the help names the folder a session would use and
// where its printouts would go.
TEST_F(InstalledCommandTest, TheCommandsAnswerHelpAndVersionAndTouchNothing) {
  const std::string corvan = Quoted(root() / "usr/bin/corvan");
  const std::string prn2pdf = Quoted(root() / "usr/bin/corvan-prn2pdf");
  const fs::path user_folder = home_ / ".local/share/corvan";
  struct Case {
    std::string command;
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {corvan + " --help",
       {"usage: corvan", "Folder: " + user_folder.string() + " (",
        "Printouts: the system's default printer when CUPS has one, else PDF files in",
        (user_folder / "printouts").string() + "/"}},
      {corvan + " -h", {"usage: corvan"}},
      {corvan + " --version", {"corvan " CORVAN_VERSION, "MIT licence"}},
      {corvan + " -V", {"corvan " CORVAN_VERSION}},
      {prn2pdf + " --help", {"usage: corvan-prn2pdf FILE.prn [OUT.pdf]", ".pdf"}},
      {prn2pdf + " -h", {"usage: corvan-prn2pdf"}},
      {prn2pdf + " --version", {"corvan-prn2pdf " CORVAN_VERSION, "MIT licence"}},
      {prn2pdf + " -V", {"corvan-prn2pdf " CORVAN_VERSION}},
  };
  for (const Case& c : cases) {
    const CommandResult result = RunHere(c.command + " </dev/null 2>/dev/null");
    EXPECT_EQ(result.exit_status, 0) << c.command;
    for (const std::string& text : c.says) {
      EXPECT_NE(result.output.find(text), std::string::npos) << c.command << ":\n" << result.output;
    }
  }
  EXPECT_TRUE(fs::is_empty(work_));
  EXPECT_TRUE(fs::is_empty(home_));

  // In a folder with a control file, that folder; a relative HOME gives way
  // to the account's home.
  testing::WriteFile((work_ / "Corvan.ctl").string(), "");
  EXPECT_NE(RunHere(corvan + " --help").output.find("Folder: " + work_.string() + " ("),
            std::string::npos);
  fs::remove(work_ / "Corvan.ctl");
  const std::string account_home = RunCommand("getent passwd $(id -u) | cut -d: -f6").output;
  const CommandResult relative = RunCommand(
      "cd " + Quoted(work_) + " && HOME=relative/home XDG_DATA_HOME= " + corvan + " --help");
  EXPECT_NE(relative.output.find("Folder: " + account_home.substr(0, account_home.find('\n')) +
                                 "/.local/share/corvan ("),
            std::string::npos)
      << relative.output;
  EXPECT_TRUE(fs::is_empty(work_));
}

// The front-end itself reads no arguments, as the program always has: --help
// changes nothing, and without a terminal it fails as it would without one.
TEST_F(InstalledCommandTest, TheFrontEndIgnoresItsArguments) {
  const CommandResult result =
      RunHere(Quoted(root() / "usr/libexec/corvan/corvan") + " --help </dev/null 2>&1");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, "corvan: standard input: not a terminal\n");
}

// As a new user with no CUPS printer: P then B makes a PDF in the documents
// folder, named after Q; a relative CORVAN_PRINTER is taken from the folder
// the command was started in, not the session's folder.
TEST_F(InstalledCommandTest, PrintoutsGoWhereTheUserFindsThem) {
  fs::create_directories(home_ / "Documents");
  struct Case {
    std::vector<std::string> environment;
    fs::path folder;
  };
  const std::vector<Case> cases = {
      {{}, home_ / "Documents/Corvan"},
      {{"CORVAN_PRINTER=pdf:mine"}, work_ / "mine"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> environment = {"HOME=" + home_.string(),
                                            "XDG_DATA_HOME=", "PAPERSIZE=letter"};
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    TerminalSession session(kFullRows, kFullColumns);
    session.Start(work_, "xterm-256color", environment, (root() / "usr/bin/corvan").string());
    ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
    session.Type("p");
    ASSERT_TRUE(ShowsText(session, "Align paper to the Top of Form"));
    session.Type("b");
    ASSERT_TRUE(ShowsText(session, "Printout of Documentation appears to be Successful!"));
    session.Type(" ");
    ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
    ASSERT_NO_FATAL_FAILURE(e2e::QuitFromWelcome(session));

    ASSERT_TRUE(fs::is_directory(c.folder)) << c.folder;
    std::vector<fs::path> pdfs(fs::directory_iterator(c.folder), fs::directory_iterator{});
    ASSERT_EQ(pdfs.size(), 1u) << c.folder;
    EXPECT_EQ(pdfs[0].extension(), ".pdf");
    EXPECT_NE(
        session.output().find("corvan: printed the documentation to " + pdfs[0].string() + "\r\n"),
        std::string::npos)
        << c.folder;
  }
  EXPECT_FALSE(fs::exists(home_ / ".local/share/corvan/printouts"));
  EXPECT_FALSE(fs::exists(home_ / ".local/share/corvan/mine"));
}

}  // namespace
}  // namespace corvan
