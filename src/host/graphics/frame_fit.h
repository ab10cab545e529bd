// Fitting a composed frame to the terminal's character cells. A side that
// grows takes the pixel under each target pixel's centre; a side that
// shrinks (cells narrower than 8 or lower than 14 pixels) keeps every
// lit pixel: a target pixel is lit when any source pixel of its block is
// lit, in the block's commonest lit colour. Dropping rows and columns
// instead would drop the one-pixel strokes of the glyphs ("P" would read
// "T"); keeping the ink makes the letters bolder but keeps them apart.
#pragma once

#include "console/frame.h"

namespace corvan {

// The frame resized to width x height, keeping every lit pixel where a
// side shrinks.
Frame FitFrame(const Frame& frame, int width, int height);

// The frame fitted to 80x25 cells of cell_width x cell_height pixels; the
// frame itself when it already fits.
Frame FitFrameToCells(const Frame& frame, int cell_width, int cell_height);

}  // namespace corvan
