#pragma once

// What the model takes for granted, and the words the handout uses, in the model's numbers.

#include "handout/prose_page.h"
#include "model/units.h"

namespace velmirun::tool {

QString assumptionsPageTitle();
ProsePage assumptionsPage(const mechanism::PhysicalScale& scale);

}  // namespace velmirun::tool
