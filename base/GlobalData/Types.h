// Codes, null values and records that all modules share.
#pragma once

#include <string_view>
#include <type_traits>

#include "platform/Array.h"

namespace korva {

// What an operation reports through its optional last argument, `STAT`.
inline constexpr int StatusOk = 0;
inline constexpr int StatusOff = 1;  ///< The identifier is 0 or less and names no object.
inline constexpr int StatusBadValue = 4;
inline constexpr int StatusBlockEndMissing = 5;
inline constexpr int StatusNotFound = 6;
inline constexpr int StatusReadLocked = 7;
inline constexpr int StatusIdle = 9;
inline constexpr int StatusBlockLocked = 10;
inline constexpr int StatusNotLocked = 11;
inline constexpr int StatusClientMismatch = 13;
inline constexpr int StatusCloseWarning = 14;
inline constexpr int StatusUnknown = -99;  ///< An outcome without a value of its own.

// Marks of a value that was not read or not set.
inline constexpr int NullInteger = -999999;
inline constexpr float NullReal = -9.9E15f;
inline constexpr std::string_view NullText = "************";

inline constexpr int FileNameLength = 256;  ///< Longest file name or group path.
inline constexpr int NameLength = 128;      ///< Longest name of a property, dataset or unit.

// Where a keyword is looked for.
inline constexpr int FromFile = 1;
inline constexpr int FromBlock = 2;
inline constexpr int FromBlockInBlock = 3;

/// Inclusive bounds of the part of an array that an operation touches.
struct IndexWindow {
  int ILB = NullInteger, IUB = NullInteger;
  int JLB = NullInteger, JUB = NullInteger;
  int KLB = NullInteger, KUB = NullInteger;
};

struct IndexWindow2D {
  int ILB = NullInteger, IUB = NullInteger;
  int JLB = NullInteger, JUB = NullInteger;
};

/// The first `Rank` pairs of bounds of a window.
template <int Rank>
Box<Rank> BoxOf(const IndexWindow& Window) {
  const Bounds all[] = {
      {Window.ILB, Window.IUB}, {Window.JLB, Window.JUB}, {Window.KLB, Window.KUB}};
  Box<Rank> box;
  std::copy_n(all, Rank, box.begin());
  return box;
}

/// Sets an optional out-argument, which is a null pointer when the caller does not want it.
template <class T>
void SetIfGiven(T* Argument, const std::type_identity_t<T>& Value) {
  if (Argument) *Argument = Value;
}

}  // namespace korva
