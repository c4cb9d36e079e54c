// The names and numbers of the properties that the suite's models compute.
// Names are compared exactly, except that trailing blanks do not count.
#pragma once

#include <string_view>

namespace korva {

/// Builds the table of the 279 properties, once. The three lookups do so themselves, also before
/// `main`.
void ConstructPropList();

/// Whether the name is known. `PropertyNumber` is set only then; 0 is a valid number.
bool CheckPropertyName(std::string_view PropertyName, int* PropertyNumber = nullptr);

/// `NullText` for a number that no property has.
std::string_view GetPropertyName(int PropertyNumber);

/// An unknown name stops the run.
int GetPropertyIDNumber(std::string_view PropertyName);

bool Check_Particulate_Property(int PropertyNumber);

/// The grid point type Z, U or V, in either case, as 1, 2 or 3. Anything else stops the run.
int TranslateTypeZUV(std::string_view TypeZUV);

}  // namespace korva
