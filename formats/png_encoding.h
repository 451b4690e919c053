#pragma once

// PNG files from QImages with libpng, set for the flat-coloured drawings: no row filters
// and light zlib, about twice as quick as the general-purpose settings for files 5 % larger.

#include <QByteArray>
#include <QImage>

namespace velmirun::tool {

// The picture as an 8-bit RGB PNG file (alpha is dropped); empty if libpng fails.
QByteArray encodePng(const QImage& image);

}  // namespace velmirun::tool
