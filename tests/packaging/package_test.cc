// The Debian package as a user gets it: built by CPack from this build (the
// CTest fixture package_build), unpacked into a scratch root, and its `corvan` command run in a
// pseudo-terminal from an empty folder with an empty home. Also: the
// declared dependencies cover every shared library the installed programs
// load and name nothing only the tests need, the manual pages render without
// warnings and name every variable the program reads, and the installed
// converter makes a PDF.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/graphics/font_file.h"
#include "host/graphics/png_snapshot.h"
#include "host/terminal/key_decoder.h"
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

struct CommandResult {
  int exit_status = -1;
  std::string output;
};

// Runs a shell command and collects its standard output.
CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    result.output.append(buffer, got);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  return result;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class PackageTest : public ::testing::Test {
 protected:
  // Unpacks the package that package_build made into a scratch root.
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "corvan-package-XXXXXX").string();
    scratch_ = new fs::path(mkdtemp(pattern.data()));
    deb_ = new fs::path;
    log_ = new std::string("no package in " CORVAN_PACKAGE_FOLDER " (ctest makes it first)");
    std::error_code error;
    for (fs::directory_iterator entry(CORVAN_PACKAGE_FOLDER, error), end; !error && entry != end;
         entry.increment(error)) {
      if (entry->path().extension() == ".deb") *deb_ = entry->path();
    }
    if (deb_->empty()) return;
    const CommandResult unpacked =
        RunCommand("dpkg-deb -x " + Quoted(*deb_) + " " + Quoted(*scratch_ / "root") + " 2>&1");
    if (unpacked.exit_status != 0) {
      *log_ = unpacked.output;
      deb_->clear();
    }
  }

  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(*scratch_, ignored);
    delete scratch_;
    delete deb_;
    delete log_;
  }

  void SetUp() override {
    ASSERT_FALSE(deb_->empty()) << *log_;
    std::error_code ignored;
    fs::remove_all(*scratch_ / "work", ignored);
    fs::remove_all(*scratch_ / "home", ignored);
    fs::create_directories(work_);
    fs::create_directories(home_);
  }

  // Starts the installed command in the work folder with the scratch home.
  void StartInstalled(TerminalSession& session) {
    session.Start(work_, "xterm-256color", {"HOME=" + home_.string(), "XDG_DATA_HOME="},
                  (root() / "usr/bin/corvan").string());
  }

  static fs::path root() { return *scratch_ / "root"; }
  static std::string Field(const std::string& name) {
    std::string value = RunCommand("dpkg-deb -f " + Quoted(*deb_) + " " + name).output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  static fs::path* scratch_;
  static fs::path* deb_;
  static std::string* log_;
  const fs::path work_ = *scratch_ / "work";
  const fs::path home_ = *scratch_ / "home";
};

fs::path* PackageTest::scratch_ = nullptr;
fs::path* PackageTest::deb_ = nullptr;
std::string* PackageTest::log_ = nullptr;

TEST_F(PackageTest, IsNamedAndVersionedForTheMachine) {
  const std::string architecture = RunCommand("dpkg --print-architecture").output;
  EXPECT_EQ(
      deb_->filename().string(),
      "corvan_" CORVAN_VERSION "_" + architecture.substr(0, architecture.find('\n')) + ".deb");
  EXPECT_EQ(Field("Package"), "corvan");
  EXPECT_EQ(Field("Version"), CORVAN_VERSION);
  EXPECT_FALSE(Field("Description").empty());
}

TEST_F(PackageTest, InstallsEachPieceInItsPlace) {
  for (const char* path : {"usr/bin/corvan", "usr/bin/corvan-prn2pdf", "usr/libexec/corvan/corvan",
                           "usr/libexec/corvan/CVMain.ovl", "usr/libexec/corvan/corvan-cups.so",
                           "usr/libexec/corvan/corvan-pdf.so", "usr/libexec/corvan/corvan-png.so",
                           "usr/libexec/corvan/corvan-sixel.so", "usr/share/corvan/Corvan.Doc",
                           "usr/share/corvan/Read.me", "usr/share/man/man1/corvan.1.gz",
                           "usr/share/man/man1/corvan-prn2pdf.1.gz",
                           "usr/share/doc/corvan/README.md", "usr/share/doc/corvan/copyright"}) {
    EXPECT_TRUE(fs::is_regular_file(root() / path)) << path;
  }
}

// Every shared library that an installed program needs comes from a package
// that the package depends on; nothing that only the tests need is named.
TEST_F(PackageTest, DependsOnWhatTheProgramsLoadAndNothingTestOnly) {
  const std::string depends = Field("Depends");
  std::set<std::string> named;
  for (const std::string& entry :
       Lines(std::regex_replace(depends, std::regex("\\s*[,|]\\s*"), "\n"))) {
    named.insert(entry.substr(0, entry.find_first_of(" (")));
  }
  // The fonts, read at run time: the PC's for the graphics modes, DejaVu for PDF.
  for (const char* fonts : {"console-setup-linux", "fonts-dejavu-core"}) {
    EXPECT_TRUE(named.contains(fonts)) << depends;
  }

  std::set<std::string> loaded;
  std::vector<fs::path> programs;
  for (const char* folder : {"usr/bin", "usr/libexec/corvan"}) {
    for (const auto& entry : fs::directory_iterator(root() / folder)) programs.push_back(entry);
  }
  ASSERT_GE(programs.size(), 4u);
  for (const fs::path& program : programs) {
    // The libraries it names itself, found where the loader finds them.
    std::set<std::string> needed;
    const CommandResult dynamic = RunCommand("readelf -d " + Quoted(program));
    ASSERT_EQ(dynamic.exit_status, 0) << program;
    const std::regex needed_entry(R"(\(NEEDED\).*\[(.+)\])");
    for (const std::string& line : Lines(dynamic.output)) {
      std::smatch match;
      if (std::regex_search(line, match, needed_entry)) needed.insert(match[1]);
    }
    const CommandResult resolved = RunCommand("ldd " + Quoted(program));
    const std::regex resolved_entry(R"(^\s*(\S+) => (/\S+))");
    for (const std::string& line : Lines(resolved.output)) {
      std::smatch match;
      if (std::regex_search(line, match, resolved_entry) && needed.contains(match[1])) {
        loaded.insert(match[2]);
      }
    }
  }
  // The libraries the programs open by name when they first need them.
  for (const char* soname : {corvan::kTermkeyLibrary, corvan::kZlibLibrary}) {
    const CommandResult cache = RunCommand("/sbin/ldconfig -p");
    const std::regex cache_entry(std::string(R"(^\s*)") + soname + R"( .*=> (/\S+))");
    std::string path;
    for (const std::string& line : Lines(cache.output)) {
      std::smatch match;
      if (std::regex_search(line, match, cache_entry)) path = match[1];
    }
    ASSERT_FALSE(path.empty()) << soname << " is not known to the loader";
    loaded.insert(path);
  }
  ASSERT_FALSE(loaded.empty());
  for (const std::string& library : loaded) {
    // The package list may name the library under /usr or not (merged /usr).
    const std::string other_name =
        library.starts_with("/usr/") ? library.substr(4) : "/usr" + library;
    const std::string owner = RunCommand("dpkg -S " + Quoted(library) + " 2>/dev/null || dpkg -S " +
                                         Quoted(other_name) + " 2>/dev/null")
                                  .output;
    const std::string package = owner.substr(0, owner.find_first_of(":,"));
    EXPECT_TRUE(named.contains(package))
        << library << " comes from " << package << ", not in " << depends;
  }
  for (const char* test_only :
       {"libgtest", "libgmock", "xterm", "xvfb", "cups-daemon", "imagemagick", "tmux"}) {
    EXPECT_EQ(depends.find(test_only), std::string::npos) << depends;
  }
}

TEST_F(PackageTest, StartsFromAnEmptyFolderInTheUsersOwnFolder) {
  TerminalSession session(kFullRows, kFullColumns);
  StartInstalled(session);
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));

  // The viewer shows the installed documentation.
  std::string first_line;
  for (const std::string& line :
       Lines(testing::ReadWholeFile((root() / "usr/share/corvan/Corvan.Doc").string()))) {
    if (line.find_first_not_of(' ') != std::string::npos) {
      first_line = line.substr(line.find_first_not_of(' '));
      break;
    }
  }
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

TEST_F(PackageTest, BeginReachesTheStandInMainModuleAndComesBack) {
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

TEST_F(PackageTest, AFolderWithItsOwnControlFileIsUsedAsItIs) {
  testing::WriteFile((work_ / "corvan.CTL").string(), "");
  TerminalSession session(kFullRows, kFullColumns);
  StartInstalled(session);
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
  ASSERT_NO_FATAL_FAILURE(e2e::QuitFromWelcome(session));

  EXPECT_EQ(fs::file_size(work_ / "corvan.CTL"), 81u);  // filled with the defaults
  EXPECT_EQ(std::distance(fs::directory_iterator(work_), fs::directory_iterator()), 1)
      << "the folder was given files it did not ask for";
  EXPECT_TRUE(fs::is_empty(home_));
}

// As a new user with no CUPS printer: P then B makes a PDF in the documents
// folder, named after Q; a relative CORVAN_PRINTER is taken from the folder
// the command was started in, not the session's folder.
TEST_F(PackageTest, PrintoutsGoWhereTheUserFindsThem) {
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

// Every installed manual page renders without a warning and has a NAME
// line that the manual page index can read.
TEST_F(PackageTest, EveryManualPageRendersClean) {
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(root() / "usr/share/man/man1")) {
    ++pages;
    const CommandResult warnings = RunCommand("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " +
                                              Quoted(entry.path()) + " 2>&1 >/dev/null");
    EXPECT_EQ(warnings.exit_status, 0) << entry.path();
    EXPECT_EQ(warnings.output, "") << entry.path();
    EXPECT_EQ(RunCommand("lexgrog " + Quoted(entry.path())).exit_status, 0) << entry.path();
    const std::string text =
        RunCommand("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + Quoted(entry.path())).output;
    EXPECT_NE(text.find("corvan " CORVAN_VERSION), std::string::npos) << entry.path();
  }
  EXPECT_GE(pages, 2);
}

// The manual page names every CORVAN_ variable that the program reads or sets.
TEST_F(PackageTest, TheManualPageNamesEveryVariable) {
  const fs::path page = root() / "usr/share/man/man1/corvan.1.gz";
  const std::string text = RunCommand("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + Quoted(page)).output;
  const std::regex variable("\"(CORVAN_[A-Z_]+)\"");
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(CORVAN_SOURCE_DIR) / "src")) {
    if (!entry.is_regular_file()) continue;
    const std::string source = testing::ReadWholeFile(entry.path().string());
    for (std::sregex_iterator match(source.begin(), source.end(), variable), end; match != end;
         ++match) {
      EXPECT_NE(text.find((*match)[1].str()), std::string::npos)
          << (*match)[1] << " (read in " << entry.path().filename()
          << ") is not in the manual page";
    }
  }
}

// The installed converter finds its font: a capture file becomes a PDF
// whose text reads back.
TEST_F(PackageTest, TheInstalledConverterMakesAPdfOfACaptureFile) {
  testing::WriteFile((work_ / "LPT1-20260102-030405.prn").string(),
                     "\x1by\r\nInvestments at a glance\r\n\f\r\n");
  const CommandResult converted = RunCommand(Quoted(root() / "usr/bin/corvan-prn2pdf") + " " +
                                             Quoted(work_ / "LPT1-20260102-030405.prn") + " 2>&1");
  ASSERT_EQ(converted.exit_status, 0) << converted.output;
  const std::string text =
      RunCommand("pdftotext " + Quoted(work_ / "LPT1-20260102-030405.pdf") + " -").output;
  EXPECT_NE(text.find("Investments at a glance"), std::string::npos) << text;
}

// The window, when built, is installed with its application-menu entry,
// which validates and runs it, and its icon, a square PNG.
TEST_F(PackageTest, InstallsTheWindowWithItsMenuEntryAndIcon) {
  if (!fs::exists(fs::path(CORVAN_PACKAGE_FOLDER).parent_path() / "corvan-window")) {
    GTEST_SKIP() << "the window is not built (SDL2 missing)";
  }
  ASSERT_TRUE(fs::is_regular_file(root() / "usr/bin/corvan-window"));
  const fs::path entry = root() / "usr/share/applications/corvan-window.desktop";
  const CommandResult valid = RunCommand("desktop-file-validate " + Quoted(entry) + " 2>&1");
  EXPECT_EQ(valid.exit_status, 0) << valid.output;
  EXPECT_EQ(valid.output, "");
  const std::string text = testing::ReadWholeFile(entry.string());
  EXPECT_NE(text.find("\nName=Corvane - Marrowby\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nExec=corvan-window\n"), std::string::npos) << text;
  const std::optional<RgbPicture> icon =
      ReadPng((root() / "usr/share/icons/hicolor/256x256/apps/corvan-window.png").string());
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 256);
  EXPECT_EQ(icon->height, 256);
}

}  // namespace
}  // namespace corvan
