#pragma once

// The printed page: A4, which the handout prints on and whose landscape proportions the
// full-page diagrams take, drawn at kPageUnitsPerMm units per millimetre.

namespace velmirun {

inline constexpr int kA4LongSideMm = 297;
inline constexpr int kA4ShortSideMm = 210;

inline constexpr int kPageUnitsPerMm = 4;
// An A4 landscape page in drawing units.
inline constexpr int kLandscapePageWidth = kA4LongSideMm * kPageUnitsPerMm;
inline constexpr int kLandscapePageHeight = kA4ShortSideMm * kPageUnitsPerMm;

}  // namespace velmirun
