// The ownership and permission checks on a session's folder and files.
#include "workfolder/folder_trust.h"

#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "host/system/posix_files.h"

namespace corvan {
namespace fs = std::filesystem;

namespace {

// The account name of uid, or "uid N" when it has none.
std::string AccountName(uid_t uid) {
  const passwd* account = getpwuid(uid);
  if (account != nullptr && account->pw_name != nullptr) return account->pw_name;
  return "uid " + std::to_string(uid);
}

// Why an entry with these attributes is not safe, or empty. A folder that
// others may write is still safe above the session's folder when sticky.
std::string StatusProblem(const fs::path& path, const struct stat& status, uid_t user,
                          bool sticky_allowed) {
  if (status.st_uid != user && status.st_uid != 0) {
    return path.string() + " belongs to " + AccountName(status.st_uid);
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) == 0) return {};
  if (sticky_allowed && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0) return {};
  return path.string() + " can be written by " +
         ((status.st_mode & S_IWOTH) != 0 ? "every user" : "its group");
}

// Checks path itself (not following a link) and, from its parent up to
// the root, every folder above it.
std::string PathProblem(const fs::path& path, uid_t user, bool sticky_allowed) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return path.string() + ": " + std::strerror(errno);
  std::string problem = StatusProblem(path, status, user, sticky_allowed);
  if (!problem.empty()) return problem;
  for (fs::path above = path.parent_path(); !above.empty(); above = above.parent_path()) {
    if (lstat(above.c_str(), &status) != 0) return above.string() + ": " + std::strerror(errno);
    problem = StatusProblem(above, status, user, true);
    if (!problem.empty() || above == above.root_path()) return problem;
  }
  return {};
}

}  // namespace

// Checks the folder and its ancestors, then each session file present.
std::string UntrustedReason(const fs::path& folder, uid_t user) {
  std::error_code error;
  const fs::path real_folder = fs::canonical(folder, error);
  if (error) return folder.string() + ": " + error.message();
  std::string problem = PathProblem(real_folder, user, false);
  if (!problem.empty()) return problem;
  const std::vector<std::string> names = NamesIn(real_folder, error);
  if (error) return real_folder.string() + ": " + error.message();
  for (const char* name : kSessionFileNames) {
    const std::string present = MatchName(name, names);
    if (present.empty()) continue;
    const fs::path file = real_folder / present;
    if (!fs::is_symlink(file, error)) {
      problem = PathProblem(file, user, false);
    } else {
      // A link the user made is as safe as what it points to; a link to
      // nothing leaves the file missing, which the program reports itself.
      const fs::path target = fs::canonical(file, error);
      if (error) continue;
      problem = PathProblem(target, user, false);
    }
    if (!problem.empty()) return problem;
  }
  return {};
}

}  // namespace corvan
