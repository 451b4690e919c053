#pragma once

// Drawing many frames into files on all cores.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

#include "model/mechanism.h"

namespace velmirun::tool {

class FileSet;

enum class FrameFormat { Png, Svg };

// One picture to write: what it shows and where it goes.
struct FrameFile {
  mechanism::Pose pose;
  QByteArray path;  // as the system takes it
};

// Draws every file and adds it to `set`, in parallel; stops at the first failure with `error`
// set. `fileWritten` (if given) is called once per file added, one call at a time.
// `drawn` (if given) receives each raster picture with its index, from any thread.
bool writeFrames(const std::vector<FrameFile>& files, FrameFormat format, double scale, FileSet& set,
                 const std::function<void()>& fileWritten, QString& error,
                 const std::function<void(int, const QImage&)>& drawn = {});

}  // namespace velmirun::tool
