// Access to HDF5 files: typed arrays read and written through an index window.
//
// An operation acts only on an idle file object, and then reports `StatusOk`. Otherwise it does
// nothing and reports `StatusOff` (an `HDF5ID` of 0 or less) or `StatusReadLocked`. A positive
// `HDF5ID` that names no object stops the run, and so does every failure of the HDF5 library. What
// was written before a stop stays readable, and its file is closed, unless a write has failed.
//
// Extents are given in i, j, k order, the reverse of the library's. Trailing blanks of names do
// not count.
#pragma once

#include "base/HDF5/Attributes.h"
#include "base/HDF5/Datasets.h"
#include "base/HDF5/Files.h"
#include "base/HDF5/Handle.h"
#include "base/HDF5/Inquiries.h"
#include "base/HDF5/Links.h"
#include "base/HDF5/Versions.h"
#include "base/ModuleGlobalData.h"
