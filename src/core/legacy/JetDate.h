#pragma once

#include <string>

namespace fotodesk {

// A Jet date-time (days since 1899-12-30; the fraction is the time of day, also for dates
// before 1899-12-30) as the text the program stores date-times in: "2013-05-06 08:03:09",
// rounded to the second. Empty for a value outside the years 100 to 9999, which Access
// cannot hold.
std::string JetDateText(double value);

}  // namespace fotodesk
