// The PDF module: the printout's pages through cairo's PDF surface, with
// DejaVu Sans Mono found by fontconfig and scaled so that a character is one
// column wide and a box-drawing line exactly one line high, so frames join
// up; and the system's paper through libpaper.
#include "pdf_module.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <paper.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../module_entry.h"

// GCC then checks writes into the caller's buffer against the size passed
// with it, when the build is fortified.
#if defined(__has_attribute) && __has_attribute(access)
#define CORVAN_WRITES_SIZED(buffer, size) __attribute__((access(write_only, buffer, size)))
#else
#define CORVAN_WRITES_SIZED(buffer, size)
#endif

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
  PdfByteSink sink;
  void* sink_data;
  bool failed = false;
};

// cairo's write function: hands the bytes to the sink.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* state = static_cast<SinkState*>(closure);
  if (!state->failed &&
      state->sink(reinterpret_cast<const char*>(data), length, state->sink_data) != 0) {
    return CAIRO_STATUS_SUCCESS;
  }
  state->failed = true;
  return CAIRO_STATUS_WRITE_ERROR;
}

// Sets the font on cr scaled to the sheet's pitches; returns how far the
// baseline stands below the top of a line.
double SetPrinterFont(cairo_t* cr, cairo_font_face_t* face, const PdfSheet& sheet) {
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

// Draws one strike as text, each character in its column.
void DrawStrike(cairo_t* cr, const PdfStrike& strike, const PdfSheet& sheet, double baseline_pt) {
  if (strike.length == 0) return;
  cairo_glyph_t* glyphs = nullptr;
  cairo_text_cluster_t* clusters = nullptr;
  int glyph_count = 0, cluster_count = 0;
  cairo_text_cluster_flags_t flags{};
  if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, baseline_pt, strike.utf8,
                                       static_cast<int>(strike.length), &glyphs, &glyph_count,
                                       &clusters, &cluster_count, &flags) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  for (int i = 0; i < glyph_count; ++i) {
    glyphs[i].x = sheet.left_pt + (strike.column + i) * sheet.column_pitch_pt;
    glyphs[i].y = baseline_pt;
  }
  cairo_show_text_glyphs(cr, strike.utf8, static_cast<int>(strike.length), glyphs, glyph_count,
                         clusters, cluster_count, flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

// Copies the reason into the caller's error text.
CORVAN_WRITES_SIZED(1, 2) int Fail(char* error, size_t error_size, const char* reason) {
  if (error_size > 0) std::snprintf(error, error_size, "%s", reason);
  return 0;
}

// Draws every page, strike by strike.
CORVAN_WRITES_SIZED(7, 8)
int WritePdf(const PdfStrike* strikes, size_t strike_count, int page_count, const PdfSheet* sheet,
             PdfByteSink sink, void* sink_data, char* error, size_t error_size) {
  cairo_font_face_t* face = PrinterFontFace();
  if (face == nullptr) {
    return Fail(error, error_size, "the font DejaVu Sans Mono is missing (fonts-dejavu-core)");
  }
  SinkState state{sink, sink_data};
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(WriteToSink, &state, sheet->width_pt, sheet->height_pt);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "LPT1 printout");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Corvane - Marrowby 5.6");
  cairo_t* cr = cairo_create(surface);
  const double baseline_pt = SetPrinterFont(cr, face, *sheet);
  cairo_set_source_rgb(cr, 0, 0, 0);
  size_t next = 0;
  for (int page = 0; page < page_count; ++page) {
    for (; next < strike_count && strikes[next].page == page; ++next) {
      const double top_pt = sheet->top_pt + strikes[next].line * sheet->line_pitch_pt;
      DrawStrike(cr, strikes[next], *sheet, top_pt + baseline_pt);
    }
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (state.failed) return Fail(error, error_size, "cannot write the PDF");
  if (status != CAIRO_STATUS_SUCCESS)
    return Fail(error, error_size, cairo_status_to_string(status));
  return 1;
}

// Asks libpaper for the system's paper.
int SystemPaper(double* width_pt, double* height_pt) {
  paperinit();
  char* name = systempapername();
  const struct paper* paper = name != nullptr ? paperinfo(name) : nullptr;
  const bool known = paper != nullptr && paperpswidth(paper) > 0 && paperpsheight(paper) > 0;
  if (known) {
    *width_pt = paperpswidth(paper);
    *height_pt = paperpsheight(paper);
  }
  std::free(name);
  paperdone();
  return known ? 1 : 0;
}

constexpr PdfModule kTable = {WritePdf, SystemPaper};

}  // namespace
}  // namespace corvan

// The module's entry: its table for the version the program expects.
extern "C" __attribute__((visibility("default"))) const void* corvan_module_table(int version) {
  return version == corvan::PdfModule::kVersion ? &corvan::kTable : nullptr;
}
