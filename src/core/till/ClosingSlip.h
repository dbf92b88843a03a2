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

    // The name of the slip's print job and PDF: "交班结账_<operator>_<closing time>", e.g.
    // "交班结账_店员甲_2026-12-13_18-00-00". Characters that are unsafe in a file name (path
    // separators, the reserved marks of other systems, control characters) and dots (the
    // printer dialog cuts what follows the last dot as an extension) become '_'.
    static std::string DocumentName(const ShiftCloseRecord& close);

    // A stored date-time as the slip shows it: "2026-12-13 18:00:00", a date alone (the start
    // of a day) with its time of day "00:00:00".
    static std::string ShownTime(const std::string& stored);

    // Lays the slip out inside the rectangle, starting a new page when a line does not fit.
    // Returns the number of pages.
    static int Draw(Canvas& canvas, const DrawRect& rect, const PrintSettings& settings,
                    const ShiftCloseRecord& close);
};

}  // namespace fotodesk
