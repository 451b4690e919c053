#pragma once

#include <QColor>
#include <QList>
#include <QRgb>

class QPainter;

namespace velmirun {

// The colour of each part of the mechanism as the icon paints it.
struct IconColours {
  QColor background;    // behind the mechanism; left unpainted where transparent
  QColor camFace;       // the flat face of the cam
  QColor camLine;       // the cam's face circle and its axis
  QColor camEdge;       // the cam's outline
  QColor roller;        // the intermediate roller
  QColor rollerLine;    // the roller's ring and bore
  QColor rollerEdge;    // the roller's rim
  QColor crosshair;     // the mark on the roller's rest centre
  QColor controlTop;    // the top face of the control piece
  QColor controlFront;  // the concave front face of the control piece
  QColor controlEdge;   // the control piece's outline
  QColor rocker;        // the lever's lit top
  QColor rockerShade;   // the lever's shaded underside and its eye
  QColor rockerEdge;    // the outline of the lever and its eye
  QColor screw;         // the adjusting screw at the valve end

  // The distinct colours above with their alpha, background first: the palette a picture
  // in these colours needs.
  QList<QRgb> palette() const;
};

// The program's own colours, as in the frame pictures, on a transparent background. The
// outlines are mid-tones of the parts' colours, so every part stands out from a white panel
// and from a dark one alike.
IconColours fullIconColours();

// The full colours for the 16 and 32 px images, where fills must stand out as outlines do.
IconColours smallIconColours();

// Black and white only: parts are told apart by black gaps between white shapes, on black.
IconColours twoToneIconColours();

// Hard edges keep every pixel in one of the given colours, as the small palettes need;
// smooth edges suit the large full-colour sizes.
enum class IconEdges { Hard, Smooth };

// Paints the mechanism icon over the square (0, 0, size, size) of the painter, leaving a
// clear margin on every side. Small sizes leave out details that would only blur.
void paintMechanismIcon(QPainter& painter, int size, const IconColours& colours,
                        IconEdges edges = IconEdges::Hard);

}  // namespace velmirun
