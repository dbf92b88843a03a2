/*
 * Widens columns whose cells need more room than they have. It totals what the shown columns lack
 * and have to spare, covers the shortfall from the area's unused width first, then cuts the rest
 * from spare widths in proportion, and finally raises every shown column to its need.
 */
#include "ColumnFit.h"

#include <algorithm>

namespace fotodesk {

ColumnWidths WidenColumnsToNeeds(const ColumnWidths& widths, const ColumnWidths& needs,
                                 int areaWidth) {
    long long deficit = 0;
    long long slack = 0;
    long long used = 0;
    for (size_t column = 0; column < widths.size(); ++column) {
        if (widths[column] > 0) {
            deficit += std::max(0, needs[column] - widths[column]);
            slack += std::max(0, widths[column] - needs[column]);
            used += widths[column];
        }
    }
    if (deficit == 0) {
        return widths;
    }
    const long long unused = areaWidth > used ? areaWidth - used : 0;
    // Only what the unused width cannot cover comes from spare width, capped at the spare there
    // is. E.g. widths {100,50}, needs {60,80}, area 150: deficit 30, nothing unused, 30 cut from
    // column 0, giving {70,80}.
    long long fromSlack = std::min(std::max(0LL, deficit - unused), slack);
    const long long wanted = fromSlack;
    ColumnWidths fitted = widths;
    for (size_t column = 0; column < fitted.size() && slack > 0; ++column) {
        const int spare = fitted[column] > 0 ? std::max(0, fitted[column] - needs[column]) : 0;
        // Floors, so spares of 1 and 1 with 1 wanted cut 0 each, leaving 1 for the next loop.
        const int cut = int(static_cast<long long>(spare) * wanted / slack);
        fitted[column] -= cut;
        fromSlack -= cut;
    }
    // The rounding left over, a pixel at a time from the columns that still have some.
    for (size_t column = 0; fromSlack > 0 && column < fitted.size(); ++column) {
        while (fromSlack > 0 && fitted[column] > needs[column]) {
            --fitted[column];
            --fromSlack;
        }
    }
    for (size_t column = 0; column < fitted.size(); ++column) {
        if (fitted[column] > 0) {
            fitted[column] = std::max(fitted[column], needs[column]);
        }
    }
    return fitted;
}

}  // namespace fotodesk
