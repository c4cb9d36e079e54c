// Keyword data files: loading them, reading values and blocks, and writing keyword lines.
//
// An operation given an `EnterDataID` of 0 or less does nothing and reports `StatusOff`. A positive
// one that names no loaded file stops the run.
#pragma once

#include "base/EnterData/Blocks.h"
#include "base/EnterData/FileList.h"
#include "base/EnterData/KeywordFile.h"
#include "base/EnterData/LineWriters.h"
#include "base/EnterData/OutputTimes.h"
#include "base/EnterData/Readers.h"
#include "base/ModuleGlobalData.h"
#include "base/ModuleTime.h"
