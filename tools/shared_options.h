#pragma once

// The options several subcommands share, each read in one place, so that the same text
// gives the same setting in every subcommand: --lift, --format and --scale (a pixel ratio).

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "tools/command_line.h"

namespace velmirun::tool {

// --lift: a lift setting from 0 to 2, or 'all'; `defaultLift` when not given.
QCommandLineOption liftOption(const QString& defaultLift);

// The lift settings `text` names: levels 0, 1 and 2 for "all", else the one setting, to the
// millionth the file names show; nothing when it names none.
std::optional<std::vector<double>> liftSettings(const QString& text);

// The settings --lift gives, or a usage error in `status`.
std::optional<std::vector<double>> readLiftSettings(CommandParser& command, const QCommandLineOption& lift,
                                                    int& status);

// --format, `defaultFormat` when not given (none where the file name tells it).
QCommandLineOption formatOption(const QString& description, const QString& defaultFormat = {});

// The format --format names, one of `formats`, or a usage error in `status`.
std::optional<QString> readFormat(CommandParser& command, const QCommandLineOption& format,
                                  const QStringList& formats, int& status);

// --scale: device pixels per picture pixel.
inline constexpr double kSmallestPixelRatio = 0.25;
inline constexpr double kLargestPixelRatio = 8.0;
QCommandLineOption pixelRatioOption(const QString& description);

// The pixel ratio --scale gives, 1 when not given, or a usage error in `status`.
std::optional<double> readPixelRatio(const CommandParser& command, const QCommandLineOption& pixelRatio,
                                     int& status);

}  // namespace velmirun::tool
