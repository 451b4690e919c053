/*
 * Builds the handout's exercises page from one WorkedExample: three numbered questions in the left
 * column and their answers in the right, each answer filled from the same model figures as its
 * question. timingExercise takes the seat timing from timingChange and appends a second part about
 * useful opening only when both the highest and the lowest setting report a span above the working
 * lift. exercisesPage formats the float and power questions from the example's margin, speed and
 * torque figures and puts all three pairs on a ProsePage with the example's foot.
 */
#include "handout/exercises_page.h"

#include <cmath>

#include "handout/dynamics_page.h"
#include "model/valve_timing.h"

namespace velmirun::tool {

namespace mech = mechanism;

namespace {

// The first exercise's question and answer: the seat timing in crank degrees, and what the
// smallest setting loses above the working lift.
struct Exercise {
  // Question and answer are built in step, so a second part appended to one is always appended to
  // the other.
  QString question;
  QString answer;
};

Exercise timingExercise(const mech::PhysicalScale& scale) {
  // The question quotes the highest setting's opens and closes as the seat timing of every
  // setting; the answer's crank figure comes from crankDegrees, not from arithmetic in this file.
  const mech::TimingChange change = mech::timingChange(scale);
  const mech::SettingTiming& high = change.highest;
  const mech::SettingTiming& low = change.lowest;
  Exercise e;
  e.question = QString(
                   "1. The valve leaves its seat at %1 and meets it again at %2 cam, at every setting. For "
                   "how many crank degrees is it off its seat?")
                   .arg(proseDegrees(high.opens), proseDegrees(high.closes));
  e.answer = QString("1. %1 − %2 = %3 cam, and the crankshaft turns twice as far: %4 crank.")
                 .arg(proseDegrees(high.closes), proseDegrees(high.opens), proseDegrees(high.seatDuration),
                      proseDegrees(mech::crankDegrees(high.seatDuration)));
  // Both spans above the working lift must be present; if either is absent, the exercise stays at
  // its first part.
  if (high.aboveWorkingLift && low.aboveWorkingLift) {
    // The loss is the highest setting's span minus the lowest's: 110° and 90° above the working
    // lift give 20° cam, which the answer also states in crank degrees.
    const double lost = *high.aboveWorkingLift - *low.aboveWorkingLift;
    // The number goes in with its own arg call because the multi-argument overload takes only
    // strings; once %1 is filled, the second call fills %2 and %3.
    e.question += QString(
                      " Above %1 mm it stays open for %2 cam at setting 2 and %3 at setting 0: how many "
                      "crank degrees of useful opening does setting 0 lose?")
                      .arg(mech::kWorkingLiftMm)
                      .arg(proseDegrees(*high.aboveWorkingLift), proseDegrees(*low.aboveWorkingLift));
    e.answer += QString(" Setting 0 loses %1 cam, %2 crank, although its seat timing is the same.")
                    .arg(proseDegrees(lost), proseDegrees(mech::crankDegrees(lost)));
  }
  return e;
}

}  // namespace

QString exercisesPageTitle() { return "Exercises"; }

ProsePage exercisesPage(const WorkedExample& w) {
  // Speed and setting are printed without decimals.
  const QString rpm = proseNumber(w.engineRpm, 0);
  const QString setting = proseNumber(w.setting, 0);
  const Exercise timing = timingExercise(w.scale);
  const QString floatQuestion =
      QString(
          "2. At setting %1 and %2 rpm the valve spring's smallest margin is %3, at %4° cam. The valve's "
          "inertia grows with the square of the engine speed. At what engine speed does the margin there "
          "reach zero?")
          .arg(setting, rpm, proseNumber(w.margin.value, 3), proseNumber(w.margin.camAngle, 1));
  // The fraction is taken from the margin rounded to three places, so it agrees with the margin
  // printed beside it. The speed after the square root is the model's valveFloatRpm, not a value
  // computed here from the printed formula.
  const QString floatAnswer =
      QString(
          "2. The inertia takes 1 − %1 = %2 of the spring's force at %3 rpm, and all of it at n = %3 rpm / "
          "√%2 = %4. The answer holds for the valve alone: the train first loses a contact at %5 (%6).")
          .arg(proseNumber(w.margin.value, 3), proseNumber(1.0 - roundedTo(w.margin.value, 3), 3), rpm,
               rpmProse(w.valveFloatRpm), rpmProse(w.firstContactLost.engineRpm),
               contactText(w.firstContactLost.contact));
  const QString powerQuestion =
      QString(
          "3. At setting %1 and %2 rpm the camshaft's torque averages %3 N m over a revolution. What "
          "power does the valve train of this one valve take from the engine?")
          .arg(setting, rpm, proseNumber(w.torque.meanNm, 3));
  // Cam angular speed and power are both read from the example; the page only prints them, so its
  // sentence stays consistent with how the model computed them.
  const QString powerAnswer =
      QString(
          "3. The camshaft turns at half the engine speed: %1 rad/s. Power = torque × angular speed = %2 N m "
          "× %1 rad/s = %3 W. It is the rolling loss alone, at a steady speed; the springs' work cancels "
          "over a revolution.")
          .arg(proseNumber(w.camRadiansPerSecond, 1), proseNumber(w.torque.meanNm, 3),
               proseNumber(w.torque.powerW, 1));

  // Questions and answers are listed in the same order, so each numbered answer sits opposite its
  // question.
  ProsePage page;
  page.title = exercisesPageTitle();
  page.foot = exampleFoot(w);
  page.subtitle = "three questions on the model's numbers; the answers, computed by the model, on the right";
  page.left = {{"Questions", {timing.question, floatQuestion, powerQuestion}}};
  page.right = {{"Answers", {timing.answer, floatAnswer, powerAnswer}}};
  return page;
}

}  // namespace velmirun::tool
