// The installed command's choice of folder: a folder with a control file in
// any letter case is used in place; the per-user folder follows the XDG
// rules and is created (a link to nothing named as such); either gets links
// to the shipped files it lacks, keeping whatever the user put there.
#include "workfolder/work_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "test_files.h"

namespace corvan {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteFile;

TEST(HoldsControlFile, MatchesTheControlFileInAnyLetterCase) {
  struct Case {
    std::vector<std::string> entries;
    bool holds;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{"Corvan.ctl"}, true},
      {{"CORVAN.CTL"}, true},
      {{"corvan.Ctl", "Read.me"}, true},
      {{"Corvan.ct", "Corvan.ctl.bak", "XCorvan.ctl"}, false},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    for (const std::string& entry : c.entries) WriteFile(entry, "");
    EXPECT_EQ(HoldsControlFile(folder.path()), c.holds) << ::testing::PrintToString(c.entries);
  }
}

TEST(HoldsControlFile, AnUnreadableFolderHoldsNone) {
  EXPECT_FALSE(HoldsControlFile("/nonexistent/corvan-test-folder"));
}

TEST(RunsInPlace, AFolderWithAControlFileOtherThanTheUsersFolder) {
  TempFolder folder;
  fs::create_directory("user");
  EXPECT_FALSE(RunsInPlace(folder.path(), folder.path() / "user"));
  WriteFile("Corvan.ctl", "");
  WriteFile("user/Corvan.ctl", "");
  EXPECT_TRUE(RunsInPlace(folder.path(), folder.path() / "user"));
  EXPECT_TRUE(RunsInPlace(folder.path(), ""));  // no user folder at all
  // The user's folder itself, however it is named, is prepared on every start.
  EXPECT_FALSE(RunsInPlace(folder.path() / "user", folder.path() / "user"));
  EXPECT_FALSE(RunsInPlace("user", folder.path() / "./user/"));
}

TEST(UserFolder, FollowsTheXdgRules) {
  struct Case {
    const char* xdg_data_home;
    std::string home;
    fs::path folder;
  };
  const std::vector<Case> cases = {
      {nullptr, "/home/ann", "/home/ann/.local/share/corvan"},
      {"", "/home/ann/", "/home/ann/.local/share/corvan"},
      {"/data/ann", "/home/ann", "/data/ann/corvan"},
      {"/data/ann/", "", "/data/ann/corvan"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/corvan"},  // not absolute: ignored
      {nullptr, "", ""},
      {"relative/data", "relative/home", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UserFolder(c.xdg_data_home, c.home), c.folder)
        << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << " / " << c.home;
  }
}

TEST(InstallationBeside, FindsTheInstalledPiecesFromTheCommandsFolder) {
  const Installation installation =
      InstallationBeside("/opt/root/usr/bin/corvan", "../libexec/corvan", "../share/corvan");
  EXPECT_EQ(installation.program, "/opt/root/usr/libexec/corvan/corvan");
  ASSERT_EQ(installation.shipped_files.size(), 3u);
  EXPECT_EQ(installation.shipped_files[0].source, "/opt/root/usr/share/corvan/Corvan.Doc");
  EXPECT_EQ(installation.shipped_files[1].source, "/opt/root/usr/share/corvan/Read.me");
  EXPECT_EQ(installation.shipped_files[2].source, "/opt/root/usr/libexec/corvan/CVMain.ovl");
}

// A scratch installation: the shipped files, each holding its own name.
class PrepareUserFolderTest : public ::testing::Test {
 protected:
  PrepareUserFolderTest() {
    fs::create_directory("shipped");
    for (const char* name : {"Corvan.Doc", "Read.me", "CVMain.ovl"}) {
      const fs::path source = folder_.path() / "shipped" / name;
      WriteFile(source.string(), name);
      shipped_.push_back({name, source});
    }
  }

  // What the command does to the user's folder before a session.
  std::string PrepareUserFolder() {
    const std::string problem = CreateUserFolder(user_folder_);
    return problem.empty() ? LinkShippedFiles(user_folder_, shipped_) : problem;
  }

  TempFolder folder_;
  std::vector<ShippedFile> shipped_;
  const fs::path user_folder_ = folder_.path() / "home/.local/share/corvan";
};

TEST_F(PrepareUserFolderTest, CreatesTheFolderPrivateAndLinksEveryShippedFile) {
  ASSERT_EQ(PrepareUserFolder(), "");
  struct stat status {};
  ASSERT_EQ(stat(user_folder_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  for (const ShippedFile& file : shipped_) {
    const fs::path link = user_folder_ / file.name;
    EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::read_symlink(link), file.source);
  }
  // A second start finds everything in place.
  EXPECT_EQ(PrepareUserFolder(), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(user_folder_), fs::directory_iterator()), 3);
}

TEST_F(PrepareUserFolderTest, KeepsTheUsersOwnFilesInAnyLetterCase) {
  fs::create_directories(user_folder_);
  WriteFile((user_folder_ / "cvmain.OVL").string(), "the real main module");
  WriteFile((user_folder_ / "Read.me").string(), "my own note");
  ASSERT_EQ(PrepareUserFolder(), "");
  EXPECT_EQ(ReadWholeFile((user_folder_ / "cvmain.OVL").string()), "the real main module");
  EXPECT_EQ(ReadWholeFile((user_folder_ / "Read.me").string()), "my own note");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(user_folder_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Corvan.Doc", "Read.me", "cvmain.OVL"}));
  EXPECT_TRUE(fs::is_symlink(user_folder_ / "Corvan.Doc"));
}

TEST_F(PrepareUserFolderTest, MakesALinkToNothingAgain) {
  fs::create_directories(user_folder_);
  fs::create_symlink("/nonexistent/usr/share/corvan/Corvan.Doc", user_folder_ / "corvan.doc");
  ASSERT_EQ(PrepareUserFolder(), "");
  EXPECT_FALSE(fs::is_symlink(user_folder_ / "corvan.doc"));
  EXPECT_EQ(ReadWholeFile((user_folder_ / "Corvan.Doc").string()), "Corvan.Doc");
}

TEST_F(PrepareUserFolderTest, LinksNothingThatTheInstallationLacks) {
  fs::remove(shipped_[1].source);
  ASSERT_EQ(PrepareUserFolder(), "");
  EXPECT_FALSE(fs::is_symlink(user_folder_ / "Read.me"));
  EXPECT_TRUE(fs::is_symlink(user_folder_ / "Corvan.Doc"));
}

TEST_F(PrepareUserFolderTest, ReportsAFolderThatCannotBeMade) {
  WriteFile("home", "a file where a folder should be");
  const std::string problem = PrepareUserFolder();
  EXPECT_NE(problem.find("cannot create " + user_folder_.string()), std::string::npos) << problem;
  EXPECT_NE(problem.find("Not a directory"), std::string::npos) << problem;
}

// A per-user folder that is a link to a folder that is gone (a data disk
// not mounted) names what is missing.
TEST_F(PrepareUserFolderTest, NamesTheMissingTargetOfALinkedFolder) {
  fs::create_directories(user_folder_.parent_path());
  fs::create_symlink("/nonexistent/corvan-data", user_folder_);
  const std::string problem = PrepareUserFolder();
  EXPECT_NE(problem.find(user_folder_.string() +
                         " is a link to /nonexistent/corvan-data, which does not exist"),
            std::string::npos)
      << problem;
  EXPECT_TRUE(fs::is_symlink(user_folder_)) << "the link was replaced";
}

// A folder the user keeps for the package gets the same links, and keeps
// what the user put there.
TEST_F(PrepareUserFolderTest, LinksTheShippedFilesIntoAFolderWithItsOwnControlFile) {
  fs::create_directory("mine");
  WriteFile("mine/Corvan.ctl", "");
  WriteFile("mine/READ.ME", "my own note");
  ASSERT_EQ(LinkShippedFiles("mine", shipped_), "");
  EXPECT_EQ(ReadWholeFile("mine/Corvan.Doc"), "Corvan.Doc");
  EXPECT_EQ(ReadWholeFile("mine/CVMain.ovl"), "CVMain.ovl");
  EXPECT_EQ(ReadWholeFile("mine/READ.ME"), "my own note");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("mine")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CVMain.ovl", "Corvan.Doc", "Corvan.ctl", "READ.ME"}));
}

}  // namespace
}  // namespace corvan
