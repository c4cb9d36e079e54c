// Time values on the Gregorian calendar, and the clock of a run.
#pragma once

#include "base/ModuleGlobalData.h"
#include "base/Time/Calendar.h"
#include "base/Time/RunClock.h"
