#pragma once

// The animation formats behind one interface, so the command does not care which it writes.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace velmirun::tool {

enum class AnimationFormat { WebP, Gif };

// The format called `name` ("webp", "gif"), if there is one.
std::optional<AnimationFormat> animationFormatNamed(const QString& name);

class AnimationWriter {
public:
  virtual ~AnimationWriter() = default;
  // Adds the next frame; false on failure.
  virtual bool add(const QImage& frame) = 0;
  // The finished file, looping forever; empty on failure.
  virtual QByteArray finish() = 0;
};

std::unique_ptr<AnimationWriter> makeAnimationWriter(AnimationFormat format, QSize size, int frameDelayMs);

}  // namespace velmirun::tool
