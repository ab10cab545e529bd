// corvan-prn2pdf: turns a file of printer bytes (a capture file of printer
// port 1, LPT1-...prn) into the PDF the pdf: printer target makes of the
// same job, pages laid out as the printer would on the system's paper.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/printer/paper_size.h"
#include "host/printer/pdf_printer.h"
#include "host/printer/pdf_writer.h"
#include "host/system/temporary_file.h"
#include "print/page_layout.h"

namespace {

constexpr char kUsage[] = "usage: corvan-prn2pdf FILE.prn [OUT.pdf]\n";

// The answer to --help.
constexpr char kHelp[] =
    "usage: corvan-prn2pdf FILE.prn [OUT.pdf]\n"
    "Turns FILE, the printer bytes of one print job (a capture file of printer\n"
    "port 1, such as printouts/LPT1-20260102-030405.prn), into the PDF that the\n"
    "pdf: printer target makes of the same job, on the system's paper size.\n"
    "The PDF is written to OUT.pdf, by default beside FILE with .pdf in place of\n"
    ".prn. See corvan-prn2pdf(1).\n";

// The answer to --version.
constexpr char kVersion[] =
    "corvan-prn2pdf " CORVAN_VERSION
    " (Corvane - Marrowby front-end)\n"
    "Copyright (c) 2026 The Corvane - Marrowby front-end authors\n"
    "MIT licence: free to use, copy, change and pass on, without warranty.\n";

// Reads the whole file, up to the most bytes one print job holds (the
// program's own bound for a PDF job); false with the reason in error, also
// for a file that holds more (an endless one, /dev/zero, included).
bool ReadPrinterBytes(const std::string& path, std::string& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  char block[65536];
  size_t count = 0;
  bool too_long = false;
  while (!too_long && (count = std::fread(block, 1, sizeof block, file)) > 0) {
    too_long = count > corvan::kMaxPdfJobBytes - bytes.size();
    if (!too_long) bytes.append(block, count);
  }
  const bool failed = std::ferror(file) != 0;
  const int read_errno = errno;
  std::fclose(file);
  if (failed) error = std::strerror(read_errno);
  if (too_long) {
    error = "it holds more than " + std::to_string(corvan::kMaxPdfJobBytes >> 20) +
            " MiB, the most one print job holds";
  }
  return !failed && !too_long;
}

// Why a job that passed a bound of the page layout prints nothing.
std::string BoundPassed(corvan::LayoutOutcome outcome) {
  if (outcome == corvan::LayoutOutcome::kTooManyPages) {
    return "more than " + std::to_string(corvan::kMaxJobPages) +
           " pages, the most one print job prints";
  }
  return "more than " + std::to_string(corvan::kMaxJobStrikeRows) +
         " rows of marks, the most one print job holds";
}

// OUT.pdf beside FILE: its ".prn" ending (any letter case) becomes ".pdf",
// or ".pdf" is added.
std::string DefaultOutput(const std::string& input) {
  std::filesystem::path output = input;
  std::string extension = output.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".prn") return output.replace_extension(".pdf").string();
  return input + ".pdf";
}

// Writes the PDF through a temporary file beside output, then renames it
// over output; false with the reason in error, nothing left behind.
bool WriteOutput(const std::string& output, const std::vector<corvan::PrintedPage>& pages,
                 const corvan::SheetLayout& sheet, std::string& error) {
  const bool written = corvan::WriteFileWhole(
      output, [&](std::FILE* file) { return corvan::WritePdfFile(file, pages, sheet, error); },
      corvan::Durability::kSynced);
  if (!written && error.empty()) error = std::strerror(errno);
  return written;
}

}  // namespace

// Converts FILE into OUT (or FILE's name with .pdf); status 1 on failure.
int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 &&
      (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-V")) {
    std::fputs(kVersion, stdout);
    return 0;
  }
  if (argc < 2 || argc > 3 || std::string_view(argv[1]).empty()) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string input = argv[1];
  const std::string output = argc == 3 ? argv[2] : DefaultOutput(input);
  std::string bytes, error;
  if (!ReadPrinterBytes(input, bytes, error)) {
    std::fprintf(stderr, "corvan-prn2pdf: cannot read %s: %s\n", input.c_str(), error.c_str());
    return 1;
  }
  const corvan::SheetLayout sheet = corvan::SystemSheet();
  corvan::LayoutOutcome outcome = corvan::LayoutOutcome::kWhole;
  const std::vector<corvan::PrintedPage> pages =
      corvan::LayOutPages(bytes, sheet.lines_per_page, &outcome);
  if (outcome != corvan::LayoutOutcome::kWhole) {
    std::fprintf(stderr, "corvan-prn2pdf: %s prints %s\n", input.c_str(),
                 BoundPassed(outcome).c_str());
    return 1;
  }
  if (pages.empty()) {
    std::fprintf(stderr, "corvan-prn2pdf: %s prints no page\n", input.c_str());
    return 1;
  }
  if (!WriteOutput(output, pages, sheet, error)) {
    std::fprintf(stderr, "corvan-prn2pdf: cannot write %s: %s\n", output.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
