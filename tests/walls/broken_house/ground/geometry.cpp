// A ground floor that reaches up, climbs out of its folder and uses Qt.
#include "ground/geometry.h"
#include "upper/screen.h"
#include "../upper/screen.h"
#include <QString>
#include <cmath>
