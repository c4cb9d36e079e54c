#pragma once

#include <numeric>

#include "base/ModuleHDF5.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PlainHDF5.h"

namespace korva::test {

/// A run with one file object, `id`. Every test also shows that nothing is left open.
class WithHDF5File : public InRun {
 protected:
  static constexpr const char* name = "file.hdf5";

  ~WithHDF5File() override {
    KillHDF5(id);
    EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0);
    // The library does not count dataspaces and property lists, but numbers them consecutively.
    const std::array<Handle, 2> last = NewIdentifiers();
    for (std::size_t kind = 0; kind < last.size(); ++kind)
      for (hid_t between = first_[kind] + 1; between < last[kind]; ++between)
        EXPECT_LE(H5Iis_valid(between), 0) << "an identifier of kind " << kind << " is left open";
  }

  void Open(int access, const HDF5Limits& limits = {}) {
    ConstructHDF5(id, name, access);
    HDF5SetLimits(id, limits);
  }

  /// Kills the object and opens its file for a look.
  PlainFile Closed() {
    KillHDF5(id);
    return PlainFile::Open(name);
  }

  /// An array whose elements count from 0.
  template <class T, int Rank>
  static Array<T, Rank> Numbered(const Box<Rank>& box) {
    auto array = Array<T, Rank>::Over(box);
    std::iota(array.begin(), array.end(), T{0});
    return array;
  }

  int id = 0, status = -1;

 private:
  static std::array<Handle, 2> NewIdentifiers() {
    return {Handle{H5Screate(H5S_SCALAR)}, Handle{H5Pcreate(H5P_DATASET_CREATE)}};
  }

  // The access properties for links are made once and kept for the whole process.
  const std::array<Handle, 2> first_ = (GuardedLinks(), NewIdentifiers());
};

}  // namespace korva::test
