// What differs between the series of the HDF5 library that the module is built with, in one place:
// the 1.10 series lacks the current forms of these calls. For the module, and for callers that ask
// the library directly.
#pragma once

#include <hdf5.h>

#include <cstdint>
#include <string>

namespace korva::hdf5 {

#if H5_VERSION_GE(1, 12, 0)

using LinkInfo = H5L_info2_t;
using LinkVisit = H5L_iterate2_t;
using ObjectInfo = H5O_info2_t;
inline constexpr auto& IterateLinks = H5Literate2;
inline constexpr auto& IterateLinksByName = H5Literate_by_name2;
inline constexpr auto& LinkInfoByName = H5Lget_info2;
inline constexpr auto& ObjectInfoByName = H5Oget_info_by_name3;
/// What the file format tells of an object's header.
using HeaderInfo = H5O_native_info_t;
inline constexpr unsigned HeaderField = H5O_NATIVE_INFO_HDR;
inline constexpr auto& HeaderInfoOf = H5Oget_native_info;
inline constexpr auto& HeaderInfoByName = H5Oget_native_info_by_name;

/// Where the header of an object begins in its file; `HADDR_UNDEF` when that cannot be told.
inline haddr_t AddressOf(hid_t Location, const ObjectInfo& Info) {
  haddr_t address = HADDR_UNDEF;
  return H5VLnative_token_to_addr(Location, Info.token, &address) < 0 ? HADDR_UNDEF : address;
}

#else

using LinkInfo = H5L_info_t;
using LinkVisit = H5L_iterate_t;
using ObjectInfo = H5O_info_t;
inline constexpr auto& IterateLinks = H5Literate;
inline constexpr auto& IterateLinksByName = H5Literate_by_name;
inline constexpr auto& LinkInfoByName = H5Lget_info;
inline constexpr auto& ObjectInfoByName = H5Oget_info_by_name2;
using HeaderInfo = H5O_info_t;
inline constexpr unsigned HeaderField = H5O_INFO_HDR;
inline constexpr auto& HeaderInfoOf = H5Oget_info2;
inline constexpr auto& HeaderInfoByName = H5Oget_info_by_name2;

inline haddr_t AddressOf(hid_t, const ObjectInfo& Info) { return Info.addr; }

#endif

/// The members of a group in ascending order of their names.
inline herr_t VisitLinks(hid_t Group, LinkVisit Visit, void* Data) {
  return IterateLinks(Group, H5_INDEX_NAME, H5_ITER_INC, nullptr, Visit, Data);
}

inline herr_t VisitLinksByName(hid_t Location, const char* Group, LinkVisit Visit, void* Data,
                               hid_t LinkAccess) {
  return IterateLinksByName(Location, Group, H5_INDEX_NAME, H5_ITER_INC, nullptr, Visit, Data,
                            LinkAccess);
}

inline herr_t GetLinkInfo(hid_t Location, const char* Name, LinkInfo* Info, hid_t LinkAccess) {
  return LinkInfoByName(Location, Name, Info, LinkAccess);
}

/// The type of the object, and the other basic facts.
inline herr_t GetObjectInfo(hid_t Location, const char* Name, ObjectInfo* Info, hid_t LinkAccess) {
  return ObjectInfoByName(Location, Name, Info, H5O_INFO_BASIC, LinkAccess);
}

/// The types of the messages that the header of the object holds, of the file format, one bit each;
/// negative when that cannot be read.
inline herr_t HeaderMessages(hid_t Object, std::uint64_t& Present) {
  HeaderInfo info;
  if (HeaderInfoOf(Object, &info, HeaderField) < 0) return -1;
  Present = info.hdr.mesg.present;
  return 0;
}

/// Whether the header of the object `Name` holds a message of the type `Message`, asked without
/// opening it; negative when that cannot be read.
inline htri_t HeaderHolds(hid_t Location, const char* Name, unsigned Message, hid_t LinkAccess) {
  HeaderInfo info;
  if (HeaderInfoByName(Location, Name, &info, HeaderField, LinkAccess) < 0) return -1;
  return (info.hdr.mesg.present >> Message) & 1;
}

/// Where the header of the object `Name` begins in its file; `HADDR_UNDEF` when that cannot be
/// told.
inline haddr_t AddressOf(hid_t Location, const char* Name) {
  ObjectInfo info;
  return GetObjectInfo(Location, Name, &info, H5P_DEFAULT) < 0 ? HADDR_UNDEF
                                                               : AddressOf(Location, info);
}

/// The version of the library that the program runs with, such as "1.14.5".
inline std::string VersionInUse() {
  unsigned major = 0, minor = 0, release = 0;
  H5get_libversion(&major, &minor, &release);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release);
}

/// Whether the library ends the process, by a failed assertion, at the first dataset of a file
/// whose folder it could not name when it opened it: the 2.x series does as Debian builds it, and
/// earlier ones then only seek that file's own linked files elsewhere.
inline constexpr bool LibraryNeedsTheFolderOfEveryFile = H5_VERSION_GE(2, 0, 0);

/// Marks a file driver's class with the layout that it is written for and with a number in the
/// range that the library leaves to programs' own drivers, where the series asks for them: the 1.10
/// series knows neither.
inline void MarkDriverClass(H5FD_class_t& Class) {
#ifdef H5FD_CLASS_VERSION
  Class.version = H5FD_CLASS_VERSION;
  Class.value = H5_VFD_RESERVED + 173;
#else
  static_cast<void>(Class);
#endif
}

}  // namespace korva::hdf5
