/*
 * Builds the InputEvent values the fuzz sources hand to the driver and describes them for failure
 * reports. Pixel moves are classified by where the pixel lies and converted with the window's
 * coordinate functions. Raw moves keep their floats and are marked rawValue, so cameFromPixel
 * leaves them out.
 */
#include "tests/fuzz/input_events.h"

#include <cstdio>

#include "tests/fuzz/window_coordinates.h"

namespace velmirun::fuzz {

InputEvent keyPressEvent(std::int16_t charCode) {
  InputEvent e;
  e.kind = EventKind::keyPress;
  e.charCode = charCode;
  return e;
}

PointerOrigin originOfPixel(long long col, long long row) {
  // Pixels off the grid, negative ones included, are outsideBox; on it, rows below kPictureRows
  // belong to the picture and the rest to the hidden part.
  if (col < 0 || col >= kBoxColumns || row < 0 || row >= kBoxRows) return PointerOrigin::outsideBox;
  return row < kPictureRows ? PointerOrigin::picture : PointerOrigin::hiddenBoxPart;
}

InputEvent pointerAtPixel(long long col, long long row) {
  InputEvent e;
  e.kind = EventKind::pointerMove;
  e.origin = originOfPixel(col, row);
  e.col = col;
  e.row = row;
  e.x = pointerXForColumn(col);
  e.y = pointerYForRow(row);
  return e;
}

InputEvent pointerAtRawValues(float x, float y) {
  InputEvent e;
  e.kind = EventKind::pointerMove;
  e.origin = PointerOrigin::rawValue;
  e.x = x;
  e.y = y;
  return e;
}

InputEvent clickEvent() {
  InputEvent e;
  e.kind = EventKind::click;
  return e;
}

InputEvent doubleClickEvent() {
  InputEvent e;
  e.kind = EventKind::doubleClick;
  return e;
}

std::string describe(const InputEvent& e) {
  char text[160];
  switch (e.kind) {
    case EventKind::keyPress:
      // charCode is promoted to int, so negative codes print signed, for example -32768.
      std::snprintf(text, sizeof text, "key press, code %d", e.charCode);
      break;
    case EventKind::pointerMove:
      if (cameFromPixel(e)) {
        // %.9g prints enough digits to tell any two floats apart.
        std::snprintf(text, sizeof text, "pointer move over pixel (%lld, %lld): X %.9g, Y %.9g", e.col, e.row,
                      static_cast<double>(e.x), static_cast<double>(e.y));
      } else {
        std::snprintf(text, sizeof text, "pointer move with raw X %.9g, Y %.9g", static_cast<double>(e.x),
                      static_cast<double>(e.y));
      }
      break;
    case EventKind::click:
      std::snprintf(text, sizeof text, "click");
      break;
    case EventKind::doubleClick:
      std::snprintf(text, sizeof text, "double-click");
      break;
  }
  return text;
}

}  // namespace velmirun::fuzz
