#pragma once

// Measurements taken from rendered frame pictures, the way a viewer would see them.

#include <QImage>
#include <QPainterPath>

#include <optional>

#include "frames/part_layers.h"
#include "model/mechanism.h"

namespace velmirun::probes {

// One layer painted alone where `pose` puts it, antialiased, on a transparent picture of the
// frame's size at the pixel ratio `ratio`.
QImage layerAlone(const PartLayer& layer, const mechanism::Pose& pose, qreal ratio = 1.0);

// True where a pixel has the cam's pale yellow.
bool isPaleYellow(QRgb pixel);
// True where a pixel has the control piece's salmon top face.
bool isSalmon(QRgb pixel);
// True where a pixel is the crosshair's red.
bool isCrosshairRed(QRgb pixel);

// Direction of the cam's nose, in degrees clockwise from the right in [0, 360): the turn
// of the cam's outline that best covers the pale-yellow pixels. Pixels under `hidden`
// (parts drawn in front of the cam) are left out. Empty if no cam is found.
std::optional<double> noseDirection(const QImage& picture, const QPainterPath& hidden);

// Mean of |a − b| over the red, green and blue channels of all pixels, in 0..255 units.
double meanDifference(const QImage& a, const QImage& b);

// Number of pixels that differ between two pictures of equal size.
int differingPixels(const QImage& a, const QImage& b);
// Number of pixels that differ between two pictures outside `region` grown by `margin`.
int differingPixelsOutside(const QImage& a, const QImage& b, const QPainterPath& region, double margin);

// Share of the pixels matching `wanted` in either picture that match in both (1 = same set).
double overlapOf(const QImage& a, const QImage& b, bool (*wanted)(QRgb));

// Angle from `from` to `to` going clockwise, in [0, 360).
double clockwiseTurn(double from, double to);

}  // namespace velmirun::probes
