// velmirun-frames table: the valve's motion and the loads as CSV for spreadsheets.

#include <QCommandLineOption>

#include <vector>

#include "files/atomic_file.h"
#include "model/lift_setting.h"
#include "model/valve_motion.h"
#include "tables/motion_table.h"
#include "tables/train_table.h"
#include "tools/command_line.h"
#include "tools/physical_options.h"
#include "tools/shared_options.h"
#include "tools/train_options.h"

namespace velmirun::tool {

// Reads its options in a fixed order and returns the status of the first one that fails. It then
// computes the motion and train tables from the same motions and writes them as one CSV file.
int runTableCommand(const QStringList& arguments) {
  CommandParser command("table",
                        "Writes the valve's motion and the static loads through the train as CSV, one row\n"
                        "per cam angle: lift setting, cam angle in cam and crank degrees, lift (mm),\n"
                        "velocity (mm/cam deg, m/s), acceleration (mm/cam deg^2, m/s^2), jerk (mm/cam\n"
                        "deg^3, m/s^3), pressure angle (deg; + while the cam lifts, - while it lets the\n"
                        "train down, empty while the valve is shut), the loads at the cam, on the guide\n"
                        "face and between the rollers per unit valve force, the cam torque, and the cam's\n"
                        "smallest convex and concave radii beside the roller's (mm). Then the train in\n"
                        "motion at --engine-rpm: the loads at the valve, the cam, the guide face and\n"
                        "between the rollers (N), the spring margin, the contact stresses (MPa), the\n"
                        "drive torque (N m) and the setting's float speed (engine rpm). The header line\n"
                        "names the units; numbers use a decimal point whatever the locale.");
  // With the default "all", the table covers levels 0, 1 and 2, one after another, unless --lift
  // names a single setting.
  const QCommandLineOption lift = liftOption("all");
  const QCommandLineOption step("step", "Cam degrees between rows, 0.01 to 90. Default: 1.", "DEG");
  command.parser().addOptions({lift, step});
  // PhysicalOptions keeps its default speed range here. TrainOptions adds the spring, mass and
  // friction options that the loads in the train table need.
  PhysicalOptions physical;
  physical.addTo(command);
  TrainOptions train;
  train.addTo(command);
  command.addPositional("FILE", "The CSV file to write, or - for standard output.");
  // A status from parse ends the command at once, before any option is read.
  if (const auto status = command.parse(arguments, 1)) return *status;

  int status = kStatusOk;
  const auto settings = readLiftSettings(command, lift, status);
  if (!settings) return status;
  // Rows are 1 cam degree apart unless --step gives a value from 0.01 to 90.
  const auto degrees = command.number(step, 1.0, 0.01, 90.0, status);
  if (!degrees) return status;
  const auto units = physical.read(command, status);
  if (!units) return status;
  const auto inputs = train.read(command, status);
  if (!inputs) return status;

  const QString file = command.parser().positionalArguments()[0];
  // The target must end in .csv, or be - for standard output.
  const auto path = outputFile(command.name(), file, {"csv"}, status);
  if (!path) return status;
  // Each setting's motion once, and each row's poses once, for both tables.
  const std::vector<mechanism::ValveMotion> motions = mechanism::motionsForSettings(*settings);
  std::vector<mechanism::TrainMotion> trainMotions;
  // motionTable fills trainMotions as it builds the rows. trainTableOf then takes those same poses
  // and motions, so both parts of the CSV describe identical states and nothing is computed twice.
  const std::vector<MotionRow> rows = motionTable(*settings, motions, *degrees, *units, &trainMotions);
  const QByteArray csv = motionTableCsv(rows, trainTableOf(motions, trainMotions, *units, *inputs));
  QString error;
  // On failure, error holds the reason and fail turns it into the exit status.
  if (!writeAtomically(*path, csv, error)) return fail(error);
  return kStatusOk;
}

}  // namespace velmirun::tool
