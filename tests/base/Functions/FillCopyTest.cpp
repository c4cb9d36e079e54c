/*
 * Checks the routines that fill or copy a window of a matrix, in two and three dimensions and for
 * three types of number. CheckFillAndCopy builds the expected array cell by cell and compares the
 * whole target with it, so a write outside the window is caught as well. The remaining tests cover
 * empty windows and the shares into which a loop is divided.
 */
#include <algorithm>
#include <optional>

#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

/// Checks a fill and a copy routine, with and without a mask. The three arrays have different
/// bounds.
template <class T, int Rank, class Window>
void CheckFillAndCopy(void (*fill)(View<T, Rank>, Window, T, std::optional<View<const int, Rank>>),
                      void (*copy)(View<T, Rank>, Window, View<const T, Rank>,
                                   std::optional<View<const int, Rank>>),
                      Window window, T value) {
  const auto cube = [](int lower, int upper) {
    return BoxOf<Rank>({lower, upper, lower, upper, lower, upper});
  };
  // The same cells as the window that the caller passes; the two must be changed together. They
  // lie inside all three cubes.
  const Box<Rank> inside = BoxOf<Rank>({-1, 2, 0, 1, 2, 3});
  auto target = Array<T, Rank>::Over(cube(-2, 4));
  auto source = Array<T, Rank>::Over(cube(-3, 3));
  auto mask = Array<int, Rank>::Over(cube(-1, 5));
  int count = 0;
  // Each cell gets its own value, so a copy that mixes up the bounds of the arrays takes a visibly
  // wrong one.
  for (T& cell : source) cell = value + ++count;
  // Runs through -1, 0, 1 and 2, of which 1 alone lets a cell be written.
  for (int& cell : mask) cell = ++count % 4 - 1;
  // These copies hold just the cells of the window, in the order in which ForEach visits them, so
  // a running number finds the matching cell.
  const auto sourceInside = Array<T, Rank>::CopyOf(source.Section(inside));
  const auto maskInside = Array<int, Rank>::CopyOf(mask.Section(inside));

  for (const bool copying : {false, true})
    for (const bool masked : {false, true}) {
      constexpr T untouched = -7;
      auto expected = Array<T, Rank>::Over(target.Shape());
      expected.Fill(untouched);
      int n = 0;
      expected.Section(inside).ForEach([&](T& cell) {
        if (!masked || maskInside.Data()[n] == 1) cell = copying ? sourceInside.Data()[n] : value;
        // Counts the skipped cells too, or the later ones would be matched with the wrong mask and
        // source.
        ++n;
      });

      // Wipes out the round before, which wrote to the same array.
      target.Fill(untouched);
      std::optional<View<const int, Rank>> map;
      // Left empty, the optional means that there is no mask.
      if (masked) map = mask;
      copying ? copy(target, window, source, map) : fill(target, window, value, map);
      EXPECT_TRUE(std::ranges::equal(target, expected))
          << Rank << "-D, " << value << (copying ? ", copy" : ", fill") << (masked ? ", mask" : "");
    }
}

TEST(FillCopy, WritesExactlyTheCellsOfTheWindowWhoseMaskIsOne) {
  const IndexWindow2D flat{-1, 2, 0, 1};
  const IndexWindow deep{-1, 2, 0, 1, 2, 3};
  // Neither 16777217 nor 0.1 survives a passage through single precision.
  CheckFillAndCopy(SetMatrixValues2D_I4_Constant, SetMatrixValues2D_I4_FromMatrix, flat, 16777217);
  CheckFillAndCopy(SetMatrixValues2D_R4_Constant, SetMatrixValues2D_R4_FromMatrix, flat, 2.5f);
  CheckFillAndCopy(SetMatrixValues2D_R8_Constant, SetMatrixValues2D_R8_FromMatrix, flat, 0.1);
  CheckFillAndCopy(SetMatrixValues3D_I4_Constant, SetMatrixValues3D_I4_FromMatrix, deep, 16777217);
  CheckFillAndCopy(SetMatrixValues3D_R4_Constant, SetMatrixValues3D_R4_FromMatrix, deep, 2.5f);
  CheckFillAndCopy(SetMatrixValues3D_R8_Constant, SetMatrixValues3D_R8_FromMatrix, deep, 0.1);
}

TEST(FillCopy, AnEmptyWindowChangesNothingWhereverItLies) {
  Array<int, 3> field({1, 2}, {1, 2}, {1, 2});
  // Each window has one range whose upper end is below its lower. The first lies outside the field
  // altogether, and the last has a difference of -5 rather than -1.
  const IndexWindow windows[] = {{9, 8, 1, 2, 1, 2}, {1, 2, 2, 1, 1, 2}, {1, 2, 1, 2, 0, -5}};
  for (const IndexWindow& window : windows) SetMatrixValues3D_I4_Constant(field, window, 1);
  // A new array holds zeros, so all 2 * 2 * 2 cells must still be zero.
  EXPECT_EQ(std::ranges::count(field, 0), 8);
}

TEST(FillCopy, SharesComeFromTheDifferenceOfTheBoundsAndAreAtLeastOne) {
  EXPECT_EQ(Chunk_K(1, 3), 1);
  // A third of the difference, rounded down: 8 / 3 gives 2, where the count of 9 would give 3.
  // Along j it is a tenth: 19 gives 1 and 20 gives 2.
  EXPECT_EQ(Chunk_K(1, 9), 2);
  EXPECT_EQ(Chunk_K(0, 30), 10);
  EXPECT_EQ(Chunk_J(1, 20), 1);
  EXPECT_EQ(Chunk_J(1, 21), 2);
  EXPECT_EQ(Chunk_J(50, 1), 1);
}

}  // namespace
}  // namespace korva::test
