#pragma once

#include <cstdint>
#include <string>

namespace velmirun::fuzz {

// The kinds of input the window hands to the input rules.
enum class EventKind : std::uint8_t { keyPress, pointerMove, click, doubleClick };

// Where the coordinates of a pointer move came from.
enum class PointerOrigin : std::uint8_t {
  picture,        // a pixel of the shown picture (the top 384 rows of the inner area)
  hiddenBoxPart,  // a pixel of the inner area below the window's client area
  outsideBox,     // a pixel outside the inner area (the border, or anywhere while dragging)
  rawValue,       // a value no pixel gives (huge, tiny, not a number), fed to the rule directly
};

// One input event as the window delivers it.
struct InputEvent {
  EventKind kind = EventKind::click;
  std::int16_t charCode = 0;                      // key press: the character code
  PointerOrigin origin = PointerOrigin::picture;  // pointer move: where x and y came from
  long long col = 0;                              // pointer move from a pixel: its column
  long long row = 0;                              // pointer move from a pixel: its row
  float x = 0.0f;                                 // pointer move: X in the box's scale
  float y = 0.0f;                                 // pointer move: Y in the box's scale
};

InputEvent keyPressEvent(std::int16_t charCode);

// Which part of the box pixel (col, row) of the inner area's grid lies in.
PointerOrigin originOfPixel(long long col, long long row);

// A move over pixel (col, row) of the inner area's grid, converted the way the window does it.
InputEvent pointerAtPixel(long long col, long long row);

// A move with coordinates that do not come from a pixel.
InputEvent pointerAtRawValues(float x, float y);

InputEvent clickEvent();
InputEvent doubleClickEvent();

// True for pointer moves whose coordinates the window can really deliver.
inline bool cameFromPixel(const InputEvent& e) {
  return e.kind == EventKind::pointerMove && e.origin != PointerOrigin::rawValue;
}

// One line for failure reports.
std::string describe(const InputEvent& e);

}  // namespace velmirun::fuzz
