// The optional modules: where they are looked for, that the build's own
// modules load with their tables, and that a missing or mismatched module
// gives no table and a message naming the file; the system libraries opened
// when first needed; and that the programs name none of these to the loader.
#include "host/system/optional_module.h"

#include <gtest/gtest.h>
#include <termkey.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/graphics/font_file.h"
#include "host/terminal/key_decoder.h"
#include "modules/cups/cups_module.h"
#include "modules/pdf/pdf_module.h"
#include "modules/png/png_module.h"
#include "modules/sixel/sixel_module.h"

namespace corvan {
namespace {

TEST(ModuleFoldersTest, BesideTheProgramThenLibexecThenOneFolderUp) {
  struct Case {
    std::string program;
    std::vector<std::string> folders;
  };
  const std::vector<Case> cases = {
      {"/usr/bin/corvan", {"/usr/bin", "/usr/libexec/corvan", "/usr"}},
      {"/home/user/corvan/build/corvan",
       {"/home/user/corvan/build", "/home/user/corvan/libexec/corvan", "/home/user/corvan"}},
      {"/work/build/tests/graphics_output_test",
       {"/work/build/tests", "/work/build/libexec/corvan", "/work/build"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ModuleFolders(c.program), c.folders) << c.program;
}

TEST(LoadModuleTest, TheBuildsModulesLoadWithEveryFunction) {
  const CupsModule* cups = Module<CupsModule>();
  ASSERT_NE(cups, nullptr);
  EXPECT_TRUE(cups->usable_queue && cups->start_job && cups->write && cups->finish &&
              cups->cancel && cups->close);
  const PdfModule* pdf = Module<PdfModule>();
  ASSERT_NE(pdf, nullptr);
  EXPECT_TRUE(pdf->write_pdf && pdf->system_paper);
  const PngModule* png = Module<PngModule>();
  ASSERT_NE(png, nullptr);
  EXPECT_TRUE(png->write_rgb && png->write_rgb_to_stream && png->encode_palette && png->read_rgb &&
              png->read_memory_rgb);
  const SixelModule* sixel = Module<SixelModule>();
  ASSERT_NE(sixel, nullptr);
  EXPECT_TRUE(sixel->encode && sixel->decode);
}

TEST(LoadModuleTest, AMissingOrMismatchedModuleGivesNoTableAndSaysWhy) {
  struct Case {
    const char* file_name;
    int version;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"corvan-nonesuch.so", 1, "not found"},
      {PngModule::kFileName, PngModule::kVersion + 1, "another version"},
  };
  for (const Case& c : cases) {
    const size_t before = ModuleMessages().size();
    EXPECT_EQ(LoadModule(c.file_name, c.version, "Trying"), nullptr) << c.file_name;
    const std::vector<std::string> messages = ModuleMessages();
    ASSERT_EQ(messages.size(), before + 1) << c.file_name;
    EXPECT_NE(messages.back().find(c.file_name), std::string::npos) << messages.back();
    EXPECT_NE(messages.back().find(c.reason), std::string::npos) << messages.back();
    // Asked again, the module is not looked for again.
    EXPECT_EQ(LoadModule(c.file_name, c.version, "Trying"), nullptr);
    EXPECT_EQ(ModuleMessages().size(), before + 1);
  }
}

TEST(SystemLibraryTest, TheLibrariesOpenedLaterLoadWithTheirFunctions) {
  void* termkey = LoadSystemLibrary(kTermkeyLibrary, "key names");
  ASSERT_NE(termkey, nullptr);
  EXPECT_NE(LibraryFunction<decltype(termkey_new_abstract)>(termkey, "termkey_new_abstract"),
            nullptr);
  void* zlib = LoadSystemLibrary(kZlibLibrary, "console fonts");
  ASSERT_NE(zlib, nullptr);
  EXPECT_NE(LibraryFunction<decltype(gzread)>(zlib, "gzread"), nullptr);
  // A function the library lacks is none, and the loader's reason is kept.
  const size_t before = ModuleMessages().size();
  EXPECT_EQ(LibraryFunction<decltype(gzread)>(zlib, "no_such_function"), nullptr);
  const std::vector<std::string> messages = ModuleMessages();
  ASSERT_EQ(messages.size(), before + 1);
  EXPECT_NE(messages.back().find("no_such_function"), std::string::npos) << messages.back();
  EXPECT_NE(messages.back().find("libz.so.1"), std::string::npos) << messages.back();
  // Opened once: the same handle again.
  EXPECT_EQ(LoadSystemLibrary(kZlibLibrary, "console fonts"), zlib);
}

TEST(SystemLibraryTest, AMissingLibraryGivesNoHandleAndSaysWhyOnce) {
  const size_t before = ModuleMessages().size();
  EXPECT_EQ(LoadSystemLibrary("libcorvan-nonesuch.so.9", "trying"), nullptr);
  EXPECT_EQ(LoadSystemLibrary("libcorvan-nonesuch.so.9", "trying"), nullptr);
  const std::vector<std::string> messages = ModuleMessages();
  ASSERT_EQ(messages.size(), before + 1);
  EXPECT_NE(messages.back().find("no trying: libcorvan-nonesuch.so.9 cannot be loaded"),
            std::string::npos)
      << messages.back();
  EXPECT_EQ(LibraryFunction<decltype(gzread)>(nullptr, "gzread"), nullptr);
}

// The libraries named in a program's dynamic section.
std::vector<std::string> NeededLibraries(const std::string& program) {
  std::vector<std::string> needed;
  FILE* output = popen(("readelf -d '" + program + "'").c_str(), "r");
  if (output == nullptr) return needed;
  char line[512];
  while (std::fgets(line, sizeof line, output) != nullptr) {
    const std::string text(line);
    const size_t open = text.find("Shared library: [");
    if (open == std::string::npos) continue;
    const size_t start = open + 17;
    needed.push_back(text.substr(start, text.find(']', start) - start));
  }
  pclose(output);
  return needed;
}

// What only some runs need, or only after the first screen, is opened then:
// the programs do not have the loader map it at start.
TEST(SystemLibraryTest, TheProgramsNameNoLibraryTheyOpenLater) {
  for (const std::string program : {CORVAN_BINARY, CORVAN_MAIN_MODULE}) {
    const std::vector<std::string> needed = NeededLibraries(program);
    ASSERT_FALSE(needed.empty()) << program;
    for (const std::string& library : needed) {
      for (const char* later : {"libtermkey", "libunibilium", "libz.", "libcups", "libsixel",
                                "libpng", "libcairo", "libpaper"}) {
        EXPECT_FALSE(library.starts_with(later)) << program << " needs " << library;
      }
    }
  }
}

}  // namespace
}  // namespace corvan
