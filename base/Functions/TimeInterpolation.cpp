/*
 * Blends values linearly in time, for a single number or for the cells of a 2D or 3D window. The
 * public functions build a `Blend`, which turns the three instants into two weights and stops the
 * run if the outer two coincide. The matrix versions then apply these weights to the window
 * through `BlendFields`.
 */
#include "base/Functions/TimeInterpolation.h"

#include <string_view>

#include "base/Functions/WindowLoop.h"
#include "platform/Stop.h"

namespace korva {
namespace {

/// Gives the value at one instant from the values at two others.
class Blend {
 public:
  Blend(const TimeInstant& now, const TimeInstant& first, const TimeInstant& second,
        std::string_view stopText)
      : sinceFirst_(static_cast<float>(TimeLess(now, first))),
        untilSecond_(static_cast<float>(TimeLess(second, now))) {
    if (first == second) Stop(stopText);
  }

  // The nearer instant weighs more: 2 hours after the first and 6 before the second gives (6 first
  // + 2 second) / 8. Beyond the second, `untilSecond_` is negative and the same formula
  // extrapolates. The two instants may come in either order, since swapping them flips both signs
  // in the quotient.
  float operator()(float first, float second) const {
    return (untilSecond_ * first + sinceFirst_ * second) / (sinceFirst_ + untilSecond_);
  }

 private:
  float sinceFirst_, untilSecond_;
};

// The weights are worked out once, before the loop. A cell of `out` depends on the same cell of
// the two inputs alone.
template <class Window, int Rank>
void BlendFields(Blend blend, Window window, View<const float, Rank> first,
                 View<const float, Rank> second, View<float, Rank> out,
                 const std::optional<View<const int, Rank>>& mask) {
  ForEachCell(window, mask,
              [&](auto... cell) { out(cell...) = blend(first(cell...), second(cell...)); });
}

}  // namespace

void InterpolateValueInTime(const TimeInstant& ActualTime, const TimeInstant& Time1, float Value1,
                            const TimeInstant& Time2, float Value2, float& Value) {
  const Blend blend(ActualTime, Time1, Time2, "InterpolateValueInTime - ModuleFunctions - ERR01");
  Value = blend(Value1, Value2);
}

void InterpolateMatrix2DInTime(const TimeInstant& ActualTime, IndexWindow2D Window,
                               const TimeInstant& Time1, View<const float, 2> Matrix1,
                               const TimeInstant& Time2, View<const float, 2> Matrix2,
                               View<float, 2> MatrixOut,
                               std::optional<View<const int, 2>> MapMatrix) {
  // The braces build the `Blend` first, so equal instants stop the run even if the window or mask
  // selects no cell.
  BlendFields({ActualTime, Time1, Time2, "InterpolateMatrix2DInTime - ModuleFunctions - ERR01"},
              Window, Matrix1, Matrix2, MatrixOut, MapMatrix);
}

void InterpolateMatrix3DInTime(const TimeInstant& ActualTime, IndexWindow Window,
                               const TimeInstant& Time1, View<const float, 3> Matrix1,
                               const TimeInstant& Time2, View<const float, 3> Matrix2,
                               View<float, 3> MatrixOut,
                               std::optional<View<const int, 3>> MapMatrix) {
  BlendFields({ActualTime, Time1, Time2, "InterpolateMatrix3DInTime - ModuleFunctions - ERR01"},
              Window, Matrix1, Matrix2, MatrixOut, MapMatrix);
}

}  // namespace korva
