// Free-format reading of numbers from a text.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace korva {

/// Fills `Items` in order from `Text` and returns how many received a value, or nothing when the
/// read fails: a value is no number, is beyond the range of the type, or the text ends too early.
/// Items read before a failure keep their values; what follows the last item is ignored.
///
/// Values are separated by blanks or by one comma. A comma with no value before it leaves an item
/// as it is, and "/" leaves all remaining items. `3*7` stands for three sevens, `3*` for three
/// items left as they are. The exponent of a real begins with E, D or Q. An integer may be written
/// as a real, which is truncated, or as a truth value: T... gives -1 and F... gives 0.
std::optional<int> ReadFree(std::string_view Text, std::span<int> Items);
std::optional<int> ReadFree(std::string_view Text, std::span<float> Items);
std::optional<int> ReadFree(std::string_view Text, std::span<double> Items);

}  // namespace korva
