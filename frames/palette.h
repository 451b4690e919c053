#pragma once

// The colours of the mechanism, one owner for all of them: the frame pictures and the
// application icon take their colours from here. Header-only, so the icon needs nothing else
// of the pictures' library.

#include <QColor>

namespace velmirun::palette {

// Cam
inline constexpr QColor kCamFill(252, 252, 136);  // pale-yellow cam face
inline constexpr QColor kCamLine(122, 92, 22);    // dark brown-gold outline and face circle

// Rings, balls and rollers
inline constexpr QColor kWhite(255, 255, 255);            // lit white of rings, balls and rollers
inline constexpr QColor kRingEdge(150, 150, 156);         // shadowed edge of a white ring
inline constexpr QColor kBearingRim(110, 110, 116);       // outline of the intermediate roller's rings
inline constexpr QColor kBearingGap(34, 34, 38);          // dark gaps between the balls
inline constexpr QColor kBore(22, 22, 24);                // dark bore of the intermediate roller
inline constexpr QColor kRockerRollerRim(120, 120, 126);  // outline of the rocker roller
inline constexpr QColor kCrosshair(228, 26, 26);          // red crosshair at the roller's rest centre

// Control piece
inline constexpr QColor kControlTop(244, 132, 100);         // salmon top face of the control piece
inline constexpr QColor kControlTopShade(214, 108, 80);     // far end of the top face
inline constexpr QColor kControlFront(132, 132, 132);       // grey front face of the control piece
inline constexpr QColor kControlFrontLight(156, 156, 156);  // front face toward the light
inline constexpr QColor kControlFrontDark(112, 112, 112);   // front face away from it
inline constexpr QColor kControlSide(82, 82, 84);           // faces turned away from the light
inline constexpr QColor kControlEdge(56, 56, 58);           // outline of the control piece

// Rocker
inline constexpr QColor kRockerLime(184, 212, 56);  // lit top of the rocker
inline constexpr QColor kRockerOlive(72, 84, 40);   // shadowed underside of the rocker
inline constexpr QColor kRockerEdge(46, 54, 24);    // outline of the rocker
inline constexpr QColor kHubGreen(120, 168, 44);    // green hub of the rocker roller

// Adjusting screw and lock nut
inline constexpr QColor kSteelDark(70, 74, 80);         // metallic adjusting screw and lock nut
inline constexpr QColor kSteelMid(150, 156, 164);       // steel between light and shadow
inline constexpr QColor kSteelLight(236, 240, 244);     // highlight along the steel
inline constexpr QColor kScrewThread(60, 64, 70, 150);  // the thread's grooves, half see-through

// Spring
inline constexpr QColor kSpringWire(150, 110, 95);    // brown torsion spring
inline constexpr QColor kSpringShadow(92, 62, 52);    // rim of the wire, so it reads as round
inline constexpr QColor kSpringGleam(204, 164, 146);  // light catching the wire

inline constexpr QColor kBlack(0, 0, 0);  // background and black bores

// Lift levels 0, 1 and 2 wherever they are told apart: chart curves, markers, ghosts.
inline constexpr QColor kLevelColours[] = {QColor(80, 150, 230), QColor(235, 160, 40), QColor(200, 50, 60)};

}  // namespace velmirun::palette
