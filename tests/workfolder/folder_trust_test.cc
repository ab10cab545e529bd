// Whether a session may run in a folder: the folder, the folders above it
// and the files the session runs, reads or writes there must be the user's
// or root's and writable by no one else (a sticky folder above excepted).
// Each case builds a small folder; "another user" is a uid no account has,
// given the files with chown, which needs root.
#include "workfolder/folder_trust.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "test_files.h"

namespace corvan {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteFile;

constexpr uid_t kOtherUser = 54321;

void GiveToOther(const fs::path& path) { ASSERT_EQ(lchown(path.c_str(), kOtherUser, -1), 0); }
void Mode(const fs::path& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0); }

struct TrustCase {
  const char* what;
  // Prepares the case inside "above/session", the session's folder, both 0755.
  std::function<void()> setup;
  // A part of the reason given, or empty when the folder is trusted.
  std::string reason;
};

TEST(UntrustedReason, TableOfOwnersAndPermissions) {
  if (geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  const std::vector<TrustCase> cases = {
      {"the user's own folder and files",
       [] {
         WriteFile("above/session/Corvan.ctl", "");
         WriteFile("above/session/CVMain.ovl", "");
         Mode("above/session/CVMain.ovl", 0755);
         fs::create_directory("above/session/printouts");
       },
       ""},
      {"another user's file that the session does not use",
       [] {
         WriteFile("above/session/notes.txt", "");
         GiveToOther("above/session/notes.txt");
       },
       ""},
      {"a control file that is a link to nothing",
       [] { fs::create_symlink("gone", "above/session/Corvan.ctl"); }, ""},
      {"the folder writable by every user (a shared folder)", [] { Mode("above/session", 0777); },
       "session can be written by every user"},
      {"a sticky shared folder such as /tmp", [] { Mode("above/session", 01777); },
       "session can be written by every user"},
      {"the folder writable by its group", [] { Mode("above/session", 0775); },
       "session can be written by its group"},
      {"another user's folder", [] { GiveToOther("above/session"); }, "session belongs to uid"},
      {"a control file planted by another user",
       [] {
         WriteFile("above/session/Corvan.ctl", "");
         GiveToOther("above/session/Corvan.ctl");
       },
       "Corvan.ctl belongs to uid"},
      {"a main module in another letter case that every user may write",
       [] {
         WriteFile("above/session/cvmain.OVL", "");
         Mode("above/session/cvmain.OVL", 0757);
       },
       "cvmain.OVL can be written by every user"},
      {"documentation linked to a device anyone may write",
       [] { fs::create_symlink("/dev/zero", "above/session/Corvan.Doc"); },
       "/dev/zero can be written by every user"},
      {"a note linked to another user's file",
       [] {
         WriteFile("above/theirs.txt", "");
         GiveToOther("above/theirs.txt");
         fs::create_symlink("../theirs.txt", "above/session/Read.me");
       },
       "theirs.txt belongs to uid"},
      {"a main module linked into another user's folder",
       [] {
         fs::create_directory("above/theirs");
         WriteFile("above/theirs/CVMain.ovl", "");
         GiveToOther("above/theirs");
         fs::create_symlink("../theirs/CVMain.ovl", "above/session/CVMain.ovl");
       },
       "theirs belongs to uid"},
      {"a printouts folder every user may write",
       [] {
         fs::create_directory("above/session/printouts");
         Mode("above/session/printouts", 0777);
       },
       "printouts can be written by every user"},
      {"a folder above that every user may write", [] { Mode("above", 0777); },
       "above can be written by every user"},
      {"a sticky folder above that every user may write", [] { Mode("above", 01777); }, ""},
      {"a folder above that belongs to another user", [] { GiveToOther("above"); },
       "above belongs to uid"},
  };
  for (const TrustCase& c : cases) {
    TempFolder folder;
    fs::create_directories("above/session");
    Mode("above", 0755);
    Mode("above/session", 0755);
    c.setup();
    const std::string reason = UntrustedReason("above/session", 0);
    if (c.reason.empty()) {
      EXPECT_EQ(reason, "") << c.what;
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
  }
}

// Another user is refused what root's files would give: the rule names the
// user who runs the session, and root.
TEST(UntrustedReason, RootsFilesAreTrustedAndTheUsersOwnAreForOthersNot) {
  if (geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  TempFolder folder;
  fs::create_directory("session");
  Mode("session", 0755);
  WriteFile("session/Corvan.ctl", "");
  EXPECT_EQ(UntrustedReason("session", kOtherUser), "");  // root's files
  GiveToOther("session/Corvan.ctl");
  EXPECT_EQ(UntrustedReason("session", kOtherUser), "");  // the user's own
  EXPECT_NE(UntrustedReason("session", kOtherUser + 1).find("belongs to uid 54321"),
            std::string::npos);
}

TEST(UntrustedReason, AFolderThatIsNotThereIsNamed) {
  EXPECT_NE(UntrustedReason("/nonexistent/corvan-folder", 0).find("/nonexistent/corvan-folder"),
            std::string::npos);
}

}  // namespace
}  // namespace corvan
