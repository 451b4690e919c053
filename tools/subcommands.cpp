/*
 * Lists the subcommands in one constant table, each row giving the name, a one-line help summary
 * and the entry function. The table is handed out as a span, in the order --help lists them.
 */
#include "tools/subcommands.h"

namespace velmirun::tool {

// Each is defined in its own unit, tools/<name>_command.cpp.
int runFramesCommand(const QStringList& arguments);
int runAnimationCommand(const QStringList& arguments);
int runDiagramsCommand(const QStringList& arguments);
int runHandoutCommand(const QStringList& arguments);
int runPageCommand(const QStringList& arguments);
int runTableCommand(const QStringList& arguments);
int runLessonCommand(const QStringList& arguments);

namespace {

// Adding a subcommand means declaring its run function above and adding a row here. The row order
// is the order --help shows.
constexpr Subcommand kSubcommands[] = {
    {"frames", "frame pictures at any lift setting and phase resolution, PNG or SVG", runFramesCommand},
    {"animation", "the cycle as an endlessly looping animated WebP or GIF", runAnimationCommand},
    {"diagrams", "motion, lift-family, constant-duration and forces charts in mm and m/s",
     runDiagramsCommand},
    {"handout", "a printable A4 PDF: contact sheet, lift curves, diagrams, chart", runHandoutCommand},
    {"table", "lift, velocity, acceleration, jerk and loads as CSV for spreadsheets", runTableCommand},
    {"page", "the animation as one web page with the player's controls, for any browser", runPageCommand},
    {"lesson", "a web page to turn the mechanism by hand at any lift, with its diagrams", runLessonCommand},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run of the program.
std::span<const Subcommand> subcommands() { return kSubcommands; }

}  // namespace velmirun::tool
