#pragma once

#include "print/Canvas.h"
#include "print/PrintSettings.h"

namespace fotodesk {

// A printer page in device pixels: the whole sheet, and the printable area inside it, whose
// top-left corner is the origin of drawing.
struct PrinterPage {
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;  // unprintable strip on the left
    int offsetY = 0;  // unprintable strip at the top
    int printableWidth = 0;
    int printableHeight = 0;
};

// Raises each margin of the settings to at least the unprintable strip on its side, so a
// margin of 0 prints at the printer's physical limit, and returns the drawing rectangle in
// the printable area's coordinates.
DrawRect ComputeDrawingRect(PrintSettings& settings, const PrinterPage& page);

}  // namespace fotodesk
