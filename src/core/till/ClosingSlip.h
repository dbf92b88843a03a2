#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ShiftClose.h"
#include "print/Canvas.h"
#include "print/PrintSettings.h"

namespace fotodesk {

// The closing slip of a shift close: what it prints, line by line, and its layout on the
// receipt paper of print.ini (its title font, body font, margins and line gap).
class ClosingSlip {
public:
    static constexpr const char* kTitle = "交班结账单";

    // A label and its value; an empty label is a separator.
    using Line = std::pair<std::string, std::string>;

    // The figures of a shift as the window and the slip list them, every one of them, from
    // the order count to the cash that should be in the drawer.
    static std::vector<Line> FigureLines(const ShiftFigures& figures);

    // The lines of the slip, top to bottom.
    static std::vector<Line> Lines(const ShiftCloseRecord& close);

    // Lays the slip out inside the rectangle, starting a new page when a line does not fit.
    // Returns the number of pages.
    static int Draw(Canvas& canvas, const DrawRect& rect, const PrintSettings& settings,
                    const ShiftCloseRecord& close);
};

}  // namespace fotodesk
