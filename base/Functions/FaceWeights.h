// How an advected property is interpolated to the face between two cells of a line.
//
// Face n lies between cells n-1 and n, and its flux (volume per time) is positive from n-1 to n. A
// flux of 0 counts as running from n to n-1. The value at the face is a weighted sum over the
// stencil, the cells n-2, n-1, n and n+1.
#pragma once

#include <array>

namespace korva {

/// One number for each cell of a face's stencil, from n-2 to n+1.
using FaceStencil = std::array<float, 4>;

// Methods of interpolation.
inline constexpr int SchemeUpwind = 1;
inline constexpr int SchemeQuick = 2;     ///< With the weights of a uniform grid.
inline constexpr int SchemeQuickest = 3;  ///< Likewise.
inline constexpr int SchemeTVD = 4;       ///< Upwind plus a limited share of the downstream cell.
inline constexpr int SchemeCentral = 5;   ///< Linear between the two cells of the face.
inline constexpr int SchemeCentralAlias = 6;

// Limiters of `SchemeTVD`. They make no new extremes on a uniform grid only.
inline constexpr int LimiterMinmod = 1;
inline constexpr int LimiterVanLeer = 2;
inline constexpr int LimiterMonotonizedCentral = 3;
inline constexpr int LimiterSuperbee = 4;
inline constexpr int LimiterUniversal = 5;  ///< Around the QUICKEST curve (Leonard 1991).

/// The share of `Volume` that `Flux` carries in the time `DT`, with the sign of the flux.
float Courant(double Flux, double Volume, float DT);

/// The weights of upwind, QUICK and QUICKEST (Leonard 1979). Without flux all three give cell n
/// alone. The sign of `CourantNumber` does not matter.
void FaceConcUpFirstOrder(FaceStencil& Weights, double Flux);
void FaceConcUpSecondOrder(FaceStencil& Weights, double Flux);
void FaceConcUpThirdOrder(FaceStencil& Weights, double Flux, float CourantNumber);

/// The weights of one face under `Method`; they sum to 1. `Volumes` are those of cells n-1 and n,
/// `Sizes` the cells' lengths along the line, all positive.
///
/// QUICK and QUICKEST give way to upwind where one of the two volumes is more than `MaxVolumeRatio`
/// times the other. Where the second cell upstream is missing, `UpwindIfMissing` selects upwind
/// whatever the method; without it only upwind and central are possible, and any other method stops
/// the run. So does an unknown method or limiter, once it is needed.
void ComputeAdvectionFace(const FaceStencil& Values, const std::array<double, 2>& Volumes,
                          const FaceStencil& Sizes, float DT, double Flux, float MaxVolumeRatio,
                          int Method, int Limiter, bool FarUpstreamMissing, bool UpwindIfMissing,
                          FaceStencil& Weights);

}  // namespace korva
