// HDF5 files made and inspected by plain library calls, independently of the code under test.
#pragma once

#include <hdf5.h>

#include <string>
#include <vector>

#include "base/HDF5/Handle.h"

namespace korva::test {

/// In the library's order, slowest dimension first.
using Extents = std::vector<hsize_t>;
using Values = std::vector<double>;
using Names = std::vector<std::string>;

/// `count` values from `first`, one apart.
Values Counting(double first, std::size_t count);

/// Whether the library, seeking the file of an external link, goes on to its next place after one
/// that holds a file which it then cannot open, such as no HDF5 file: the 1.10 series does, and
/// from 1.14 on such a file ends the search.
inline constexpr bool SearchGoesPastAFileItCannotOpen = !H5_VERSION_GE(1, 14, 0);

/// Whether the library ends the process at the first dataset of a file that it opened under a
/// relative name while the working directory had 1,024 characters or more, so that it could not
/// name the file's folder: the 2.x series does.
inline constexpr bool LibraryEndsWhereItCannotNameAFolder = H5_VERSION_GE(2, 0, 0);

/// Opened under absolute names, as the module opens them: under a working directory of 1,024
/// characters or more, the library cannot otherwise name their folder, and the 2.x series then
/// ends the process at the first dataset.
class PlainFile {
 public:
  /// What these write is in the oldest format that holds it, as in results files of the suite.
  static PlainFile Create(const std::string& name);
  /// In the newest format, which keeps links in no order and marks a file that is being written.
  static PlainFile CreateNewest(const std::string& name);
  static PlainFile Open(const std::string& name, unsigned access = H5F_ACC_RDONLY);

  operator hid_t() const { return file_; }

  /// Makes a dataset, and the groups above it. Without values it stays unwritten.
  Handle Put(const std::string& path, const Extents& extents, const Values& values,
             hid_t type = H5T_NATIVE_FLOAT, hid_t creation = H5P_DEFAULT) const;
  void PutGroup(const std::string& path) const;
  void Remove(const std::string& path) const;

  Names Members(const std::string& group) const;
  Extents ExtentsOf(const std::string& path) const;
  Values ValuesOf(const std::string& path) const;
  bool HasType(const std::string& path, hid_t type) const;
  /// "Minimum" and "Maximum", which must be single-precision scalars.
  Values RangeOf(const std::string& path) const;
  /// "Units", which must be a space-padded scalar string.
  std::string UnitsOf(const std::string& path) const;

 private:
  explicit PlainFile(hid_t file) : file_(file) {}
  Handle Dataset(const std::string& path) const;
  Handle ScalarAttribute(const std::string& path, const char* name) const;

  Handle file_;
};

/// Gives `object` an attribute "Units" of this type, scalar unless it has extents.
void PutUnits(hid_t object, hid_t type, const void* value, const Extents& extents = {});
void PutUnits(hid_t object, const std::string& text);

/// Link creation properties that make the missing groups of a path.
Handle MakingParents();

Handle StringType(std::size_t size, H5T_cset_t characterSet = H5T_CSET_ASCII);
Handle Chunked(const Extents& chunk);

/// Gives the dataspace message of a dataset a version that does not exist, so that the dataset
/// cannot be opened, though its header can be read.
void SpoilDataspace(const std::string& fileName, const std::string& path);

/// How the next call of the library that fails is made to look like one that wanted memory.
struct WantOfMemory {
  /// It leaves no record of why on the error stack, as the library cannot record one without
  /// memory.
  bool RecordsNothing = false;
  /// It leaves this process no more than 256 KiB to map beyond what it has mapped then.
  bool LeavesNoRoom = false;
};

/// From now on, the first call of the library that fails fails so. A call inside H5E_BEGIN_TRY is
/// not seen, nor any after the library's printing of errors is set anew.
void FailNextCallAs(const WantOfMemory& want);

/// Holds the lock that another program would hold while it reads the file.
class Viewer {
 public:
  explicit Viewer(const std::string& name);
  Viewer(const Viewer&) = delete;
  ~Viewer();

 private:
  int file_;
};

}  // namespace korva::test
