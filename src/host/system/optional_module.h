// The optional parts of the program: each is a small module of our own
// (corvan-cups.so, corvan-sixel.so, corvan-png.so) holding the one library
// it needs, loaded the first time a run needs it, so that a run that never
// prints through CUPS, shows sixel images or writes snapshots never loads
// those libraries. A module is looked for beside the program itself (the
// build tree), then in libexec/corvan of the program's installation prefix
// (the program in PREFIX/bin), then one folder up from the program (the
// test programs of the build tree). A module that cannot be loaded leaves
// its part unavailable and a one-line message for the end of the run.
// Libraries of the system that only some moments of a run need (the key
// names, the compressed console fonts) are opened by their soname the same
// way, when first needed, so that they cost nothing before the first screen.
#pragma once

#include <string>
#include <vector>

namespace corvan {

// The name every module's entry function is exported under. It takes the
// interface version the program expects and returns the module's table of
// functions, or nullptr when it was built for another version.
inline constexpr char kModuleEntryName[] = "corvan_module_table";
using ModuleEntry = const void* (*)(int version);

// The address of the symbol called name in an opened library, or nullptr
// (the reason kept for ModuleMessages when the library lacks it).
void* LibrarySymbol(void* library, const char* name);

// Loads the module file once and returns its table, or nullptr (the reason
// kept for ModuleMessages) when it is missing or unusable.
const void* LoadModule(const char* file_name, int version, const char* purpose);

// The table of a module whose table type names its file, version and
// purpose; loaded on first use.
template <typename Table>
const Table* Module() {
  static const Table* table =
      static_cast<const Table*>(LoadModule(Table::kFileName, Table::kVersion, Table::kPurpose));
  return table;
}

// Opens a library of the system by its soname once and returns its handle,
// or nullptr (the reason kept for ModuleMessages) when it cannot be loaded.
void* LoadSystemLibrary(const char* soname, const char* purpose);

// The function called name in the library, typed as the function the
// library's header declares; nullptr (and a message) when the library
// lacks it.
template <typename Function>
Function* LibraryFunction(void* library, const char* name) {
  return reinterpret_cast<Function*>(LibrarySymbol(library, name));
}

// The messages about modules that could not be loaded, one line each.
std::vector<std::string> ModuleMessages();

// Where modules are looked for, in order, for a program at program_path.
std::vector<std::string> ModuleFolders(const std::string& program_path);

}  // namespace corvan
