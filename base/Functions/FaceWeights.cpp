#include "base/Functions/FaceWeights.h"

#include <algorithm>
#include <cmath>

#include "platform/Stop.h"

namespace korva {
namespace {

/// Stands in for a gradient or a Courant number too small to divide by.
constexpr double SmallestDivisor = 1.0E-16f;

/// Turns a stencil in line order into one in the order of the flow (far upstream, upstream,
/// downstream, far downstream), and back.
FaceStencil AlongFlow(const FaceStencil& stencil, double flux) {
  if (flux > 0) return stencil;
  return {stencil[3], stencil[2], stencil[1], stencil[0]};
}

FaceStencil UpwindWeights(double flux) { return AlongFlow({0, 1, 0, 0}, flux); }

/// Places weights that are given in the order of the flow; without flow, upwind.
FaceStencil UpstreamBiased(const FaceStencil& weights, double flux) {
  return flux == 0 ? UpwindWeights(flux) : AlongFlow(weights, flux);
}

/// The limiter function for the ratio `r` of the upstream to the downstream gradient. It may come
/// out negative. `courant` is a magnitude.
double LimiterFunction(int limiter, double r, double courant) {
  switch (limiter) {
    case LimiterMinmod:
      return std::min(r, 1.0);
    case LimiterVanLeer:
      return r < 0 ? 0 : 2 * r / (r + 1);
    case LimiterMonotonizedCentral:
      return std::min({2 * r, (1 + r) / 2, 2.0});
    case LimiterSuperbee:
      return std::max(std::min(2 * r, 1.0), std::min(r, 2.0));
    case LimiterUniversal: {
      const double bias = (1 - 2 * courant) / 6;
      const float quickest = static_cast<float>(bias + 0.5 + r * (0.5 - bias));
      return std::min(
          {2 * r / std::max(courant, SmallestDivisor), 2 / (1 - courant), double{quickest}});
    }
  }
  Stop("This TVD Limitation option is not valid to compute Advection1D");
}

/// The weight of the downstream cell under a limiter. The stencils are in the order of the flow.
double DownstreamShare(const FaceStencil& values, const FaceStencil& sizes, int limiter,
                       double courant) {
  const double upstream = (values[1] - values[0]) / (sizes[0] + sizes[1]);
  double downstream = (values[2] - values[1]) / (sizes[1] + sizes[2]);
  if (std::abs(downstream) < SmallestDivisor)
    downstream = downstream >= 0 ? SmallestDivisor : -SmallestDivisor;
  const double psi = std::max(LimiterFunction(limiter, upstream / downstream, courant), 0.0);
  return psi * 0.5 * (1 - courant);
}

bool VolumesDifferTooMuch(const std::array<double, 2>& volumes, float maxRatio) {
  const double ratio = volumes[0] / volumes[1];
  return (ratio < 1 ? 1 / ratio : ratio) > maxRatio;
}

}  // namespace

float Courant(double Flux, double Volume, float DT) {
  return static_cast<float>(DT * Flux / Volume);
}

void FaceConcUpFirstOrder(FaceStencil& Weights, double Flux) { Weights = UpwindWeights(Flux); }

void FaceConcUpSecondOrder(FaceStencil& Weights, double Flux) {
  Weights = UpstreamBiased({-0.125f, 0.75f, 0.375f, 0}, Flux);
}

void FaceConcUpThirdOrder(FaceStencil& Weights, double Flux, float CourantNumber) {
  const float a = (1 - std::abs(CourantNumber)) / 2;
  const float b = (1 - 2 * std::abs(CourantNumber)) / 6;
  Weights = UpstreamBiased({-a * (0.5f - b), 1 - 2 * a * b, a * (b + 0.5f), 0}, Flux);
}

void ComputeAdvectionFace(const FaceStencil& Values, const std::array<double, 2>& Volumes,
                          const FaceStencil& Sizes, float DT, double Flux, float MaxVolumeRatio,
                          int Method, int Limiter, bool FarUpstreamMissing, bool UpwindIfMissing,
                          FaceStencil& Weights) {
  const auto courant = [&] { return std::abs(Courant(Flux, Volumes[Flux > 0 ? 0 : 1], DT)); };

  if (Method == SchemeUpwind || (FarUpstreamMissing && UpwindIfMissing)) {
    FaceConcUpFirstOrder(Weights, Flux);
  } else if (Method == SchemeCentral || Method == SchemeCentralAlias) {
    const float span = Sizes[1] + Sizes[2];
    Weights = {0, Sizes[2] / span, Sizes[1] / span, 0};
  } else if (FarUpstreamMissing || Method < SchemeQuick || Method > SchemeTVD) {
    Stop("This method is not valid to compute Advection1D");
  } else if (Method == SchemeTVD) {
    const double share =
        DownstreamShare(AlongFlow(Values, Flux), AlongFlow(Sizes, Flux), Limiter, courant());
    Weights = AlongFlow({0, static_cast<float>(1 - share), static_cast<float>(share), 0}, Flux);
  } else if (VolumesDifferTooMuch(Volumes, MaxVolumeRatio)) {
    FaceConcUpFirstOrder(Weights, Flux);
  } else if (Method == SchemeQuick) {
    FaceConcUpSecondOrder(Weights, Flux);
  } else {
    FaceConcUpThirdOrder(Weights, Flux, courant());
  }
}

}  // namespace korva
