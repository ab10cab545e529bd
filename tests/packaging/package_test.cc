// The Debian packages as a user gets them (see installed_package.h): each
// named and versioned for the machine, each piece in its place and package,
// the declared dependencies covering every shared library the installed
// programs load, the optional parts recommended and nothing that asks
// questions in a plain install; the manual pages render without warnings
// and name every variable the program reads, and the installed converter
// makes a PDF. The installed command's sessions are in
// installed_command_test.cc.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/graphics/font_file.h"
#include "host/graphics/png_snapshot.h"
#include "host/terminal/key_decoder.h"
#include "installed_package.h"
#include "test_files.h"

namespace corvan {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::InstalledPackage;
using testing::Lines;
using testing::PackageNames;
using testing::Quoted;
using testing::RunCommand;

class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstalledPackage::SetUp(); }
  static void TearDownTestSuite() { InstalledPackage::TearDown(); }
  void SetUp() override {
    ASSERT_EQ(InstalledPackage::problem(), "");
    std::error_code ignored;
    fs::remove_all(work_, ignored);
    fs::create_directories(work_);
  }

  static const fs::path& root() { return InstalledPackage::root(); }
  const fs::path work_ = InstalledPackage::scratch() / "work";
};

// Each package is named and versioned as Debian names them, with the
// debug symbols in packages of their own.
TEST_F(PackageTest, EachPackageIsNamedAndVersionedForTheMachine) {
  std::string architecture = RunCommand("dpkg --print-architecture").output;
  architecture = architecture.substr(0, architecture.find('\n'));
  for (const std::string& name : PackageNames()) {
    const std::string version = InstalledPackage::Field(name, "Version");
    EXPECT_TRUE(version.starts_with(CORVAN_VERSION "-")) << name << " " << version;
    EXPECT_EQ(InstalledPackage::Field(name, "Package"), name);
    EXPECT_FALSE(InstalledPackage::Field(name, "Description").empty()) << name;
    if (InstalledPackage::installed()) continue;
    EXPECT_EQ(InstalledPackage::debs().at(name).filename().string(),
              name + "_" + version + "_" + architecture + ".deb");
    EXPECT_TRUE(InstalledPackage::debs().contains(name + "-dbgsym")) << name;
  }
}

// Each piece is installed in its place and belongs to the package of its part.
TEST_F(PackageTest, InstallsEachPieceInItsPlaceAndPackage) {
  const std::map<std::string, std::vector<std::string>> pieces = {
      {"corvan",
       {"usr/bin/corvan", "usr/libexec/corvan/corvan", "usr/libexec/corvan/CVMain.ovl",
        "usr/share/corvan/Corvan.Doc", "usr/share/corvan/Read.me", "usr/share/man/man1/corvan.1.gz",
        "usr/share/doc/corvan/copyright"}},
      {"corvan-print",
       {"usr/bin/corvan-prn2pdf", "usr/libexec/corvan/corvan-cups.so",
        "usr/libexec/corvan/corvan-pdf.so", "usr/share/man/man1/corvan-prn2pdf.1.gz"}},
      {"corvan-graphics",
       {"usr/libexec/corvan/corvan-png.so", "usr/libexec/corvan/corvan-sixel.so"}},
  };
  for (const auto& [package, paths] : pieces) {
    const std::vector<std::string> contents = InstalledPackage::Contents(package);
    for (const std::string& path : paths) {
      EXPECT_TRUE(fs::is_regular_file(root() / path)) << path;
      EXPECT_NE(std::find(contents.begin(), contents.end(), path), contents.end())
          << path << " is not in " << package;
    }
  }
  // The README, compressed or not, and the licence in the machine-readable form.
  EXPECT_TRUE(fs::exists(root() / "usr/share/doc/corvan/README.md") ||
              fs::exists(root() / "usr/share/doc/corvan/README.md.gz"));
  EXPECT_TRUE(testing::ReadWholeFile((root() / "usr/share/doc/corvan/copyright").string())
                  .starts_with("Format: https://www.debian.org/doc/packaging-manuals/"
                               "copyright-format/1.0/\n"));
}

// The package names in a relation field such as Depends.
std::set<std::string> NamedIn(const std::string& field) {
  std::set<std::string> named;
  for (const std::string& entry :
       Lines(std::regex_replace(field, std::regex("\\s*[,|]\\s*"), "\n"))) {
    if (!entry.empty()) named.insert(entry.substr(0, entry.find_first_of(" (:")));
  }
  return named;
}

// The files of the loader's cache or the program's own NEEDED entries, as
// paths: the libraries that program maps when it starts.
std::set<std::string> LibrariesLoadedBy(const fs::path& program) {
  std::set<std::string> needed;
  const std::regex needed_entry(R"(\(NEEDED\).*\[(.+)\])");
  for (const std::string& line : Lines(RunCommand("readelf -d " + Quoted(program)).output)) {
    std::smatch match;
    if (std::regex_search(line, match, needed_entry)) needed.insert(match[1]);
  }
  std::set<std::string> loaded;
  const std::regex resolved_entry(R"(^\s*(\S+) => (/\S+))");
  for (const std::string& line : Lines(RunCommand("ldd " + Quoted(program)).output)) {
    std::smatch match;
    if (std::regex_search(line, match, resolved_entry) && needed.contains(match[1])) {
      loaded.insert(match[2]);
    }
  }
  return loaded;
}

// Where the loader finds a library that a program opens by name.
std::string LoaderPath(const std::string& soname) {
  const std::regex cache_entry(R"(^\s*)" + soname + R"( .*=> (/\S+))");
  for (const std::string& line : Lines(RunCommand("/sbin/ldconfig -p").output)) {
    std::smatch match;
    if (std::regex_search(line, match, cache_entry)) return match[1];
  }
  return {};
}

// The package that holds a library file.
std::string OwnerOf(const std::string& library) {
  // The package list may name the library under /usr or not (merged /usr).
  const std::string other_name =
      library.starts_with("/usr/") ? library.substr(4) : "/usr" + library;
  const std::string owner = RunCommand("dpkg -S " + Quoted(library) + " 2>/dev/null || dpkg -S " +
                                       Quoted(other_name) + " 2>/dev/null")
                                .output;
  return owner.substr(0, owner.find_first_of(":,"));
}

// Every shared library that a package's programs and modules load, and
// those they open by name, comes from a package that it (or the corvan
// package it needs) depends on; nothing that only the tests need is named.
TEST_F(PackageTest, EachPackageDependsOnWhatItsProgramsLoadAndNothingTestOnly) {
  // Opened by name when first needed: libtermkey for keys in every run,
  // zlib for the console fonts of the images.
  const std::map<std::string, std::vector<std::string>> opened = {
      {"corvan", {corvan::kTermkeyLibrary}}, {"corvan-graphics", {corvan::kZlibLibrary}}};
  const std::set<std::string> base_depends = NamedIn(InstalledPackage::Field("corvan", "Depends"));
  for (const std::string& package : PackageNames()) {
    const std::string depends = InstalledPackage::Field(package, "Depends");
    std::set<std::string> named = NamedIn(depends);
    if (named.contains("corvan")) named.insert(base_depends.begin(), base_depends.end());

    std::set<std::string> loaded;
    int programs = 0;
    for (const std::string& path : InstalledPackage::Contents(package)) {
      if (!path.starts_with("usr/bin/") && !path.starts_with("usr/libexec/corvan/")) continue;
      if (!fs::is_regular_file(root() / path)) continue;
      ++programs;
      const std::set<std::string> libraries = LibrariesLoadedBy(root() / path);
      loaded.insert(libraries.begin(), libraries.end());
    }
    EXPECT_GE(programs, package == "corvan-window" ? 1 : 2) << package;
    if (opened.contains(package)) {
      for (const std::string& soname : opened.at(package)) {
        const std::string path = LoaderPath(soname);
        ASSERT_FALSE(path.empty()) << soname << " is not known to the loader";
        loaded.insert(path);
      }
    }
    ASSERT_FALSE(loaded.empty()) << package;
    for (const std::string& library : loaded) {
      const std::string owner = OwnerOf(library);
      EXPECT_TRUE(named.contains(owner))
          << package << ": " << library << " comes from " << owner << ", not in " << depends;
    }
    for (const char* field : {"Depends", "Recommends", "Suggests"}) {
      const std::string relations = InstalledPackage::Field(package, field);
      for (const char* test_only : {"libvterm", "libgtest", "libgmock", "xterm", "xvfb",
                                    "cups-daemon", "imagemagick", "tmux"}) {
        // The window is a terminal of its own: libvterm is its state.
        if (package == "corvan-window" && std::string_view(test_only) == "libvterm") continue;
        EXPECT_EQ(relations.find(test_only), std::string::npos) << package << " " << relations;
      }
    }
  }
}

// A plain install (Depends and Recommends, as apt installs them) gets the
// program, printing and images, and no package that asks questions: the
// console fonts, which pull in the keyboard's configuration, are only
// suggested. The optional parts are not needed by the front-end.
TEST_F(PackageTest, OptionalPartsAreRecommendedAndNothingAsksQuestions) {
  const std::set<std::string> depends = NamedIn(InstalledPackage::Field("corvan", "Depends"));
  const std::set<std::string> recommends = NamedIn(InstalledPackage::Field("corvan", "Recommends"));
  for (const char* optional : {"corvan-print", "corvan-graphics"}) {
    EXPECT_TRUE(recommends.contains(optional)) << optional;
    EXPECT_FALSE(depends.contains(optional)) << optional;
  }
  for (const char* module_library : {"libcups2", "libcairo2", "libsixel1", "libpng16-16",
                                     "libpaper1", "libfontconfig1", "fonts-dejavu-core"}) {
    EXPECT_FALSE(depends.contains(module_library)) << module_library;
  }
  EXPECT_TRUE(
      NamedIn(InstalledPackage::Field("corvan-print", "Depends")).contains("fonts-dejavu-core"));
  for (const std::string& package : PackageNames()) {
    for (const char* field : {"Depends", "Pre-Depends", "Recommends"}) {
      const std::set<std::string> named = NamedIn(InstalledPackage::Field(package, field));
      for (const char* asking : {"console-setup-linux", "console-setup", "keyboard-configuration",
                                 "console-data", "tzdata"}) {
        EXPECT_FALSE(named.contains(asking)) << package << " " << field << " names " << asking;
      }
    }
  }
  EXPECT_TRUE(
      NamedIn(InstalledPackage::Field("corvan", "Suggests")).contains("console-setup-linux"));
}

// Every installed manual page renders without a warning and has a NAME
// line that the manual page index can read.
TEST_F(PackageTest, EveryManualPageRendersClean) {
  int pages = 0;
  for (const std::string& package : PackageNames()) {
    for (const std::string& path : InstalledPackage::Contents(package)) {
      if (!path.starts_with("usr/share/man/") || !path.ends_with(".gz")) continue;
      ++pages;
      const fs::path page = root() / path;
      const CommandResult warnings = RunCommand("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " +
                                                Quoted(page) + " 2>&1 >/dev/null");
      EXPECT_EQ(warnings.exit_status, 0) << page;
      EXPECT_EQ(warnings.output, "") << page;
      EXPECT_EQ(RunCommand("lexgrog " + Quoted(page)).exit_status, 0) << page;
      const std::string text =
          RunCommand("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + Quoted(page)).output;
      EXPECT_NE(text.find("corvan " CORVAN_VERSION), std::string::npos) << page;
    }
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

// The window is installed with its application-menu entry, which validates
// and runs it, and its icon, a square PNG made from the program's frame.
TEST_F(PackageTest, InstallsTheWindowWithItsMenuEntryAndIcon) {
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
