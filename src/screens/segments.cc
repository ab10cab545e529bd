// Drawing of segment lists.
#include "screens/segments.h"

namespace corvan {

// Locates, colours and writes each segment.
void DrawSegments(Program& program, std::span<const Segment> segments) {
  Console& console = program.console;
  for (const Segment& segment : segments) {
    if (segment.column != kFollow) console.Locate(segment.row, segment.column);
    if (segment.slot != kCurrentColour) console.SetColour(program.Slot(segment.slot));
    if (segment.line_end) {
      console.PrintLine(segment.text);
    } else {
      console.PrintText(segment.text);
    }
  }
}

}  // namespace corvan
