// The numerical library of the suite.
//
// Arrays are addressed by the indices of the caller, unless a routine says otherwise. A cell takes
// part when its mask value is exactly 1. Everything runs in one thread.
#pragma once

#include "base/Functions/Advection.h"
#include "base/Functions/Bathymetry.h"
#include "base/Functions/BiologicalRates.h"
#include "base/Functions/CellInterpolation.h"
#include "base/Functions/Diffusion.h"
#include "base/Functions/ElementaryMath.h"
#include "base/Functions/FaceWeights.h"
#include "base/Functions/FillCopy.h"
#include "base/Functions/IterativeSolvers.h"
#include "base/Functions/KeywordReaders.h"
#include "base/Functions/Oxygen.h"
#include "base/Functions/PlaneCoordinates.h"
#include "base/Functions/PotentialEnergy.h"
#include "base/Functions/ProfileInterpolation.h"
#include "base/Functions/Projections.h"
#include "base/Functions/RadiationBoundary.h"
#include "base/Functions/SeaWater.h"
#include "base/Functions/Sediment.h"
#include "base/Functions/SurfaceFluxes.h"
#include "base/Functions/TimeInterpolation.h"
#include "base/Functions/Tridiagonal.h"
