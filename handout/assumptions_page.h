#pragma once

// What the model takes for granted, and the words the handout uses, in the model's numbers.

#include "handout/prose_page.h"
#include "model/dynamics.h"
#include "model/units.h"

namespace velmirun::tool {

QString assumptionsPageTitle();
// The train's figures for the train made of `inputs`.
ProsePage assumptionsPage(const mechanism::PhysicalScale& scale, const mechanism::TrainInputs& inputs = {});

}  // namespace velmirun::tool
