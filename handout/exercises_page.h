#pragma once

// Three exercises on the valve train and, on the same page, their answers from the model.

#include "handout/prose_page.h"
#include "handout/worked_example.h"

namespace velmirun::tool {

QString exercisesPageTitle();
ProsePage exercisesPage(const WorkedExample& example);

}  // namespace velmirun::tool
