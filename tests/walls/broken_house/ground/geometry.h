#pragma once
#include "sums.h"
