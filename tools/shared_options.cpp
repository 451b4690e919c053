/*
 * Defines each shared option and its reader once, so --lift, --format and --scale accept the same
 * text and give the same usage errors in every subcommand. On bad input each reader returns
 * nothing and sets status through usageError. The caller returns that status.
 */
#include "tools/shared_options.h"

#include <cmath>

#include "files/native_names.h"
#include "model/lift_setting.h"

namespace velmirun::tool {

namespace {
constexpr double kSettingSteps = 1e6;  // lift settings are told apart to the millionth
}  // namespace

QCommandLineOption liftOption(const QString& defaultLift) {
  return QCommandLineOption("lift",
                            QString("Lift setting from 0 to 2 (fractions turn the control piece between the "
                                    "levels), or 'all' for levels 0, 1 and 2 one after another. Default: %1.")
                                .arg(defaultLift),
                            "L", defaultLift);
}

std::optional<std::vector<double>> liftSettings(const QString& text) {
  // "all" must match exactly, in lower case.
  if (text == "all") return std::vector<double>{0.0, 1.0, 2.0};
  bool ok = false;
  const double setting = text.toDouble(&ok);
  // The negated range test also rejects NaN, which fails every comparison. A setting such as
  // 1.2345678 rounds to 1.234568, and adding 0.0 turns -0 into 0.
  if (!ok || !(setting >= mechanism::kLowestLiftSetting && setting <= mechanism::kHighestLiftSetting))
    return std::nullopt;
  // To the millionth the names show, so that a name tells exactly what its picture is.
  return std::vector<double>{std::round(setting * kSettingSteps) / kSettingSteps + 0.0};
}

// value() returns the default text when --lift is absent, so the default goes through the same
// parsing and checks.
std::optional<std::vector<double>> readLiftSettings(CommandParser& command, const QCommandLineOption& lift,
                                                    int& status) {
  const QString text = command.parser().value(lift);
  auto settings = liftSettings(text);
  if (!settings)
    status = usageError(command.name(),
                        QString("--lift must be a number from 0 to 2 or 'all', not %1").arg(quotedName(text)));
  return settings;
}

QCommandLineOption formatOption(const QString& description, const QString& defaultFormat) {
  return QCommandLineOption("format", description, "FORMAT", defaultFormat);
}

std::optional<QString> readFormat(CommandParser& command, const QCommandLineOption& format,
                                  const QStringList& formats, int& status) {
  const QString text = command.parser().value(format);
  if (formats.contains(text)) return text;
  // Builds the list of choices with "or" before the last: {png, svg, webp} gives "png, svg or
  // webp", and two formats give "png or svg". It calls first(), so `formats` must not be empty.
  QString choices = formats.first();
  for (qsizetype i = 1; i < formats.size(); ++i)
    choices += (i + 1 == formats.size() ? " or " : ", ") + formats[i];
  status = usageError(command.name(), QString("--format must be %1, not %2").arg(choices, quotedName(text)));
  return std::nullopt;
}

QCommandLineOption pixelRatioOption(const QString& description) {
  // The option has no default value of its own; readPixelRatio supplies 1 when it is absent.
  return QCommandLineOption("scale", description, "R");
}

std::optional<double> readPixelRatio(const CommandParser& command, const QCommandLineOption& pixelRatio,
                                     int& status) {
  // Accepts ratios from 0.25 to 8, with 1 when --scale is not given.
  return command.number(pixelRatio, 1.0, kSmallestPixelRatio, kLargestPixelRatio, status);
}

}  // namespace velmirun::tool
