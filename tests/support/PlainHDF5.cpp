/*
 * Builds HDF5 files and reads them back by direct library calls, and can spoil a dataset or shape
 * how the next library failure looks. The static makers of PlainFile open a file under its
 * absolute name, and its inspecting methods open the dataset or attribute afresh from its path at
 * each call. Their checks are non-fatal expectations, so a helper still returns something after a
 * failed one. The one shared state is the pending failure, which FailNextCallAs sets and the error
 * callback uses up.
 */
#include "tests/support/PlainHDF5.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <numeric>
#include <utility>

#include "base/HDF5/Versions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

std::string Absolute(const std::string& name) { return std::filesystem::absolute(name).string(); }

/// Access in the oldest format that holds what is written; the 2.x series begins later by default.
Handle Oldest() {
  Handle access{H5Pcreate(H5P_FILE_ACCESS)};
  H5Pset_libver_bounds(access, H5F_LIBVER_EARLIEST, H5F_LIBVER_LATEST);
  return access;
}

// Empty extents give rank 0, which the library makes a scalar; the null maximum fixes the size.
Handle Space(const Extents& extents) {
  return Handle{H5Screate_simple(static_cast<int>(extents.size()), extents.data(), nullptr)};
}

WantOfMemory nextFailure;

/// Called by the library after each call that fails, while it is set to print errors.
herr_t MakeFailureAWantOfMemory(hid_t, void*) {
  // Taking the request also resets it, so only the first failure is altered. Later ones still come
  // here, where both flags are false, and are not printed.
  const WantOfMemory want = std::exchange(nextFailure, {});
  if (want.RecordsNothing) H5Eclear2(H5E_DEFAULT);
  // The limit stays for the rest of the process, so a test that needs its memory afterwards should
  // run this part through RunApart.
  if (want.LeavesNoRoom) LimitMemoryBeyondMapped(256 << 10);
  return 0;
}

}  // namespace

void SpoilDataspace(const std::string& fileName, const std::string& path) {
  // The temporary PlainFile is gone at the end of this statement, before the bytes are read and
  // rewritten.
  const haddr_t address = hdf5::AddressOf(PlainFile::Open(fileName), path.c_str());
  std::string bytes = ReadFile(fileName);
  // In the old format the object header takes 16 bytes and the message header 8, hence 24. The
  // newest format lays its headers out otherwise.
  bytes.at(address + 24) = 9;  // behind the headers of the object and of its first message
  WriteFile(fileName, bytes);
}

void FailNextCallAs(const WantOfMemory& want) {
  nextFailure = want;
  H5Eset_auto2(H5E_DEFAULT, MakeFailureAWantOfMemory, nullptr);
}

Handle MakingParents() {
  Handle links{H5Pcreate(H5P_LINK_CREATE)};
  H5Pset_create_intermediate_group(links, 1);
  return links;
}

Values Counting(double first, std::size_t count) {
  Values values(count);
  std::iota(values.begin(), values.end(), first);
  return values;
}

PlainFile PlainFile::Create(const std::string& name) {
  return PlainFile{H5Fcreate(Absolute(name).c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, Oldest())};
}

PlainFile PlainFile::CreateNewest(const std::string& name) {
  const Handle access{H5Pcreate(H5P_FILE_ACCESS)};
  H5Pset_libver_bounds(access, H5F_LIBVER_LATEST, H5F_LIBVER_LATEST);
  return PlainFile{H5Fcreate(Absolute(name).c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access)};
}

PlainFile PlainFile::Open(const std::string& name, unsigned access) {
  return PlainFile{H5Fopen(Absolute(name).c_str(), access, Oldest())};
}

Handle PlainFile::Put(const std::string& path, const Extents& extents, const Values& values,
                      hid_t type, hid_t creation) const {
  Handle dataset{H5Dcreate2(file_, path.c_str(), type, Space(extents), MakingParents(), creation,
                            H5P_DEFAULT)};
  EXPECT_TRUE(dataset) << path;
  // The values lie in memory as one row, the last extent running fastest, and must fill the
  // dataset: 60 of them for {3, 4, 5}. The library converts them to the stored type.
  if (!values.empty())
    H5Dwrite(dataset, H5T_NATIVE_DOUBLE, Space({values.size()}), H5S_ALL, H5P_DEFAULT,
             values.data());
  return dataset;
}

void PlainFile::PutGroup(const std::string& path) const {
  EXPECT_TRUE(Handle{H5Gcreate2(file_, path.c_str(), MakingParents(), H5P_DEFAULT, H5P_DEFAULT)});
}

void PlainFile::Remove(const std::string& path) const {
  EXPECT_GE(H5Ldelete(file_, path.c_str(), H5P_DEFAULT), 0) << path;
}

Names PlainFile::Members(const std::string& group) const {
  Names names;
  const auto append = [](hid_t, const char* name, const hdf5::LinkInfo*, void* list) -> herr_t {
    static_cast<Names*>(list)->push_back(name);
    return 0;
  };
  hdf5::VisitLinksByName(file_, group.c_str(), append, &names, H5P_DEFAULT);
  return names;
}

Extents PlainFile::ExtentsOf(const std::string& path) const {
  hsize_t extents[H5S_MAX_RANK];
  const int rank = H5Sget_simple_extent_dims(Handle{H5Dget_space(Dataset(path))}, extents, nullptr);
  // A failed call gives a negative rank, which becomes an empty list, as a scalar does.
  return Extents(extents, extents + std::max(rank, 0));
}

Values PlainFile::ValuesOf(const std::string& path) const {
  const Extents extents = ExtentsOf(path);
  // The product starts at 1, so a scalar is read as one value; an extent of 0 gives none.
  Values values(std::reduce(extents.begin(), extents.end(), hsize_t{1}, std::multiplies{}));
  EXPECT_GE(H5Dread(Dataset(path), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()),
            0)
      << path;
  return values;
}

bool PlainFile::HasType(const std::string& path, hid_t type) const {
  // A negative answer means failure and counts as a mismatch. Byte order is part of the
  // comparison.
  return H5Tequal(Handle{H5Dget_type(Dataset(path))}, type) > 0;
}

Values PlainFile::RangeOf(const std::string& path) const {
  Values range;
  for (const char* name : {"Minimum", "Maximum"}) {
    const Handle attribute = ScalarAttribute(path, name);
    EXPECT_GT(H5Tequal(Handle{H5Aget_type(attribute)}, H5T_NATIVE_FLOAT), 0) << path;
    H5Aread(attribute, H5T_NATIVE_DOUBLE, &range.emplace_back());
  }
  return range;
}

std::string PlainFile::UnitsOf(const std::string& path) const {
  const Handle attribute = ScalarAttribute(path, "Units");
  const Handle type{H5Aget_type(attribute)};
  EXPECT_EQ(H5Tget_strpad(type), H5T_STR_SPACEPAD) << path;
  // The text keeps its padding: "m" stored in 8 bytes comes back with seven spaces behind it.
  std::string units(H5Tget_size(type), '?');
  H5Aread(attribute, type, units.data());
  return units;
}

Handle PlainFile::Dataset(const std::string& path) const {
  return Handle{H5Dopen2(file_, path.c_str(), H5P_DEFAULT)};
}

Handle PlainFile::ScalarAttribute(const std::string& path, const char* name) const {
  Handle attribute{H5Aopen_by_name(file_, path.c_str(), name, H5P_DEFAULT, H5P_DEFAULT)};
  EXPECT_EQ(H5Sget_simple_extent_type(Handle{H5Aget_space(attribute)}), H5S_SCALAR) << path;
  return attribute;
}

void PutUnits(hid_t object, hid_t type, const void* value, const Extents& extents) {
  const Handle units{H5Acreate2(object, "Units", type, Space(extents), H5P_DEFAULT, H5P_DEFAULT)};
  EXPECT_GE(H5Awrite(units, type, value), 0);
}

void PutUnits(hid_t object, const std::string& text) {
  // One byte more than the text holds its terminating null: 5 for "degC". Such a string is not
  // space-padded, so UnitsOf would reject it.
  PutUnits(object, StringType(text.size() + 1), text.c_str());
}

Handle StringType(std::size_t size, H5T_cset_t characterSet) {
  // A copy, since the library's predefined type cannot be changed.
  Handle type{H5Tcopy(H5T_C_S1)};
  H5Tset_size(type, size);
  H5Tset_cset(type, characterSet);
  return type;
}

Handle Chunked(const Extents& chunk) {
  Handle creation{H5Pcreate(H5P_DATASET_CREATE)};
  H5Pset_chunk(creation, static_cast<int>(chunk.size()), chunk.data());
  return creation;
}

Viewer::Viewer(const std::string& name) : file_(open(name.c_str(), O_RDONLY)) {
  EXPECT_EQ(flock(file_, LOCK_SH), 0) << name;
}

// Closing releases the lock, unless a child forked meanwhile still has the descriptor open.
Viewer::~Viewer() { close(file_); }

}  // namespace korva::test
