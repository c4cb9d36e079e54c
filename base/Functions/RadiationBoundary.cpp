#include "base/Functions/RadiationBoundary.h"

#include <cmath>
#include <cstdlib>

#include "base/ModuleGlobalData.h"
#include "platform/Stop.h"

namespace korva {
namespace {

// A quarter of a cell from the boundary cell, the cubic through it and the next three cells of a
// row has these weights.
constexpr float OwnWeight = 77.f / 128;
constexpr float RowWeights[] = {77.f / 128, -33.f / 128, 7.f / 128};

/// Cells counted from a boundary cell: `inward` steps into the interior, `along` the boundary.
struct BoundaryFrame {
  int I, J, K;
  int InwardI, InwardJ;
  int AlongI, AlongJ;

  int IndexI(int inward, int along) const { return I + inward * InwardI + along * AlongI; }
  int IndexJ(int inward, int along) const { return J + inward * InwardJ + along * AlongJ; }

  template <class T>
  T& At(View<T, 3> field, int inward, int along) const {
    return field(IndexI(inward, along), IndexJ(inward, along), K);
  }

  /// What the three cells in the given direction add to the value a quarter of a cell that way.
  float RowShare(View<const float, 3> field, int inward, int along) const {
    float sum = 0;
    for (int n = 1; n <= 3; ++n) sum += RowWeights[n - 1] * At(field, n * inward, n * along);
    return sum;
  }

  /// Whether the first interior row goes on for three cells on `side`, which is 1 or -1.
  bool HasSide(View<const int, 3> map, IndexWindow2D window, int side) const {
    const int i = IndexI(1, 3 * side), j = IndexJ(1, 3 * side);
    if (i < window.ILB || i > window.IUB || j < window.JLB || j > window.JUB) return false;
    return At(map, 1, side) != 0 && At(map, 1, 2 * side) != 0 && At(map, 1, 3 * side) != 0;
  }
};

struct PhaseSpeed {
  float Normal = 0, Tangential = 0;
};

/// The speed with which the field has just moved through the first interior cell.
PhaseSpeed EstimateSpeed(const BoundaryFrame& frame, View<const float, 3> newField,
                         View<const float, 3> oldField, bool hasPlusSide, bool hasMinusSide,
                         float maxSpeed) {
  const float old = frame.At(oldField, 1, 0);
  const float oldPlus = frame.At(oldField, 1, 1), oldMinus = frame.At(oldField, 1, -1);
  const float change = frame.At(newField, 1, 0) - old;
  const float normalSlope = frame.At(newField, 1, 0) - frame.At(newField, 2, 0);
  float tangentialSlope = 0;
  if ((oldPlus - oldMinus) * change <= 0) {
    if (hasPlusSide) tangentialSlope = oldPlus - old;
  } else if (hasMinusSide) {
    tangentialSlope = old - oldMinus;
  }

  const float squaredSlope = normalSlope * normalSlope + tangentialSlope * tangentialSlope;
  if (squaredSlope <= 0) return {};
  const auto speedAlong = [&](float slope) {
    const float speed = -(change * slope) / squaredSlope;
    return std::abs(speed) > maxSpeed ? std::copysign(maxSpeed, speed) : speed;
  };
  return {speedAlong(normalSlope), speedAlong(tangentialSlope)};
}

}  // namespace

void OrlanskiCelerity2D(View<float, 3> NewField, View<float, 3> OldField,
                        std::optional<View<const float, 3>> Reference, View<const int, 3> Map,
                        int ILB, int IUB, int JLB, int JUB, int di, int dj, int i, int j, int k,
                        bool InteriorIsBehind, float MaxSpeed, float DT,
                        const RadiationOptions& Options) {
  if (std::abs(di) + std::abs(dj) != 1) Stop("OrlanskiCelerity2D - ModuleFunctions - ERR01");
  const int inward = InteriorIsBehind ? -1 : 1;
  const BoundaryFrame frame{i, j, k, inward * di, inward * dj, dj, di};
  const bool hasPlusSide = frame.HasSide(Map, {ILB, IUB, JLB, JUB}, 1);
  const bool hasMinusSide = frame.HasSide(Map, {ILB, IUB, JLB, JUB}, -1);

  PhaseSpeed speed{Options.ImposedSpeed * Options.ImposedNormalFactor,
                   Options.ImposedSpeed * Options.ImposedTangentialFactor};
  if (!Options.UseImposedSpeed)
    speed = EstimateSpeed(frame, NewField, OldField, hasPlusSide, hasMinusSide, MaxSpeed);
  speed.Normal += Options.AddedNormalSpeed;

  const bool outgoing = speed.Normal > 0;
  const float old = OldField(i, j, k);
  const auto oldQuarterCellAway = [&](int in, int along) {
    return OwnWeight * old + frame.RowShare(OldField, in, along);
  };
  float carried = 0;
  if (outgoing) {
    speed.Normal *= 4;  // The differences span a quarter of a cell.
    carried = speed.Normal *
              (Options.Explicit ? oldQuarterCellAway(1, 0) : frame.RowShare(NewField, 1, 0));
    if (!Options.NormalOnly) {
      if (hasMinusSide && speed.Tangential >= 0)
        carried -= 4 * speed.Tangential * (old - oldQuarterCellAway(0, -1));
      else if (hasPlusSide && speed.Tangential < 0)
        carried -= 4 * speed.Tangential * (oldQuarterCellAway(0, 1) - old);
    }
  } else {
    speed = {};
  }

  const float reference = Reference ? (*Reference)(i, j, k) : 0;
  const float relaxation =
      DT / (outgoing ? Options.OutgoingRelaxationTime : Options.IncomingRelaxationTime);
  const float current = NewField(i, j, k);
  const float sum = reference * relaxation + current + carried;
  const float next = Options.Explicit ? sum - (relaxation + speed.Normal) * current
                                      : sum / (1 + relaxation + (1 - OwnWeight) * speed.Normal);
  OldField(i, j, k) = current;
  NewField(i, j, k) = next;
  SetIfGiven(Options.NormalSpeed, speed.Normal);
  SetIfGiven(Options.TangentialSpeed, speed.Tangential);
  SetIfGiven(Options.BoundaryValue, next);
}

}  // namespace korva
