#pragma once

#include <string_view>

namespace fotodesk {

// Compares two names the way a person orders them: runs of digits compare by the number they
// write (with a decimal part after a point), everything else character by character. So
// "5寸" comes before "10寸" and "5.5寸" between "5寸" and "6寸". Negative, zero or positive,
// as a is before, equal to or after b; texts that only differ in how a number is written
// ("05寸" and "5寸") compare equal.
int NaturalCompare(std::string_view a, std::string_view b);

// A strict order for sorting: the natural order, and the plain text order between names that
// it finds equal, so that every distinct text has one place.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace fotodesk
