#include "ground/geometry.h"
#include "side/notes.h"
