#pragma once

// One function per part: how each part of the mechanism is painted, in logical pixels, with
// antialiasing left to the caller. The raster painter draws some of them once into its
// sprites; the vector painter draws them all straight onto its device.

#include <QPointF>

#include "model/mechanism.h"

class QPainter;

namespace velmirun::painting {

// The cam's face and outline at a cam angle, and the fixed circle on its face.
void paintCam(QPainter& p, double camAngle);

// The lever at rest; the caller turns the painter with the rocker.
void paintRockerLever(QPainter& p);

// The eye: green ring, white bush and black bore. Round about the pivot, so it looks the
// same at every swing of the rocker.
void paintRockerEye(QPainter& p, QPointF eye);

// The adjusting screw and its lock nut at rest; the caller turns the painter with the rocker.
void paintScrew(QPainter& p);

// The lever and its screw, turned with the rocker about its eye.
void paintSwungLever(QPainter& p, const mechanism::Pose& pose);

// The roller on the rocker, about its axle.
void paintRockerRoller(QPainter& p, QPointF axle);

// The intermediate roller, a ball bearing, about its centre.
void paintBallBearing(QPainter& p, QPointF centre);

// The red crosshair on the intermediate roller's rest centre.
void paintCrosshair(QPainter& p);

// The control piece turned to a control-piece angle, its faces shaded and edged.
void paintTurnedControlPiece(QPainter& p, double controlPieceAngle);

// The torsion spring in a pose, a round wire.
void paintSpring(QPainter& p, const mechanism::Pose& pose);

}  // namespace velmirun::painting
