#pragma once

#include <array>

#include "print/PrintSettingsKeys.h"

namespace fotodesk {

using ColumnWidths = std::array<int, printini::kColumnCount>;

// Widens every shown column (width above 0) to what its cells need at least, taking the room
// first from the area's width that the columns leave unused, then from the columns wider than
// they need, in proportion to what each has to spare. Hidden columns stay hidden. When even
// that is not enough, the columns get what they need all the same and together run wider
// than the area: a number is never cut.
ColumnWidths WidenColumnsToNeeds(const ColumnWidths& widths, const ColumnWidths& needs,
                                 int areaWidth);

}  // namespace fotodesk
