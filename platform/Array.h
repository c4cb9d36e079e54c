// Arrays with chosen lower bounds, the first index varying fastest, and views of them.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/Stop.h"

namespace korva {

/// The inclusive range of one index; empty when `Upper` is below `Lower`.
struct Bounds {
  int Lower = 1;
  int Upper = 0;

  std::ptrdiff_t Extent() const {
    return std::max<std::ptrdiff_t>(std::ptrdiff_t{Upper} - Lower + 1, 0);
  }
  bool operator==(const Bounds&) const = default;
};

inline constexpr int AxisI = 0, AxisJ = 1, AxisK = 2;

/// The bounds of every axis, in i, j, k order.
template <int Rank>
using Box = std::array<Bounds, Rank>;

/// Elements that somebody else owns. Cheap to copy: pass it by value, and as `View<const T, Rank>`
/// where it is only read. Indices are checked in debug builds only.
template <class T, int Rank>
class View {
 public:
  View() = default;

  /// Contiguous elements starting at `data`.
  View(T* data, const Box<Rank>& box) : data_(data), box_(box) {
    std::ptrdiff_t stride = 1;
    for (int axis = 0; axis < Rank; ++axis) {
      stride_[axis] = stride;
      stride *= box[axis].Extent();
    }
  }

  template <class Mutable>
  requires std::same_as<T, const Mutable> View(const View<Mutable, Rank>& other)
      : data_(other.data_), box_(other.box_), stride_(other.stride_) {}

  template <std::integral... Index>
  T& operator()(Index... index) const {
    static_assert(sizeof...(Index) == Rank);
    std::ptrdiff_t offset = 0;
    int axis = 0;
    ((offset += Offset(axis++, index)), ...);
    return data_[offset];
  }

  const Box<Rank>& Shape() const { return box_; }
  int Lower(int axis) const { return box_[axis].Lower; }
  int Upper(int axis) const { return box_[axis].Upper; }
  std::ptrdiff_t Extent(int axis) const { return box_[axis].Extent(); }
  std::ptrdiff_t Stride(int axis) const { return stride_[axis]; }
  /// The element at the lower bounds.
  T* Data() const { return data_; }

  std::ptrdiff_t Size() const {
    std::ptrdiff_t size = 1;
    for (const Bounds& bounds : box_) size *= bounds.Extent();
    return size;
  }

  /// Whether the elements follow one another in memory without gaps.
  bool IsContiguous() const {
    std::ptrdiff_t stride = 1;
    for (int axis = 0; axis < Rank; ++axis) {
      if (Extent(axis) > 1 && stride_[axis] != stride) return false;
      stride *= Extent(axis);
    }
    return true;
  }

  bool Contains(const Box<Rank>& box) const {
    for (int axis = 0; axis < Rank; ++axis)
      if (box[axis].Lower < Lower(axis) || box[axis].Upper > Upper(axis)) return false;
    return true;
  }

  /// The elements inside `box`, under the indices they have here.
  View Section(const Box<Rank>& box) const {
    assert(Contains(box));
    View section = *this;
    section.box_ = box;
    if (section.Size() == 0) return section;
    for (int axis = 0; axis < Rank; ++axis) section.data_ += Offset(axis, box[axis].Lower);
    return section;
  }

  /// The same elements, numbered from `lower` along every axis.
  View Renumbered(int lower) const {
    View renumbered = *this;
    for (Bounds& bounds : renumbered.box_)
      bounds = {lower, static_cast<int>(lower + bounds.Extent() - 1)};
    return renumbered;
  }

  /// The plane (of a 3-D view) or line (of a 2-D view) on which `axis` has the value `index`. The
  /// other axes keep their order and their indices.
  View<T, Rank - 1> Slice(int axis, int index) const {
    View<T, Rank - 1> slice;
    slice.data_ = data_ + Offset(axis, index);
    for (int kept = 0; kept < Rank - 1; ++kept) {
      const int from = kept < axis ? kept : kept + 1;
      slice.box_[kept] = box_[from];
      slice.stride_[kept] = stride_[from];
    }
    return slice;
  }

  /// The whole line along `axis` through `point`, whose own entry for `axis` is ignored.
  View<T, 1> Line(int axis, const std::array<int, Rank>& point) const {
    View<T, 1> line;
    line.data_ = data_;
    for (int other = 0; other < Rank; ++other)
      if (other != axis) line.data_ += Offset(other, point[other]);
    line.box_[0] = box_[axis];
    line.stride_[0] = stride_[axis];
    return line;
  }

  /// Calls `visit` with every element, the first index varying fastest.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (std::ptrdiff_t n = 0, count = Extent(Rank - 1); n < count; ++n) {
      if constexpr (Rank == 1)
        visit(data_[n * stride_[0]]);
      else
        Slice(Rank - 1, static_cast<int>(Lower(Rank - 1) + n)).ForEach(visit);
    }
  }

 private:
  template <class, int>
  friend class View;

  std::ptrdiff_t Offset(int axis, std::ptrdiff_t index) const {
    assert(index >= Lower(axis) && index <= Upper(axis));
    return (index - Lower(axis)) * stride_[axis];
  }

  T* data_ = nullptr;
  Box<Rank> box_{};
  std::array<std::ptrdiff_t, Rank> stride_{};
};

/// A view that owns its elements, which are contiguous and start at zero. It can be moved but not
/// copied; `CopyOf` makes a copy where one is meant. Stops the run when there is no memory for it.
template <class T, int Rank>
class Array : public View<T, Rank> {
  static_assert(std::is_arithmetic_v<T>);

 public:
  Array() = default;
  explicit Array(Bounds i) : Array(Over({i})) { static_assert(Rank == 1); }
  Array(Bounds i, Bounds j) : Array(Over({i, j})) { static_assert(Rank == 2); }
  Array(Bounds i, Bounds j, Bounds k) : Array(Over({i, j, k})) { static_assert(Rank == 3); }

  Array(Array&& other) noexcept { *this = std::move(other); }
  Array& operator=(Array&& other) noexcept {
    AsView() = std::exchange(other.AsView(), {});
    storage_ = std::move(other.storage_);
    return *this;
  }

  static Array Over(const Box<Rank>& box) {
    std::ptrdiff_t size = 1;
    for (const Bounds& bounds : box)
      if (__builtin_mul_overflow(size, bounds.Extent(), &size)) StopOutOfMemory();
    Array array;
    array.storage_.reset(static_cast<T*>(std::calloc(std::max<std::size_t>(size, 1), sizeof(T))));
    if (!array.storage_) StopOutOfMemory();
    array.AsView() = {array.storage_.get(), box};
    return array;
  }

  /// A contiguous copy of `source` with the same bounds.
  static Array CopyOf(View<const T, Rank> source) {
    Array array = Over(source.Shape());
    T* next = array.Data();
    source.ForEach([&](T value) { *next++ = value; });
    return array;
  }

  T* begin() const { return this->Data(); }
  T* end() const { return this->Data() + this->Size(); }
  void Fill(T value) { std::fill(begin(), end(), value); }

 private:
  struct Free {
    void operator()(T* elements) const { std::free(elements); }
  };

  View<T, Rank>& AsView() { return *this; }

  std::unique_ptr<T, Free> storage_;
};

}  // namespace korva
