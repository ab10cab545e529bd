// Changed cells found, gathered into tiles and encoded opaque.
#include "host/graphics/sixel_tiles.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "console/screen.h"
#include "host/graphics/sixel_image.h"

namespace corvan {
namespace {

// Pixel rows per line of sixel characters.
constexpr int kSixelBand = 6;
// Changed runs of a row this many unchanged cells apart or less go in one
// tile: sending a few cells again costs less than another image's header.
constexpr int kJoinGap = 2;

// True when any pixel of the cell differs.
bool CellChanged(const Frame& shown, const Frame& next, int column, int row, int cell_width,
                 int cell_height) {
  for (int y = row * cell_height; y < (row + 1) * cell_height; ++y) {
    const size_t start = static_cast<size_t>(y) * next.width + column * cell_width;
    if (!std::equal(next.pixels.begin() + start, next.pixels.begin() + start + cell_width,
                    shown.pixels.begin() + start)) {
      return true;
    }
  }
  return false;
}

// The runs of changed cells of one row, near runs joined: [first, last).
std::vector<std::pair<int, int>> ChangedRuns(const std::vector<bool>& changed) {
  std::vector<std::pair<int, int>> runs;
  for (int column = 0; column < static_cast<int>(changed.size()); ++column) {
    if (!changed[column]) continue;
    if (!runs.empty() && column - runs.back().second <= kJoinGap) {
      runs.back().second = column + 1;
    } else {
      runs.push_back({column, column + 1});
    }
  }
  return runs;
}

// Appends one colour's sixel characters of a band, runs of four or more
// as a repeat.
void AppendRuns(const std::vector<uint8_t>& bits, std::string& out) {
  for (size_t at = 0; at < bits.size();) {
    size_t run = 1;
    while (at + run < bits.size() && bits[at + run] == bits[at]) ++run;
    const char sixel = static_cast<char>('?' + bits[at]);
    if (run >= 4) {
      out += "!" + std::to_string(run) + sixel;
    } else {
      out.append(run, sixel);
    }
    at += run;
  }
}

// A colour as a sixel register definition in percentages.
std::string RegisterDefinition(int index, const Rgb& colour) {
  auto percent = [](uint8_t value) { return std::to_string((value * 100 + 127) / 255); };
  return "#" + std::to_string(index) + ";2;" + percent(colour.red) + ";" + percent(colour.green) +
         ";" + percent(colour.blue);
}

}  // namespace

// Rows of changed runs, a run with the same columns as the one above
// making that tile deeper; then each tile's height rounded up to whole
// bands, downwards while it fits above the limit, else upwards.
std::optional<std::vector<CellRect>> ChangeTiles(const Frame& shown, const Frame& next,
                                                 int cell_width, int cell_height, int row_limit) {
  const int columns = next.width / cell_width, rows = next.height / cell_height;
  std::vector<CellRect> tiles;
  std::vector<size_t> open;  // tiles that reach the row above
  for (int row = 0; row < rows; ++row) {
    std::vector<bool> changed(static_cast<size_t>(columns));
    for (int column = 0; column < columns; ++column) {
      changed[column] = CellChanged(shown, next, column, row, cell_width, cell_height);
    }
    std::vector<size_t> still_open;
    for (const auto& [first, last] : ChangedRuns(changed)) {
      if (row >= row_limit) return std::nullopt;
      const auto above = std::find_if(open.begin(), open.end(), [&](size_t index) {
        return tiles[index].column == first && tiles[index].columns == last - first;
      });
      if (above != open.end()) {
        ++tiles[*above].rows;
        still_open.push_back(*above);
      } else {
        tiles.push_back({first, row, last - first, 1});
        still_open.push_back(tiles.size() - 1);
      }
    }
    open = std::move(still_open);
  }
  const int step = kSixelBand / std::gcd(cell_height, kSixelBand);
  for (CellRect& tile : tiles) {
    tile.rows = (tile.rows + step - 1) / step * step;
    if (tile.rows > row_limit) return std::nullopt;
    tile.row = std::min(tile.row, row_limit - tile.rows);
  }
  return tiles;
}

// Band by band, each colour's pixels of the band; every pixel is painted
// by exactly one colour, black included.
std::string EncodeOpaqueSixel(const Frame& frame, const CellRect& tile, int cell_width,
                              int cell_height) {
  const int left = tile.column * cell_width, top = tile.row * cell_height;
  const int width = tile.columns * cell_width, height = tile.rows * cell_height;
  std::array<bool, kPcPalette.size()> used{};
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) used[frame.At(x, y) & 15] = true;
  }
  std::string out = "\x1bPq\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (size_t colour = 0; colour < used.size(); ++colour) {
    if (used[colour]) out += RegisterDefinition(static_cast<int>(colour), kPcPalette[colour]);
  }
  for (int band = 0; band < height; band += kSixelBand) {
    if (band > 0) out += "-";
    std::array<std::vector<uint8_t>, kPcPalette.size()> bits;
    for (int y = band; y < std::min(band + kSixelBand, height); ++y) {
      for (int x = 0; x < width; ++x) {
        std::vector<uint8_t>& row = bits[frame.At(left + x, top + y) & 15];
        row.resize(static_cast<size_t>(width), 0);
        row[x] |= static_cast<uint8_t>(1 << (y - band));
      }
    }
    bool first = true;
    for (size_t colour = 0; colour < bits.size(); ++colour) {
      if (bits[colour].empty()) continue;
      std::vector<uint8_t>& row = bits[colour];
      while (!row.empty() && row.back() == 0) row.pop_back();
      out += (first ? "#" : "$#") + std::to_string(colour);
      AppendRuns(row, out);
      first = false;
    }
  }
  return out + "\x1b\\";
}

// The tiles in sixel scrolling mode (each image stands at the cursor),
// the cursor put at each tile's cell and kept around them all; tiles as
// wide as the frame where its cells are not whole pixels wide, none where
// they are not whole pixels high.
std::string SixelTileSequence(const Frame* shown, const Frame& next, int terminal_rows) {
  const bool whole_rows = next.height % kRows == 0;
  const int cell_height = whole_rows ? next.height / kRows : next.height;
  const int tile_width = next.width % kColumns == 0 ? next.width / kColumns : next.width;
  const bool same_size =
      shown != nullptr && shown->width == next.width && shown->height == next.height;
  if (same_size && shown->pixels == next.pixels) return {};
  const int row_limit = std::min(next.height / cell_height, terminal_rows - 1);
  const std::optional<std::vector<CellRect>> tiles =
      same_size && whole_rows ? ChangeTiles(*shown, next, tile_width, cell_height, row_limit)
                              : std::nullopt;
  if (!tiles) {
    const std::string whole = EncodeSixel(next);
    return whole.empty() ? std::string() : SixelAtTopLeft(whole);
  }
  if (tiles->empty()) return {};
  std::string out =
      "\x1b"
      "7\x1b[?80l";
  for (const CellRect& tile : *tiles) {
    out += "\x1b[" + std::to_string(tile.row + 1) + ";" + std::to_string(tile.column + 1) + "H";
    out += EncodeOpaqueSixel(next, tile, tile_width, cell_height);
  }
  return out +
         "\x1b"
         "8";
}

}  // namespace corvan
