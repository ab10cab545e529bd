// The Debian packages as a user gets them, for the tests of the installed
// programs. Under CTest they are the packages that the package_build
// fixture made with dpkg-buildpackage, unpacked together into a scratch
// root; with CORVAN_INSTALLED_ROOT set (the autopkgtest in debian/tests,
// where the packages are installed) they are the installed ones under that
// root and their fields come from dpkg's database.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace corvan::testing {

struct CommandResult {
  int exit_status = -1;
  std::string output;
};

// Runs a shell command and collects its standard output.
inline CommandResult RunCommand(const std::string& command) {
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

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The lines of text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The binary packages that the source package builds, debug symbols aside.
inline const std::vector<std::string>& PackageNames() {
  static const std::vector<std::string> names = {"corvan", "corvan-print", "corvan-graphics",
                                                 "corvan-window"};
  return names;
}

class InstalledPackage {
 public:
  // Finds the packages and, from .deb files, unpacks them into a scratch root.
  static void SetUp() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvan-package-XXXXXX").string();
    scratch_ = mkdtemp(pattern.data());
    const char* installed_root = std::getenv("CORVAN_INSTALLED_ROOT");
    if (installed_root != nullptr && *installed_root != '\0') {
      root_ = installed_root;
      installed_ = true;
      return;
    }
    root_ = scratch_ / "root";
    problem_ = "no packages in " CORVAN_PACKAGE_FOLDER " (ctest makes them first)";
    std::error_code error;
    for (std::filesystem::directory_iterator entry(CORVAN_PACKAGE_FOLDER, error), end;
         !error && entry != end; entry.increment(error)) {
      const std::string file = entry->path().filename().string();
      if (entry->path().extension() != ".deb") continue;
      debs_[file.substr(0, file.find('_'))] = entry->path();
    }
    for (const std::string& name : PackageNames()) {
      if (!debs_.contains(name)) return;
      const CommandResult unpacked =
          RunCommand("dpkg-deb -x " + Quoted(debs_[name]) + " " + Quoted(root_) + " 2>&1");
      if (unpacked.exit_status != 0) {
        problem_ = unpacked.output;
        return;
      }
    }
    problem_.clear();
  }

  static void TearDown() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }

  // Why the packages cannot be tested, or empty.
  static const std::string& problem() { return problem_; }
  // True for the installed packages, false for .deb files.
  static bool installed() { return installed_; }
  static const std::filesystem::path& root() { return root_; }
  static const std::filesystem::path& scratch() { return scratch_; }
  static const std::map<std::string, std::filesystem::path>& debs() { return debs_; }

  // A control field of a package, such as Depends; empty when it has none.
  static std::string Field(const std::string& package, const std::string& name) {
    const std::string command = installed()
                                    ? "dpkg-query -W -f='${" + name + "}' " + package
                                    : "dpkg-deb -f " + Quoted(debs_.at(package)) + " " + name;
    std::string value = RunCommand(command + " 2>/dev/null").output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  // The files and folders of a package, as paths below the root ("usr/bin/corvan").
  static std::vector<std::string> Contents(const std::string& package) {
    const std::string command =
        installed() ? "dpkg -L " + package
                    : "dpkg-deb --fsys-tarfile " + Quoted(debs_.at(package)) + " | tar -t";
    std::vector<std::string> paths;
    for (std::string line : Lines(RunCommand(command).output)) {
      while (line.starts_with(".") || line.starts_with("/")) line.erase(0, 1);
      while (line.ends_with("/")) line.pop_back();
      if (!line.empty()) paths.push_back(line);
    }
    return paths;
  }

 private:
  static inline std::filesystem::path scratch_;
  static inline std::filesystem::path root_;
  static inline std::map<std::string, std::filesystem::path> debs_;
  static inline std::string problem_;
  static inline bool installed_ = false;
};

}  // namespace corvan::testing
