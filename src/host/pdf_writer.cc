// The PDF of a printout through cairo's PDF surface, with DejaVu Sans Mono
// found by fontconfig and scaled so that a character is one column wide
// and a box-drawing line exactly one line high, so frames join up.
#include "host/pdf_writer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/cp437.h"

namespace corvan {
namespace {

constexpr char kFontFamily[] = "DejaVu Sans Mono";
constexpr double kMeasureSize = 1000;

// The printer's font face, found once; nullptr when fontconfig has no
// DejaVu Sans Mono (it would give another font instead).
cairo_font_face_t* PrinterFontFace() {
  static cairo_font_face_t* const face = []() -> cairo_font_face_t* {
    if (!FcInit()) return nullptr;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontFamily));
    if (pattern == nullptr) return nullptr;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return nullptr;
    FcChar8* family = nullptr;
    cairo_font_face_t* found = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::strcmp(reinterpret_cast<const char*>(family), kFontFamily) == 0) {
      found = cairo_ft_font_face_create_for_pattern(match);
    }
    FcPatternDestroy(match);
    return found;
  }();
  return face;
}

// Where the PDF's bytes go, and whether the sink has failed.
struct SinkState {
  const PdfSink* sink;
  bool failed = false;
};

// cairo's write function: hands the bytes to the sink.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* state = static_cast<SinkState*>(closure);
  if (!state->failed &&
      (*state->sink)(std::string_view(reinterpret_cast<const char*>(data), length))) {
    return CAIRO_STATUS_SUCCESS;
  }
  state->failed = true;
  return CAIRO_STATUS_WRITE_ERROR;
}

// Sets the font on cr scaled to the sheet's pitches; returns how far the
// baseline stands below the top of a line.
double SetPrinterFont(cairo_t* cr, cairo_font_face_t* face, const SheetLayout& sheet) {
  cairo_set_font_face(cr, face);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  cairo_set_font_size(cr, kMeasureSize);
  cairo_text_extents_t column{}, box_line{};
  cairo_text_extents(cr, "M", &column);
  cairo_text_extents(cr, "\u2502", &box_line);  // the vertical line of frames
  const double x_scale = sheet.column_pitch_pt * kMeasureSize / column.x_advance;
  const double y_scale = box_line.height > 0 ? sheet.line_pitch_pt * kMeasureSize / box_line.height
                                             : sheet.line_pitch_pt;
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, x_scale, y_scale);
  cairo_set_font_matrix(cr, &matrix);
  return -box_line.y_bearing / kMeasureSize * y_scale;
}

// Draws one strike of a line as text, each character in its column.
void DrawStrike(cairo_t* cr, const std::string& strike, const SheetLayout& sheet,
                double baseline_pt) {
  const size_t first = strike.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const std::string utf8 = Cp437ToUtf8(std::string_view(strike).substr(first));
  cairo_glyph_t* glyphs = nullptr;
  cairo_text_cluster_t* clusters = nullptr;
  int glyph_count = 0, cluster_count = 0;
  cairo_text_cluster_flags_t flags{};
  if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, baseline_pt, utf8.data(),
                                       static_cast<int>(utf8.size()), &glyphs, &glyph_count,
                                       &clusters, &cluster_count, &flags) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  for (int i = 0; i < glyph_count; ++i) {
    glyphs[i].x =
        sheet.left_pt + static_cast<double>(first + static_cast<size_t>(i)) * sheet.column_pitch_pt;
    glyphs[i].y = baseline_pt;
  }
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyph_count,
                         clusters, cluster_count, flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

}  // namespace

// Draws each page's lines, strike by strike, one PDF page per page.
bool WritePdf(const std::vector<PrintedPage>& pages, const SheetLayout& sheet, const PdfSink& sink,
              std::string& error) {
  if (pages.empty()) {
    error = "nothing printed on any page";
    return false;
  }
  cairo_font_face_t* face = PrinterFontFace();
  if (face == nullptr) {
    error = std::string("the font ") + kFontFamily + " is missing (fonts-dejavu-core)";
    return false;
  }
  SinkState state{&sink};
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(WriteToSink, &state, sheet.width_pt, sheet.height_pt);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "LPT1 printout");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Corvane - Marrowby 5.6");
  cairo_t* cr = cairo_create(surface);
  const double baseline_pt = SetPrinterFont(cr, face, sheet);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const PrintedPage& page : pages) {
    for (const PrintedLine& line : page.lines) {
      const double top_pt = sheet.top_pt + line.line * sheet.line_pitch_pt;
      for (const std::string& strike : line.strikes) {
        DrawStrike(cr, strike, sheet, top_pt + baseline_pt);
      }
    }
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (state.failed) {
    error = "cannot write the PDF";
    return false;
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

// Rewinds and empties the file, writes the PDF and flushes it.
bool WritePdfFile(std::FILE* file, const std::vector<PrintedPage>& pages, const SheetLayout& sheet,
                  std::string& error) {
  std::rewind(file);
  if (ftruncate(fileno(file), 0) != 0) {
    error = std::strerror(errno);
    return false;
  }
  int write_errno = 0;
  const bool written = WritePdf(
      pages, sheet,
      [&](std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return true;
        write_errno = errno;
        return false;
      },
      error);
  if (written && std::fflush(file) != 0) write_errno = errno;
  if (write_errno != 0) error = std::strerror(write_errno);
  return written && write_errno == 0;
}

}  // namespace corvan
