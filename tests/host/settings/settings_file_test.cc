// The user's printer and presentation choices outside the control file:
// printer values read and anchored to a folder, the settings file's lines
// (good, bad and overridden), which files apply and in what order, the
// environment winning over them, and the folder printouts go to.
#include "host/settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/settings/printer_setting.h"
#include "host/settings/printouts_folder.h"
#include "temp_folder.h"
#include "test_files.h"

namespace corvan {
namespace {

namespace fs = std::filesystem;
using corvan::testing::TempFolder;
using corvan::testing::WriteFile;

// Sets or unsets an environment variable for the life of the test.
class ScopedVariable {
 public:
  // The old value is copied into a string before setenv or unsetenv runs, because the pointer from
  // getenv may not survive them. An empty old_ means the variable was unset and is unset again on
  // exit.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) old_ = old;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

// Prefixes are exact and case-sensitive, with no trimming (" pdf:" and "PDF:" fail). "cups" and
// "cups-raw" stand alone or take a name after a colon. "dir:" and "pdf:" allow an empty path,
// while "file:", "cups:" and "cups-raw:" do not.
TEST(PrinterValueTest, ReadsEveryFormAndRefusesTheRest) {
  struct Case {
    const char* value;
    std::optional<PrinterSetting> setting;
  };
  const std::vector<Case> cases = {
      {"dir:", PrinterSetting{PrinterKind::kCapture, ""}},
      {"dir:out/prn", PrinterSetting{PrinterKind::kCapture, "out/prn"}},
      {"file:/dev/usb/lp0", PrinterSetting{PrinterKind::kFile, "/dev/usb/lp0"}},
      {"pdf:", PrinterSetting{PrinterKind::kPdf, ""}},
      {"pdf:~/x", PrinterSetting{PrinterKind::kPdf, "~/x"}},
      {"cups", PrinterSetting{PrinterKind::kCups, ""}},
      {"cups:Office", PrinterSetting{PrinterKind::kCups, "Office"}},
      {"cups-raw", PrinterSetting{PrinterKind::kCupsRaw, ""}},
      {"cups-raw:Epson", PrinterSetting{PrinterKind::kCupsRaw, "Epson"}},
      {"file:", std::nullopt},
      {"cups:", std::nullopt},
      {"cups-raw:", std::nullopt},
      {"pdf", std::nullopt},
      {"PDF:", std::nullopt},
      {"lpt1", std::nullopt},
      {"", std::nullopt},
      {" pdf:", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePrinterValue(c.value), c.setting) << c.value;
}

// Only the path-bearing kinds dir:, pdf: and file: are anchored, and only when the path is
// relative. ".." is folded away, as "../caps" from /home/u/empty shows with /home/u/caps. Empty
// paths, absolute paths, CUPS printer names and unreadable values come back unchanged.
TEST(PrinterValueTest, OnlyARelativePathIsTakenFromTheFolder) {
  struct Case {
    const char* value;
    const char* anchored;
  };
  const std::vector<Case> cases = {
      {"pdf:myprints", "pdf:/home/u/empty/myprints"},
      {"dir:../caps", "dir:/home/u/caps"},
      {"file:lp", "file:/home/u/empty/lp"},
      {"file:/dev/usb/lp0", "file:/dev/usb/lp0"},
      {"pdf:", "pdf:"},
      {"dir:", "dir:"},
      {"cups:Office", "cups:Office"},
      {"cups-raw:lp", "cups-raw:lp"},
      {"nonsense", "nonsense"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnchoredPrinterValue(c.value, "/home/u/empty"), c.anchored) << c.value;
  }
}

// Settings holds printer, graphics and paper, in that brace order. Each warning is the file, a
// 1-based line number and the reason. A bad line leaves its key unset, and parsing goes on with
// the next line.
TEST(SettingsFileTest, ReadsGoodLinesAndNamesEachBadOne) {
  struct Case {
    std::string name;
    std::string text;
    Settings settings;
    std::vector<std::string> warnings;
  };
  // The colon ends the file name; the line number follows it in each warning.
  const std::string file = "/etc/xdg/corvan/corvan.conf:";
  const std::vector<Case> cases = {
      {"all three keys, comments, blanks and CR LF",
       "# my printer\r\n\r\nprinter = cups:Office\r\n  graphics=braille  \npaper =a4\n",
       {"cups:Office", "braille", "a4"},
       {}},
      {"a relative path from the file's folder",
       "printer = pdf:prints\n",
       {"pdf:/etc/xdg/corvan/prints", std::nullopt, std::nullopt},
       {}},
      {"a path from the home folder",
       "printer = dir:~/captures\n",
       {"dir:/home/u/captures", std::nullopt, std::nullopt},
       {}},
      {"the last line of a key wins",
       "paper = a4\npaper = letter\n",
       {std::nullopt, std::nullopt, "letter"},
       {}},
      {"unknown key",
       "colour = 3\ngraphics = kitty\n",
       {std::nullopt, "kitty", std::nullopt},
       {file + "1: unknown key \"colour\", ignored"}},
      {"bad values keep nothing",
       "printer = lpt1\ngraphics = vga\npaper = a4 please\nprinter =\n",
       {},
       {file + "1: printer \"lpt1\" names no printer (dir:, file:PATH, pdf:, cups, cups-raw), "
               "ignored",
        file + "2: graphics \"vga\" is none of auto, sixel, kitty, braille, ignored",
        file + "3: paper \"a4 please\" is no paper name (a4, letter), ignored",
        file + "4: printer \"\" names no printer (dir:, file:PATH, pdf:, cups, cups-raw), "
               "ignored"}},
      {"not a key = value line",
       "\n\nprinter pdf:\n",
       {},
       {file + "3: not a \"key = value\" line, ignored"}},
      {"comments after values",
       "printer = cups:Office   # the office\tgraphics = x\npaper = a4#5\n",
       {"cups:Office", std::nullopt, std::nullopt},
       {file + "2: paper \"a4#5\" is no paper name (a4, letter), ignored"}},
      {"a last line without its line end",
       "paper = legal",
       {std::nullopt, std::nullopt, "legal"},
       {}},
  };
  // "#" starts a comment only after whitespace. "a4#5" keeps the "#" and fails, while "   # the
  // office" drops the rest of its line, including the tab and "graphics = x", so graphics stays
  // unset.
  for (const Case& c : cases) {
    Settings settings;
    std::vector<std::string> warnings;
    // A relative path is taken from the file's folder /etc/xdg/corvan, and "~/" from the home
    // folder passed as "/home/u". Settings and warnings start empty for each case.
    ParseSettings(c.text, "/etc/xdg/corvan/corvan.conf", "/home/u", settings, warnings);
    EXPECT_EQ(settings, c.settings) << c.name;
    EXPECT_EQ(warnings, c.warnings) << c.name;
  }
}

// The listed system folders come in reverse order, so the first one listed is read later and wins.
// Relative entries are dropped, an unset or empty folder list means /etc/xdg, and a relative
// config home falls back to home/.config. The user's file comes last in each case.
TEST(SettingsFileTest, TheUsersFileComesLastAfterTheSystemsFolders) {
  struct Case {
    const char* config_home;
    const char* config_dirs;
    std::vector<fs::path> files;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, {"/etc/xdg/corvan/corvan.conf", "/home/u/.config/corvan/corvan.conf"}},
      {"/cfg", "", {"/etc/xdg/corvan/corvan.conf", "/cfg/corvan/corvan.conf"}},
      {"relative",
       "/a:/b:not-absolute",
       {"/b/corvan/corvan.conf", "/a/corvan/corvan.conf", "/home/u/.config/corvan/corvan.conf"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsFiles(c.config_home, c.config_dirs, "/home/u"), c.files)
        << (c.config_home ? c.config_home : "(unset)");
  }
}

// Values merge key by key: the user's graphics replaces the system's, while printer and paper come
// from the system file. dir:shared is anchored to the system file's own folder, not the user's.
TEST(SettingsFileTest, TheUsersValuesWinKeyByKeyAndWarningsNameTheirFile) {
  TempFolder folder;
  const fs::path user = folder.path() / "user";
  const fs::path system = folder.path() / "system";
  fs::create_directories(user / "corvan");
  fs::create_directories(system / "corvan");
  WriteFile((system / "corvan/corvan.conf").string(),
            "printer = dir:shared\npaper = a4\ngraphics = sixel\n");
  WriteFile((user / "corvan/corvan.conf").string(), "graphics = braille\nsound = on\n");
  // Both variables point at the temp folders, so the test never reads the real configuration of
  // the machine.
  ScopedVariable config_home("XDG_CONFIG_HOME", user.c_str());
  ScopedVariable config_dirs("XDG_CONFIG_DIRS", system.c_str());

  std::vector<std::string> warnings;
  const Settings settings = ReadUserSettings(warnings);
  EXPECT_EQ(settings.printer, "dir:" + (system / "corvan/shared").string());
  EXPECT_EQ(settings.paper, "a4");
  EXPECT_EQ(settings.graphics, "braille");
  EXPECT_EQ(warnings, std::vector<std::string>{(user / "corvan/corvan.conf").string() +
                                               ":2: unknown key \"sound\", ignored"});
}

// ApplyEnvironmentSettings fills CORVAN_GRAPHICS and PAPERSIZE from the file only where they are
// unset. A set PAPERCONF also keeps PAPERSIZE from being filled.
TEST(SettingsFileTest, TheEnvironmentWinsOverTheFile) {
  const Settings settings = {std::nullopt, "braille", "a4"};
  {
    // The variables are unset first, so there is room for the file's values. Each ScopedVariable
    // saved the state before the call, so leaving the block also removes what the call set.
    ScopedVariable graphics("CORVAN_GRAPHICS", nullptr);
    ScopedVariable paper("PAPERSIZE", nullptr);
    ScopedVariable paper_file("PAPERCONF", nullptr);
    ApplyEnvironmentSettings(settings);
    EXPECT_STREQ(std::getenv("CORVAN_GRAPHICS"), "braille");
    EXPECT_STREQ(std::getenv("PAPERSIZE"), "a4");
  }
  {
    ScopedVariable graphics("CORVAN_GRAPHICS", "kitty");
    ScopedVariable paper("PAPERSIZE", "letter");
    ApplyEnvironmentSettings(settings);
    EXPECT_STREQ(std::getenv("CORVAN_GRAPHICS"), "kitty");
    EXPECT_STREQ(std::getenv("PAPERSIZE"), "letter");
  }
  {
    ScopedVariable paper("PAPERSIZE", nullptr);
    ScopedVariable paper_file("PAPERCONF", "/etc/mypaper");
    ApplyEnvironmentSettings(settings);
    EXPECT_EQ(std::getenv("PAPERSIZE"), nullptr);
  }
}

// $HOME is replaced by the home folder. A value that names home itself ("$HOME" or "$HOME/") or is
// relative gives an empty path. Commented lines are skipped, the last assignment wins, and an
// absolute path keeps its trailing slash.
TEST(PrintoutsFolderTest, ReadsTheDocumentsFolderOfXdgUserDirs) {
  struct Case {
    const char* text;
    fs::path folder;
  };
  const std::vector<Case> cases = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       "/home/u/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"/srv/papers/\"\r\n", "/srv/papers/"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", ""},
      {"#XDG_DOCUMENTS_DIR=\"$HOME/Old\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "/home/u/B"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DocumentsFolder(c.text, "/home/u"), c.folder) << c.text;
}

TEST(PrintoutsFolderTest, DocumentsThenHomeDocumentsThenTheSessionFolder) {
  TempFolder folder;
  const fs::path home = folder.path() / "home";
  const fs::path session = folder.path() / "session";
  fs::create_directories(home / ".config");

  // Home has a .config folder but neither user-dirs.dirs nor Documents yet, so the session
  // folder's printouts is used.
  EXPECT_EQ(UserPrintoutsFolder(nullptr, home.string(), session), session / "printouts");
  fs::create_directory(home / "Documents");
  EXPECT_EQ(UserPrintoutsFolder(nullptr, home.string(), session), home / "Documents/Corvan");
  WriteFile((home / ".config/user-dirs.dirs").string(), "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n");
  // Papiere is never created, yet it is chosen over Documents: a folder named in user-dirs.dirs is
  // not checked for existence.
  EXPECT_EQ(UserPrintoutsFolder(nullptr, home.string(), session), home / "Papiere/Corvan");
  // The user-dirs.dirs file is found in XDG_CONFIG_HOME.
  const fs::path config = folder.path() / "config";
  fs::create_directory(config);
  WriteFile((config / "user-dirs.dirs").string(), "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  // The config folder passed in is searched for user-dirs.dirs instead of home/.config.
  EXPECT_EQ(UserPrintoutsFolder(config.c_str(), home.string(), session), "/srv/docs/Corvan");
}

TEST(PrintoutsFolderTest, TheCommandPassesPathsOnFromWhereItWasStarted) {
  TempFolder folder;
  const fs::path home = folder.path() / "home";
  fs::create_directories(home / "Documents");
  // Unset so that the search for user-dirs.dirs looks under the test's own home rather than the
  // tester's.
  ScopedVariable config_home("XDG_CONFIG_HOME", nullptr);
  {
    ScopedVariable printer("CORVAN_PRINTER", "pdf:myprints");
    ScopedVariable printouts("CORVAN_PRINTOUTS", nullptr);
    PassPrinterPlaces("/home/u/empty", "/data/corvan", home.string());
    // A relative printer path is anchored to the folder the command started from, and the unset
    // printouts folder is filled with the user's Documents/Corvan.
    EXPECT_STREQ(std::getenv("CORVAN_PRINTER"), "pdf:/home/u/empty/myprints");
    EXPECT_EQ(std::getenv("CORVAN_PRINTOUTS"), (home / "Documents/Corvan").string());
    // The program then takes that folder for printouts without one.
    EXPECT_EQ(PrintoutsFolder(), home / "Documents/Corvan");
  }
  {
    ScopedVariable printer("CORVAN_PRINTER", nullptr);
    ScopedVariable printouts("CORVAN_PRINTOUTS", "/chosen/by/me");
    PassPrinterPlaces("/home/u/empty", "/data/corvan", home.string());
    // Values already set are left as they are: an unset printer stays unset, and a chosen
    // printouts folder is kept.
    EXPECT_EQ(std::getenv("CORVAN_PRINTER"), nullptr);
    EXPECT_STREQ(std::getenv("CORVAN_PRINTOUTS"), "/chosen/by/me");
  }
  {
    ScopedVariable printouts("CORVAN_PRINTOUTS", "relative");
    // A relative CORVAN_PRINTOUTS is not used; the result is the printouts folder under the temp
    // folder instead.
    EXPECT_EQ(PrintoutsFolder(), folder.path() / "printouts");
  }
}

}  // namespace
}  // namespace corvan
