// Finding and loading the program's optional modules with dlopen.
#include "host/system/optional_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <system_error>

#include "host/system/program_path.h"

namespace corvan {
namespace {

namespace fs = std::filesystem;

// Modules loaded or tried so far, by file name and version.
std::map<std::string, const void*>& Tables() {
  static std::map<std::string, const void*> tables;
  return tables;
}

// Why modules could not be loaded.
std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  return messages;
}

// Opens the file and asks its entry function for the table.
const void* OpenModule(const std::string& path, int version, std::string& reason) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    reason = std::string("cannot be loaded: ") + (why != nullptr ? why : "unknown reason");
    return nullptr;
  }
  const auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, kModuleEntryName));
  const void* table = entry != nullptr ? entry(version) : nullptr;
  if (table == nullptr) {
    reason = "was built for another version of the program";
    dlclose(handle);
  }
  return table;  // the module stays loaded for the rest of the run
}

}  // namespace

// Beside the program, in the installation's libexec/corvan, one folder up.
std::vector<std::string> ModuleFolders(const std::string& program_path) {
  if (program_path.empty()) return {};
  const fs::path folder = fs::path(program_path).parent_path();
  return {folder.string(), (folder.parent_path() / "libexec" / "corvan").string(),
          folder.parent_path().string()};
}

// Tries each folder in turn; remembers the outcome for later calls.
const void* LoadModule(const char* file_name, int version, const char* purpose) {
  const std::string key = std::string(file_name) + "/" + std::to_string(version);
  const auto known = Tables().find(key);
  if (known != Tables().end()) return known->second;
  const void* table = nullptr;
  std::string reason = "not found beside the program or in ../libexec/corvan";
  for (const std::string& folder : ModuleFolders(LoadedProgramFile())) {
    const fs::path path = fs::path(folder) / file_name;
    std::error_code error;
    if (!fs::exists(path, error)) continue;
    table = OpenModule(path.string(), version, reason);
    if (table != nullptr) break;
  }
  if (table == nullptr) {
    Messages().push_back(std::string("no ") + purpose + ": " + file_name + " " + reason);
  }
  Tables()[key] = table;
  return table;
}

// Opens the library once; later calls give the same outcome.
void* LoadSystemLibrary(const char* soname, const char* purpose) {
  static std::map<std::string, void*> libraries;
  const auto known = libraries.find(soname);
  if (known != libraries.end()) return known->second;
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    Messages().push_back(std::string("no ") + purpose + ": " + soname +
                         " cannot be loaded: " + (why != nullptr ? why : "unknown reason"));
  }
  libraries[soname] = handle;  // stays loaded for the rest of the run
  return handle;
}

// The symbol from dlsym, or nullptr without a library; a library that
// lacks it leaves the loader's reason among the messages, since its part
// then goes unused.
void* LibrarySymbol(void* library, const char* name) {
  if (library == nullptr) return nullptr;
  dlerror();  // a reason left from before is not this one's
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    const char* why = dlerror();
    Messages().push_back(std::string("a library lacks ") + name + ": " +
                         (why != nullptr ? why : "unknown reason"));
  }
  return symbol;
}

// The failures so far.
std::vector<std::string> ModuleMessages() { return Messages(); }

}  // namespace corvan
