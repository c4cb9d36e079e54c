/*
 * Moves a property along grid lines by the flux through each face. AdvectedLine finds the faces
 * between computed cells and has ComputeAdvectionFace weigh the four cells around each one.
 * ComputeAdvection1D turns the weights into terms of a tridiagonal system, ComputeAdvection1D_V2
 * into shares of the flux, and ComputeAdvection3D runs the former over all lines of a window.
 * Weights come from Values while results are added to Ti, so these two must not share storage: a
 * later face would read cells that an earlier one has changed.
 */
#include "base/Functions/Advection.h"

#include <numeric>

#include "base/Functions/TransportLines.h"
#include "platform/Stop.h"

namespace korva {
namespace {

/// Everything that decides the weights of a line's faces. The lines are numbered from 1.
struct AdvectedLine {
  float DT;
  View<const float, 1> Sizes, Values;
  View<const double, 1> Fluxes, Volumes;
  View<const int, 1> Map;
  int Method, Limiter;
  float MaxVolumeRatio;
  bool UpwindIfMissing;

  /// The stencil of face `n`. Cells that are not computed get no weight, but may lie outside the
  /// line or hold anything at all, so they are not read.
  FaceStencil StencilOf(View<const float, 1> line, int n) const {
    // Cells n-1 and n are read directly, because only faces between two computed cells are
    // visited. The outer two need the test: face 2 of a line has cell 0 as its first, which lies
    // outside.
    const auto outer = [&](int cell) { return transport::IsComputed(Map, cell) ? line(cell) : 0; };
    return {outer(n - 2), line(n - 1), line(n), outer(n + 1)};
  }

  /// Calls `visit(n, weights, values)` for every face between two computed cells.
  template <class Visit>
  void ForEachFace(int first, int last, Visit visit) const {
    transport::ForEachFace(first, last, Map, [&](int n) {
      // A positive flux runs from cell n-1 to n, so the cell behind the upstream one is n-2.
      // Otherwise cell n is upstream and n+1 lies behind it.
      const bool farUpstreamMissing = !transport::IsComputed(Map, Fluxes(n) > 0 ? n - 2 : n + 1);
      const FaceStencil values = StencilOf(Values, n);
      FaceStencil weights;
      ComputeAdvectionFace(values, {Volumes(n - 1), Volumes(n)}, StencilOf(Sizes, n), DT, Fluxes(n),
                           MaxVolumeRatio, Method, Limiter, farUpstreamMissing, UpwindIfMissing,
                           weights);
      visit(n, weights, values);
    });
  }
};

}  // namespace

void ComputeAdvection1D(int FirstFace, int LastFace, float DT, View<const float, 1> Sizes,
                        View<const float, 1> Values, View<const double, 1> Fluxes,
                        View<const double, 1> Volumes, View<const int, 1> Map, View<float, 1> Ti,
                        View<double, 1> E, View<float, 1> D, View<float, 1> F, int Method,
                        int Limiter, float Theta, float MaxVolumeRatio, bool UpwindIfMissing) {
  // Must come before the line is built, which copies the views with their numbering. The views are
  // parameters by value, so the caller's keep their own bounds.
  transport::NumberFrom(1, Sizes, Values, Fluxes, Volumes, Map, Ti, E, D, F);
  const AdvectedLine line{DT,  Sizes,  Values,  Fluxes,         Volumes,
                          Map, Method, Limiter, MaxVolumeRatio, UpwindIfMissing};
  line.ForEachFace(FirstFace, LastFace, [&](int n, FaceStencil weights, FaceStencil values) {
    // Each row holds only a cell and its two neighbours. A weight on cell n-2 would not fit in row
    // n, nor one on cell n+1 in row n-1, so neither can act on the new values.
    if (Theta > 0 && (weights[0] != 0 || weights[3] != 0))
      Stop("ModuleFunctions - ComputeAdvection1D - ERR01");
    const float leaving = Courant(Fluxes(n), Volumes(n - 1), DT);
    const float entering = Courant(Fluxes(n), Volumes(n), DT);

    const float faceValue = std::inner_product(weights.begin(), weights.end(), values.begin(), 0.f);
    // With leaving 0.2, entering 0.1, Theta 0.5 and upwind weights 0 1 0 0 on a value of 10,
    // Ti(n-1) loses 1 and Ti(n) gains 0.5. Below, E(n-1) gains 0.1 and D(n) loses 0.05.
    Ti(n - 1) -= (1 - Theta) * leaving * faceValue;
    Ti(n) += (1 - Theta) * entering * faceValue;

    // The implicit part moves to the left side of the equations, hence signs opposite to those for
    // Ti. Everything is accumulated, as a cell gets terms from both of its faces.
    E(n - 1) += Theta * weights[1] * leaving;
    F(n - 1) += Theta * weights[2] * leaving;
    D(n) -= Theta * weights[1] * entering;
    E(n) -= Theta * weights[2] * entering;
  });
}

void ComputeAdvection1D_V2(int FirstFace, int LastFace, float DT, View<const float, 1> Sizes,
                           View<const float, 1> Values, View<const double, 1> Fluxes,
                           View<const double, 1> Volumes, View<const int, 1> Map,
                           View<float, 1> Share1, View<float, 1> Share2, View<float, 1> Share3,
                           View<float, 1> Share4, int Method, int Limiter, float MaxVolumeRatio,
                           bool UpwindIfMissing) {
  transport::NumberFrom(1, Sizes, Values, Fluxes, Volumes, Map, Share1, Share2, Share3, Share4);
  const AdvectedLine line{DT,  Sizes,  Values,  Fluxes,         Volumes,
                          Map, Method, Limiter, MaxVolumeRatio, UpwindIfMissing};
  const View<float, 1> shares[] = {Share1, Share2, Share3, Share4};
  line.ForEachFace(FirstFace, LastFace, [&](int n, FaceStencil weights, FaceStencil) {
    // Shares are assigned, not accumulated, and are parts of the flux itself: DT enters only
    // through the weights.
    for (int cell = 0; cell < 4; ++cell)
      shares[cell](n) = static_cast<float>(Fluxes(n) * weights[cell]);
  });
}

void ComputeAdvection3D(int ILB, int IUB, int JLB, int JUB, int KLB, int KUB,
                        View<const float, 2> SizesJ, View<const float, 2> SizesI,
                        View<const float, 3> SizesK, View<const int, 3> MapJ,
                        View<const int, 3> MapI, View<const int, 3> MapK,
                        View<const double, 3> FluxesJ, View<const double, 3> FluxesI,
                        View<const double, 3> FluxesK, float DT, View<const float, 3> Values,
                        View<const double, 3> Volumes, View<float, 3> Ti, View<double, 3> E,
                        View<float, 3> D, View<float, 3> F, float ThetaJ, float ThetaI,
                        float ThetaK, bool AlongJ, bool AlongI, bool AlongK, int HorizontalMethod,
                        int VerticalMethod, int HorizontalLimiter, int VerticalLimiter,
                        float MaxVolumeRatio, bool HorizontalUpwindIfMissing,
                        bool VerticalUpwindIfMissing) {
  // The pack must match the parameters of ComputeAdvection1D from FirstFace to F in number and
  // order. Axes other than K share the horizontal settings.
  const auto advect = [&](int axis, float theta, auto... line) {
    if (axis == AxisK)
      ComputeAdvection1D(line..., VerticalMethod, VerticalLimiter, theta, MaxVolumeRatio,
                         VerticalUpwindIfMissing);
    else
      ComputeAdvection1D(line..., HorizontalMethod, HorizontalLimiter, theta, MaxVolumeRatio,
                         HorizontalUpwindIfMissing);
  };
  transport::ForEachLine({{ILB, IUB, JLB, JUB, KLB, KUB}, DT, Values, Volumes, Ti, E, D, F},
                         {AlongJ, SizesJ, MapJ, FluxesJ, ThetaJ},
                         {AlongI, SizesI, MapI, FluxesI, ThetaI},
                         {AlongK, SizesK, MapK, FluxesK, ThetaK}, advect);
}

}  // namespace korva
