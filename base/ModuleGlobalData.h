// Global data and run control: what every program of the suite starts from.
#pragma once

#include "base/GlobalData/Logs.h"
#include "base/GlobalData/Properties.h"
#include "base/GlobalData/Registry.h"
#include "base/GlobalData/Run.h"
#include "base/GlobalData/Types.h"
