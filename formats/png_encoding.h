#pragma once

// PNG files from QImages with libpng, set for the flat-coloured drawings: no row filters
// and light zlib, about twice as quick as the general-purpose settings for files 5 % larger.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace velmirun::tool {

// The picture as an 8-bit RGB PNG file (alpha is dropped). Empty if there is no picture (a
// null image) or libpng fails; then `error`, if given, says why in a few words.
QByteArray encodePng(const QImage& image, QString* error = nullptr);

}  // namespace velmirun::tool
